// MIDI files from strangers: any bytes must decode or be refused cleanly,
// and what decodes must import into a valid song.
#include <cstddef>
#include <cstdint>

#include "midi/general_midi.hpp"
#include "midi/midi_to_song.hpp"
#include "midi/smf_file.hpp"
#include "midi/song_to_midi.hpp"
#include "music/instruments.hpp"

namespace {

int NoteOns(const melvo::midi::SmfFile& file) {
    int count = 0;
    for (const auto& track : file.tracks) {
        for (const auto& event : track.events) {
            count += event.Kind() == melvo::midi::kNoteOn && event.data2 > 0 ? 1 : 0;
        }
    }
    return count;
}

void CheckImport(const melvo::midi::SmfFile& file, const melvo::midi::ImportSettings& settings) {
    const auto result = melvo::midi::MidiToSong(file, settings);
    int accounted = result.placed;
    for (const int dropped : result.dropped) {
        accounted += dropped;
    }
    if (accounted != NoteOns(file)) {
        __builtin_trap();
    }
    for (const auto& beat : result.song.notes) {
        for (const auto& slot : beat) {
            if (!slot.IsEmptyPair() && !melvo::IsStaffNote(slot)) {
                __builtin_trap();
            }
        }
    }
    // The song goes out again as a file the reader accepts, every note written.
    const auto exported = melvo::midi::SongToMidi(result.song);
    if (exported.notesWritten != result.placed ||
        !std::holds_alternative<melvo::midi::SmfFile>(melvo::midi::ParseSmf(melvo::midi::EncodeSmf(exported.file)))) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = melvo::midi::ParseSmf(melvo::Bytes(data, size));
    const auto* file = std::get_if<melvo::midi::SmfFile>(&parsed);
    if (file == nullptr) {
        return 0;
    }
    // What the writer makes of a decoded file decodes to the same events.
    const auto again = melvo::midi::ParseSmf(melvo::midi::EncodeSmf(*file));
    const auto* copy = std::get_if<melvo::midi::SmfFile>(&again);
    if (copy == nullptr || !(*copy == *file)) {
        __builtin_trap();
    }
    CheckImport(*file, {});
    melvo::midi::ImportSettings other;
    other.gridNoteValue = 16;
    other.startBar = 2;
    other.voices = {{melvo::midi::VoiceSource::Kind::Channel, 10}, {melvo::midi::VoiceSource::Kind::Track, 1}};
    other.dropSharps = true;
    CheckImport(*file, other);
    other.gridTicks = 1;
    other.startBar.reset();
    other.transpose = -7;
    CheckImport(*file, other);
    return 0;
}
