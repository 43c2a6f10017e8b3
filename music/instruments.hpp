// The composer's 15 instruments: their number, the names the default bank
// gives them, the bank slot that sounds a note of each, and which note slots
// are notes the composer can write and which start a note at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/song_record.hpp"
#include "formats/suite_numbers.hpp"
#include "music/pitch.hpp"

namespace melvo {

inline constexpr int kInstrumentCount = 15;  // instrument bytes 0..14, staff letters a..o

constexpr bool IsInstrument(int instrument) { return instrument >= 0 && instrument < kInstrumentCount; }

// A note the composer can write: a staff pitch and one of the instruments.
constexpr bool IsStaffNote(const NoteSlot& note) { return IsStaffPitch(note.pitch) && IsInstrument(note.instrument); }

// The default bank's name for instrument 0..14 ("piano" .. "hihat"); empty
// for any other byte.
std::string_view InstrumentName(int instrument);

// The instrument a name of InstrumentName stands for, if any.
std::optional<std::uint8_t> InstrumentOfName(std::string_view name);

// The bank slot that plays a note. Instrument 12 has two slots, split at
// pitch 7. Bytes above 14 land on "instrument + 1" (8 bits), which is how
// stored songs have always sounded: 255 plays slot 0, and 222 becomes the
// empty marker 223.
std::uint8_t MapInstrumentSlot(std::uint8_t instrument, std::uint8_t pitch);

// Whether a note slot starts a note, given its mapped bank slot: only the
// empty pitch with the empty marker leaves it free. A beat in which any slot
// starts a note cuts every voice.
bool IsOccupiedNote(const NoteSlot& note, std::uint8_t bankSlot);
bool IsOccupiedNote(const NoteSlot& note);
bool BeatStartsNotes(const BeatNotes& notes);

}  // namespace melvo
