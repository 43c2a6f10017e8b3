// Moving a song between a ZSNES 1.43 save state and a song file.
//
// Of a save state the tool knows four things: it begins with "ZSNE", the
// song's 576-byte note block (the song file's layout) lies at offset 5623,
// the song's tempo byte at offset 6203, and the speed the game plays it at
// (the tempo increment, 4 bytes) at offset 6205. Everything else in it is
// left alone. Bytes that a file does not hold are read as zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "formats/byte_io.hpp"
#include "formats/song_record.hpp"
#include "tool/patch_in_place.hpp"
#include "tool/tool_screen.hpp"
#include "tool/tool_state.hpp"

namespace melvo {

inline constexpr Magic kStateMagic = {'Z', 'S', 'N', 'E'};
inline constexpr std::size_t kStateNotesOffset = 5623;
inline constexpr std::size_t kStateTempoOffset = 6203;
inline constexpr std::size_t kStateSongEnd = kStateTempoOffset + 1;  // 6204: what a rip reads of a state
inline constexpr std::size_t kStateIncrementOffset = 6205;

// Where a song file of `version` keeps its note block and tempo byte;
// nothing for a version the injector does not know.
struct SongNotesPlace {
    std::size_t notesOffset;
    std::size_t tempoOffset;
};
std::optional<SongNotesPlace> SongNotesPlaceFor(std::uint16_t version);

// The song file that a rip writes for a save state, given the state's first
// bytes (missing bytes count as zero); nothing when it is not a save state.
// Each slot is read by the game's rule: an empty slot (bit 15 set) becomes
// FF DF, and the cursor's highlight bit is cleared from the others.
std::optional<SongFileImage> RipSongImage(Bytes saveStateHead, const TextField& title, const TextField& author,
                                          const TextField& bankName);

enum class InjectRefusal { DestinationNotState, SourceNotSong, IncompatibleVersion };

// What an inject writes into a save state: the note block at
// kStateNotesOffset, the tempo byte at kStateTempoOffset and the tempo's
// increment at kStateIncrementOffset.
struct InjectPatch {
    std::uint16_t version = 0;
    std::array<std::uint8_t, kNoteBlockSize> notes{};
    std::uint8_t tempo = 0;
    std::array<std::uint8_t, 4> increment{};  // little-endian
};

// Checks a song file's and a save state's first bytes in the injector's
// order and works out the patch. Missing bytes count as zero.
std::variant<InjectPatch, InjectRefusal> PlanInjection(Bytes songHead, Bytes saveStateHead);

// One write of an inject: `bytes` go to `offset` of the save state.
using StateWrite = FileWrite;

// The writes that carry out a patch, in the order they are made: the note
// block, the tempo byte, then the increment. They point into `patch`.
std::array<StateWrite, 3> InjectionWrites(const InjectPatch& patch);

// Makes the writes on a save state held in memory, lengthening it with zero
// bytes when it ends before a write, as a file does.
void ApplyInjection(std::vector<std::uint8_t>& saveState, const InjectPatch& patch);

// Menu choice 1, and the one operation of a command-line run: asks for (or
// takes from `state`) the save state, the song file, the title, the author
// and the bank name, and writes the save state's song as a version-2 file.
AfterOperation RipSong(const ToolState& state, ToolScreen& screen);

// Menu choice 2: copies a song file's notes and tempo (with its increment,
// so that the game plays at that tempo) into a save state, in
// place, all or nothing: a write that fails puts back what was written.
AfterOperation InjectSong(ToolScreen& screen);

}  // namespace melvo
