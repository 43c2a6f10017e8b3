// Save states of every emulator melvo reads, built in code from each
// emulator's layout around a work RAM that holds a known Mario Paint song.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/song_record.hpp"
#include "tests/support/test_support.hpp"

namespace melvo::test {

// A note block as the game keeps it, and what a rip makes of it: beat 0
// slot 0 a note, beat 1 slot 1 a note under the cursor (0x20 set), beat 2
// slot 2 empty as FF FF, beat 3 an empty word with another pitch, the rest
// FF DF.
ByteVector GameNoteWords();
std::array<BeatNotes, kBeatsPerSong> GameNotesRipped();
inline constexpr std::uint8_t kGameTempo = 100;

// 128 KiB of work RAM: the note words, song end 0x310, loop 0, the tempo,
// its increment, metre 1; `filler` everywhere else. Without `marioPaint`,
// the music data's place holds the filler too.
ByteVector MarioPaintWram(const ByteVector& noteWords = GameNoteWords(), std::uint8_t tempo = kGameTempo,
                          bool marioPaint = true);

ByteVector ZsnesState(const ByteVector& wram, bool v143 = true);
// `version` 1 writes the old "#!snes9x:0001" header; 12 the short NAM of
// 1.63. `hugeBlockFirst` puts a block over 999999 bytes before RAM.
ByteVector Snes9xStream(const ByteVector& wram, int version = 7, bool hugeBlockFirst = false);
ByteVector Gzip(const ByteVector& bytes);
ByteVector Rzip(const ByteVector& bytes, std::uint32_t chunkSize = 131072);
ByteVector RetroArchContainer(const ByteVector& core);
ByteVector BsnesSerializer(const ByteVector& wram, const std::string& version = "115.1");
// A serializer whose work RAM sits where only the signature finds it.
ByteVector HiganSerializer(const ByteVector& wram);
ByteVector BsnesFile(const ByteVector& serializer);
ByteVector BsnesArchive(const std::vector<std::pair<std::string, ByteVector>>& entries);
ByteVector Mesen2State(const ByteVector& wram, bool compressed = true, std::uint32_t console = 0);
ByteVector MesenSState(const ByteVector& wram, bool screen = true);

// A kind of state and how to build it.
struct StateKindCase {
    std::string name;
    std::function<ByteVector(const ByteVector& wram)> build;
    std::string emulator;  // what DecodedState::emulator says
    std::string form;      // DescribeState's line ends with this
};
std::vector<StateKindCase> EveryStateKind();
inline void PrintTo(const StateKindCase& kind, std::ostream* out) { *out << kind.name; }

// The corpus of real states beside the source tree, if it is there.
std::filesystem::path CorpusStates();

}  // namespace melvo::test
