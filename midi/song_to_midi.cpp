/*
 * Turns a SongRecord into an in-memory Standard MIDI File of format 1 at 480 ticks per beat.
 * SongToMidi first builds a tempo track holding the title and the tempo, then scans every slot to
 * find which instruments have staff notes and to count the slots it leaves out. For each
 * instrument found, in instrument order, it builds a track on a channel of its own. That track
 * holds the program change and paired note-ons and note-offs, and each note lasts until the next
 * beat that starts notes. The counters in MidiExport are filled as the tracks are built, and
 * ExportSummary reports them.
 */
#include "midi/song_to_midi.hpp"

#include <algorithm>
#include <array>

#include "midi/general_midi.hpp"
#include "midi/staff_keys.hpp"
#include "music/instruments.hpp"
#include "music/tempo.hpp"

namespace melvo::midi {
namespace {

// Beat 3, for example, falls at tick 1440.
std::uint32_t TickOfBeat(int beat) { return static_cast<std::uint32_t>(beat) * kExportTicksPerQuarter; }

// The beat at which a note started at `beat` stops sounding.
int EndBeat(const SongRecord& song, int beat) {
    // A note sounds until the next beat that starts any note, across all instruments. If no such
    // beat follows, it sounds until the song's end, so a note in the last beat ends at tick 96 ×
    // 480 = 46080.
    for (int next = beat + 1; next < kBeatsPerSong; ++next) {
        if (BeatStartsNotes(song.notes[static_cast<std::size_t>(next)])) {
            return next;
        }
    }
    return kBeatsPerSong;
}

// Channels in order of instrument, leaving out the percussion channel.
std::uint8_t ChannelOfTrack(int index) {
    // Indexes below kPercussionChannel map to the same channel number; indexes from it upward
    // shift up by one.
    return static_cast<std::uint8_t>(index < kPercussionChannel ? index : index + 1);
}

SmfEvent Meta(std::uint8_t type, std::vector<std::uint8_t> payload) {
    SmfEvent event;
    event.status = kMetaEvent;
    event.data1 = type;
    event.payload = std::move(payload);
    return event;
}

SmfEvent TrackName(const std::string& name) { return Meta(kMetaTrackName, {name.begin(), name.end()}); }

SmfEvent Channel(std::uint32_t tick, std::uint8_t kind, std::uint8_t channel, std::uint8_t data1, std::uint8_t data2) {
    SmfEvent event;
    event.tick = tick;
    event.status = static_cast<std::uint8_t>(kind | channel);
    event.data1 = data1;
    event.data2 = data2;
    return event;
}

SmfTrack TempoTrack(const SongRecord& song, bool& clamped) {
    SmfTrack track;
    const std::string title = FieldText(song.title);
    // An empty title gives no track-name event.
    if (!title.empty()) {
        track.events.push_back(TrackName(title));
    }
    const std::uint32_t beat = MicrosecondsPerBeat(song.tempo);
    clamped = beat > kMaxMicrosecondsPerQuarter;
    // The tempo payload is 24 bits, big-endian: 500000, which is 0x07A120, becomes 0x07, 0xA1,
    // 0x20.
    const std::uint32_t written = std::min(beat, kMaxMicrosecondsPerQuarter);
    track.events.push_back(
        Meta(kMetaTempo, {static_cast<std::uint8_t>(written >> 16), static_cast<std::uint8_t>((written >> 8) & 0xFFu),
                          static_cast<std::uint8_t>(written & 0xFFu)}));
    return track;
}

// `notes` is added to rather than set, so it totals across all instrument tracks.
SmfTrack InstrumentTrack(const SongRecord& song, std::uint8_t instrument, std::uint8_t channel, int& notes) {
    const InstrumentProgram& program = InstrumentPrograms()[instrument];
    SmfTrack track;
    track.events.push_back(TrackName(std::string(program.name)));
    track.events.push_back(Channel(0, kProgramChange, channel, program.program, 0));
    // Note-offs are gathered apart and merged in front, so that at a shared
    // tick the old note ends before the new one starts.
    std::vector<SmfEvent> ons;
    std::vector<SmfEvent> offs;
    for (int beat = 0; beat < kBeatsPerSong; ++beat) {
        for (const NoteSlot& slot : song.notes[static_cast<std::size_t>(beat)]) {
            if (!IsStaffNote(slot) || slot.instrument != instrument) {
                continue;
            }
            const std::uint8_t key = KeyOfPitch(slot.pitch);
            ons.push_back(Channel(TickOfBeat(beat), kNoteOn, channel, key, kExportVelocity));
            // Ends are non-decreasing in beat because EndBeat is, so `offs` is sorted just like
            // `ons`, as std::merge requires.
            offs.push_back(Channel(TickOfBeat(EndBeat(song, beat)), kNoteOff, channel, key, 0));
            ++notes;
        }
    }
    std::vector<SmfEvent> notesInOrder;
    // With offs as the first range, std::merge takes a note-off before a note-on whenever their
    // ticks are equal.
    std::merge(offs.begin(), offs.end(), ons.begin(), ons.end(), std::back_inserter(notesInOrder),
               [](const SmfEvent& a, const SmfEvent& b) { return a.tick < b.tick; });
    track.events.insert(track.events.end(), notesInOrder.begin(), notesInOrder.end());
    return track;
}

}  // namespace

std::uint32_t MicrosecondsPerBeat(std::uint8_t tempo) {
    const auto samples = static_cast<std::uint64_t>(SamplesPerBeat(tempo));
    const auto rate = static_cast<std::uint64_t>(kOutputRate);
    // Rounds to the nearest microsecond. For example, 11025 samples at a rate of 44100 give
    // (11025000000 + 22050) / 44100 = 250000.
    return static_cast<std::uint32_t>((samples * 1000000u + rate / 2) / rate);
}

MidiExport SongToMidi(const SongRecord& song) {
    MidiExport result;
    result.file.format = 1;
    result.file.ticksPerQuarter = kExportTicksPerQuarter;
    result.file.tracks.push_back(TempoTrack(song, result.tempoClamped));

    // Marks each instrument with at least one staff note. Occupied slots that are not staff notes
    // are counted as left out.
    std::array<bool, kInstrumentCount> used{};
    for (const BeatNotes& beat : song.notes) {
        for (const NoteSlot& slot : beat) {
            if (IsStaffNote(slot)) {
                used[slot.instrument] = true;
            } else if (IsOccupiedNote(slot)) {
                ++result.notesLeftOut;
            }
        }
    }
    for (std::uint8_t instrument = 0; instrument < kInstrumentCount; ++instrument) {
        if (used[instrument]) {
            // instrumentTracks is both the count and the next track's index, so channels are
            // handed out in instrument order.
            const std::uint8_t channel = ChannelOfTrack(result.instrumentTracks++);
            result.file.tracks.push_back(InstrumentTrack(song, instrument, channel, result.notesWritten));
        }
    }
    return result;
}

std::string ExportSummary(const MidiExport& result) {
    std::string line = "wrote " + std::to_string(result.notesWritten) + " notes on " +
                       std::to_string(result.instrumentTracks) + " instrument tracks; left out " +
                       std::to_string(result.notesLeftOut) + " (off the staff or not one of the 15 instruments)";
    if (result.tempoClamped) {
        line += "; tempo 0 is slower than MIDI allows, written as the slowest MIDI tempo";
    }
    return line + "\n";
}

}  // namespace melvo::midi
