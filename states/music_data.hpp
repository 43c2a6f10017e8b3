// Mario Paint's music data in the console's work RAM, and the rules by which
// a song moves in and out of it.
//
// The blob at WRAM $09E4..$0C33 (little-endian):
//   $09E4  576  96 steps x 3 slots x u16: low byte pitch, high byte instrument;
//               bit 15 marks an empty slot, bit 13 the slot under the cursor
//   $0C24    2  song end, (steps x 8) + 0x10, 0x18..0x310
//   $0C26    2  loop, 0 or 1
//   $0C28    2  tempo byte (the slider), high byte 0
//   $0C2A    4  tempo increment added to the phase every frame
//   $0C32    2  metre, 0 or 1
// The game plays at the increment's speed and recomputes it only when the
// slider moves, so an inject writes it beside the tempo byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/byte_io.hpp"
#include "formats/song_record.hpp"

namespace melvo::states {

inline constexpr std::size_t kWramSize = 0x20000;
inline constexpr std::size_t kWramNotes = 0x09E4;
inline constexpr std::size_t kWramSongEnd = 0x0C24;
inline constexpr std::size_t kWramLoop = 0x0C26;
inline constexpr std::size_t kWramTempo = 0x0C28;
inline constexpr std::size_t kWramIncrement = 0x0C2A;
inline constexpr std::size_t kWramMetre = 0x0C32;
inline constexpr std::size_t kWramMusicEnd = 0x0C34;
// What an inject changes: the note block, the tempo byte and the increment.
inline constexpr std::size_t kInjectedByteCount = kNoteBlockSize + 1 + 4;  // 581

// The speed the game derives from a tempo byte, modulo 2^32.
std::uint32_t TempoIncrement(std::uint8_t tempo);

// A slot word as the game plays it: bit 15 set is empty (FF DF); otherwise
// the cursor highlight 0x20 of the instrument byte is cleared.
NoteSlot SlotFromStateWord(std::uint8_t pitch, std::uint8_t instrument);

// The notes and tempo of the music data at `notesAt` of `bytes` (the WRAM
// $09E4 place); bytes past the end read as zero.
struct RippedMusic {
    std::array<BeatNotes, kBeatsPerSong> notes{};
    std::uint8_t tempo = 0;
};
RippedMusic RipMusic(Bytes bytes, std::size_t notesAt);

// The three writes of an inject, as offsets from the WRAM $09E4 place.
struct MusicWrite {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
};
std::array<MusicWrite, 3> MusicWrites(const std::array<std::uint8_t, kNoteBlockSize>& notes, std::uint8_t tempo);

// Makes the writes in `bytes` at the music data placed at `notesAt`; the
// caller has checked that it lies inside.
void ApplyMusicWrites(MutableBytes bytes, std::size_t notesAt, const std::array<MusicWrite, 3>& writes);

// True when the WRAM at `wramAt` of `bytes` holds music data the game could
// have left: song end, loop, tempo and metre in their ranges.
bool LooksLikeMarioPaint(Bytes bytes, std::size_t wramAt);

// Every WRAM base that the tempo/increment signature points at.
std::vector<std::size_t> ScanForWram(Bytes bytes);

}  // namespace melvo::states
