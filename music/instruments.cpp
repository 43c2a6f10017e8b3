/*
 * Maps instrument bytes to their default-bank names and back, and to the bank slot that sounds
 * them. From that slot it decides whether a note slot, or a whole beat, starts a note; both
 * occupancy tests go through MapInstrumentSlot.
 */
#include "music/instruments.hpp"

#include <algorithm>
#include <array>

namespace melvo {
namespace {

// Indexed by instrument byte, so InstrumentName and InstrumentOfName undo each other.
constexpr std::array<std::string_view, kInstrumentCount> kInstrumentNames = {
    "piano", "guitar",  "organ",   "flute", "clarinet", "trumpet", "glockenspiel", "marimba",
    "pulse", "strings", "timpani", "snare", "epiano",   "choir",   "hihat"};

}  // namespace

std::string_view InstrumentName(int instrument) {
    return IsInstrument(instrument) ? kInstrumentNames[static_cast<std::size_t>(instrument)] : std::string_view{};
}

std::optional<std::uint8_t> InstrumentOfName(std::string_view name) {
    // The match is exact and case-sensitive; an unknown name gives nullopt.
    for (std::size_t i = 0; i < kInstrumentNames.size(); ++i) {
        if (name == kInstrumentNames[i]) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return std::nullopt;
}

std::uint8_t MapInstrumentSlot(std::uint8_t instrument, std::uint8_t pitch) {
    if (instrument <= 11) {
        return instrument;
    }
    switch (instrument) {
        case kSplitInstrument:
            // The split instrument takes slot 12 below kSplitPitch and slot 13 from there up,
            // which moves instruments 13 and 14 up by one slot.
            return pitch < kSplitPitch ? std::uint8_t{12} : std::uint8_t{13};
        case 13:
            return 14;
        case 14:
            return 15;
        case kEmptyInstrument:
            return kEmptyInstrument;  // the empty pair's marker
        default:
            // The 8-bit cast wraps, so 255 gives slot 0.
            return static_cast<std::uint8_t>(instrument + 1);
    }
}

bool IsOccupiedNote(const NoteSlot& note, std::uint8_t bankSlot) {
    return !(note.pitch == kEmptyPitch && bankSlot == kEmptyInstrument);
}

bool IsOccupiedNote(const NoteSlot& note) {
    return IsOccupiedNote(note, MapInstrumentSlot(note.instrument, note.pitch));
}

bool BeatStartsNotes(const BeatNotes& notes) {
    return std::any_of(notes.begin(), notes.end(), [](const NoteSlot& note) { return IsOccupiedNote(note); });
}

}  // namespace melvo
