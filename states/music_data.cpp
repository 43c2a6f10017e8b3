/*
 * Converts between Mario Paint's music block in a work-RAM image and the program's note slots, and
 * finds that block in bytes of unknown layout. RipMusic reads the slot words in order through
 * SlotFromStateWord. MusicWrites builds the three byte runs an inject changes, and
 * ApplyMusicWrites lays them at a notes offset. LooksLikeMarioPaint range-checks the words after
 * the notes. ScanForWram first matches a tempo word against the increment TempoIncrement derives
 * from it, then runs that check at the base it implies.
 */
#include "states/music_data.hpp"

namespace melvo::states {
namespace {

constexpr std::uint32_t kIncrementPerStep = 0x00323819;
constexpr std::uint8_t kEmptyBit = 0x80;      // bit 15 of the slot word
constexpr std::uint8_t kHighlightBit = 0x20;  // bit 13 of the slot word
constexpr std::uint16_t kLowestSongEnd = 0x18;
constexpr std::uint16_t kHighestSongEnd = 0x310;
constexpr std::uint16_t kHighestTempo = 0x9F;

bool SongEndInRange(std::uint16_t songEnd) {
    // Song end is steps x 8 + 0x10: 0x18 gives 1 step and 0x310 gives 0x300 / 8 = 96 steps; any
    // value between them must also land on a multiple of 8.
    return songEnd >= kLowestSongEnd && songEnd <= kHighestSongEnd && (songEnd - 0x10) % 8 == 0;
}

}  // namespace

std::uint32_t TempoIncrement(std::uint8_t tempo) {
    // The tempo byte counts 14 steps up from zero, so the slider's top, 0x9F (159), gives 173
    // steps of kIncrementPerStep; the product wraps at 2^32.
    return (static_cast<std::uint32_t>(tempo) + 14u) * kIncrementPerStep;
}

NoteSlot SlotFromStateWord(std::uint8_t pitch, std::uint8_t instrument) {
    // The empty bit lives in the instrument byte, the word's high byte, so an empty slot keeps
    // neither its pitch nor its instrument.
    if ((instrument & kEmptyBit) != 0) {
        return NoteSlot{};
    }
    return NoteSlot{pitch, static_cast<std::uint8_t>(instrument & ~kHighlightBit)};
}

RippedMusic RipMusic(Bytes bytes, std::size_t notesAt) {
    RippedMusic music;
    std::size_t at = notesAt;
    for (BeatNotes& beat : music.notes) {
        for (NoteSlot& slot : beat) {
            // Slots are read beat by beat, two bytes each, low byte pitch first, the same order
            // MusicWrites puts the note block back in.
            slot = SlotFromStateWord(ByteAtOrZero(bytes, at), ByteAtOrZero(bytes, at + 1));
            at += 2;
        }
    }
    // Only the tempo word's low byte is read; the offset is the distance from the notes to the
    // tempo inside WRAM.
    music.tempo = ByteAtOrZero(bytes, notesAt + (kWramTempo - kWramNotes));
    return music;
}

std::array<MusicWrite, 3> MusicWrites(const std::array<std::uint8_t, kNoteBlockSize>& notes, std::uint8_t tempo) {
    std::vector<std::uint8_t> increment(4, 0);
    WriteU32le(increment, 0, TempoIncrement(tempo));
    // Only the tempo's low byte is written, so the high byte already in the state is left as it
    // is.
    return {MusicWrite{0, std::vector<std::uint8_t>(notes.begin(), notes.end())},
            MusicWrite{kWramTempo - kWramNotes, {tempo}},
            MusicWrite{kWramIncrement - kWramNotes, std::move(increment)}};
}

void ApplyMusicWrites(MutableBytes bytes, std::size_t notesAt, const std::array<MusicWrite, 3>& writes) {
    for (const MusicWrite& write : writes) {
        for (std::size_t i = 0; i < write.bytes.size(); ++i) {
            WriteU8(bytes, notesAt + write.offset + i, write.bytes[i]);
        }
    }
}

bool LooksLikeMarioPaint(Bytes bytes, std::size_t wramAt) {
    // The first test keeps the subtraction from wrapping when wramAt lies past the end.
    if (wramAt > bytes.size() || bytes.size() - wramAt < kWramMusicEnd) {
        return false;
    }
    const Bytes wram = bytes.subspan(wramAt);
    return SongEndInRange(ReadU16le(wram, kWramSongEnd)) && ReadU16le(wram, kWramLoop) <= 1 &&
           ReadU16le(wram, kWramTempo) <= kHighestTempo && ReadU16le(wram, kWramMetre) <= 1;
}

std::vector<std::size_t> ScanForWram(Bytes bytes) {
    constexpr std::size_t kTempoFromBase = kWramTempo;
    std::vector<std::size_t> bases;
    if (bytes.size() < kWramMusicEnd) {
        return bases;
    }
    // The tempo byte's place p runs so that the whole blob fits.
    for (std::size_t p = kTempoFromBase; p + (kWramMusicEnd - kWramTempo) <= bytes.size(); ++p) {
        const std::uint16_t tempo = ReadU16le(bytes, p);
        // The cheap tempo-and-increment match filters almost every position before the full range
        // check; a tempo word above 0x9F, including any with a nonzero high byte, is skipped.
        if (tempo > kHighestTempo || ReadU32le(bytes, p + 2) != TempoIncrement(static_cast<std::uint8_t>(tempo))) {
            continue;
        }
        const std::size_t base = p - kTempoFromBase;
        if (LooksLikeMarioPaint(bytes, base)) {
            bases.push_back(base);
        }
    }
    return bases;
}

}  // namespace melvo::states
