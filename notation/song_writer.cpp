// Writes a song record in the song notation so that compiling the text gives
// back the same record: every field byte, every slot byte pair.
#include <algorithm>

#include "notation/song_notation.hpp"

namespace melvo::notation {
namespace {

constexpr int kBeatsPerBar = 8;
constexpr int kBarsPerLine = 4;

// A field's bytes without the zero bytes that pad it; a zero byte inside is
// kept, so the whole field comes back.
std::string_view FieldBytes(const TextField& field) {
    const auto last = std::find_if(field.rbegin(), field.rend(), [](std::uint8_t byte) { return byte != 0; });
    const auto length = static_cast<std::size_t>(field.rend() - last);
    return {reinterpret_cast<const char*>(field.data()), length};
}

// Text that reads back unquoted: printable ASCII, no comment sign, nothing
// at either end that the reader would trim or take for a quote.
bool ReadsBackUnquoted(std::string_view text) {
    if (text.empty() || text.front() == ' ' || text.back() == ' ' || text.front() == '"') {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '#'; });
}

std::string TextValue(const TextField& field) {
    const std::string_view bytes = FieldBytes(field);
    return ReadsBackUnquoted(bytes) ? std::string(bytes) : QuotedText(bytes);
}

// The words of one voice, bar lines included; `instrument` is the voice's
// current instrument as the reader will track it.
std::string VoiceWords(const SongRecord& song, std::size_t voice) {
    std::string text = "voice " + std::to_string(voice + 1) + "\n";
    std::uint8_t instrument = 0;
    for (int beat = 0; beat < kBeatsPerSong; ++beat) {
        const NoteSlot& slot = song.notes[static_cast<std::size_t>(beat)][voice];
        if (beat % kBeatsPerBar != 0) {
            text += ' ';
        }
        if (slot.IsEmptyPair()) {
            text += '.';
        } else if (IsStaffNote(slot)) {
            if (slot.instrument != instrument) {
                instrument = slot.instrument;
                text += '@';
                text += InstrumentName(instrument);
                text += ' ';
            }
            text += StaffNoteName(slot.pitch);
        } else {
            text += "[" + std::to_string(slot.pitch) + "," + std::to_string(slot.instrument) + "]";
        }
        if ((beat + 1) % kBeatsPerBar == 0) {
            text += (beat + 1) % (kBeatsPerBar * kBarsPerLine) == 0 ? " |\n" : " | ";
        }
    }
    return text;
}

bool VoiceIsEmpty(const SongRecord& song, std::size_t voice) {
    return std::all_of(song.notes.begin(), song.notes.end(),
                       [voice](const BeatNotes& beat) { return beat[voice].IsEmptyPair(); });
}

}  // namespace

std::string SongText(const SongRecord& song) {
    std::string text;
    text += "title  " + TextValue(song.title) + "\n";
    text += "author " + TextValue(song.author) + "\n";
    text += "bank   " + TextValue(song.bankName) + "\n";
    text += "tempo  " + std::to_string(song.tempo) + "\n";
    for (std::size_t voice = 0; voice < kSlotsPerBeat; ++voice) {
        if (!VoiceIsEmpty(song, voice)) {
            text += "\n" + VoiceWords(song, voice);
        }
    }
    return text;
}

}  // namespace melvo::notation
