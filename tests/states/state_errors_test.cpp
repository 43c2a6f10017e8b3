// Every decoder's refusals: each bad state gets its own reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "states/save_state.hpp"
#include "states/zlib_streams.hpp"
#include "tests/states/state_fixtures.hpp"

namespace melvo::states {
namespace {

using test::ByteVector;

// Keeps the first size bytes of a file; every use here passes a size below the file's length.
ByteVector Cut(ByteVector bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Returns a copy with one byte replaced; at must lie inside the file.
ByteVector Changed(ByteVector bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

ByteVector Joined(ByteVector a, const ByteVector& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Built once and shared by every case, since each case's lambda runs only when its test does.
const ByteVector& Wram() {
    static const ByteVector wram = test::MarioPaintWram();
    return wram;
}

const ByteVector& OtherGame() {
    // Filler work RAM with the music area zeroed, so no Mario Paint signature can be found in it.
    static const ByteVector wram = test::MarioPaintWram({}, 0, false);
    return wram;
}

// A stream header that claims `size` decoded bytes, in the rzip layout.
ByteVector RzipClaiming(std::uint64_t size) {
    // After the 8-byte magic and the chunk size at 8, offsets 12 and 16 hold the low and high
    // halves of the decoded size, so a claim above 32 bits is kept whole.
    ByteVector bytes = test::Rzip(test::Snes9xStream(Wram()));
    WriteU32le(bytes, 12, static_cast<std::uint32_t>(size));
    WriteU32le(bytes, 16, static_cast<std::uint32_t>(size >> 32));
    return bytes;
}

// Mesen-S data holding the music data twice, in two arrays of 0x20000.
ByteVector MesenSTwice() {
    // The four bytes between the copies are 0x20000 little-endian, the same size word MesenSState
    // writes before its own array, so the second copy reads as another array of that size.
    ByteVector twice = Wram();
    twice.insert(twice.end(), {0x00, 0x00, 0x02, 0x00});
    twice.insert(twice.end(), Wram().begin(), Wram().end());
    return test::MesenSState(twice);
}

// Where `text` first occurs in `bytes`; the tests' own view of a layout.
std::size_t Find(const ByteVector& bytes, std::string_view text) {
    // On a miss the expectation fails, and the result is bytes.size(), the end position.
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    EXPECT_NE(at, bytes.end()) << text << " is not in the fixture";
    return static_cast<std::size_t>(at - bytes.begin());
}

// The file is built only when its case runs; error is the kind DecodeState must report for it.
struct ErrorCase {
    std::string name;
    std::function<ByteVector()> file;
    StateErrorKind error;
};

// Lets gtest print a case by its name rather than dumping its members.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class StateErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(StateErrors, AreRefusedWithTheirReason) {
    const auto decoded = DecodeState(GetParam().file());
    ASSERT_TRUE(std::holds_alternative<StateError>(decoded));
    EXPECT_EQ(std::get<StateError>(decoded).kind, GetParam().error);
}

// Snes9x offsets count from 14, the length of the magic line: 14 + 3 is the colon after NAM, 14 +
// 6 is a length digit, and a cut at 14 + 5 ends inside the block header. A cut at 90000 stops
// inside the RAM block, which starts past byte 68000 and runs 0x20000 bytes. The rzip header is 20
// bytes, so a cut at 12 ends in it, and zeroing bytes 9 and 10 of the chunk size 0x20000 leaves 0.
// In a container the MEM block starts at 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateErrors,
    ::testing::Values(
        ErrorCase{"Empty", [] { return ByteVector{}; }, StateErrorKind::UnknownKind},
        ErrorCase{"Text", [] { return test::BytesOf("title Tune\nnotes ...\n"); }, StateErrorKind::UnknownKind},
        ErrorCase{"SongFile", [] { return test::BytesOf("melv\x02\x00\x00"); }, StateErrorKind::UnknownKind},
        // ZSNES
        ErrorCase{"ZsnesCutInWram", [] { return Cut(test::ZsnesState(Wram()), 5000); }, StateErrorKind::Truncated},
        ErrorCase{"ZsnesOtherGame", [] { return test::ZsnesState(OtherGame()); }, StateErrorKind::NotMarioPaint},
        // Snes9x
        ErrorCase{"Snes9xEndsBeforeRam", [] { return test::BytesOf("#!s9xsnp:0007\nNAM:000003:abcCPU:000001:c"); },
                  StateErrorKind::BlockMissing},
        ErrorCase{"Snes9xCutInRam", [] { return Cut(test::Snes9xStream(Wram()), 90000); }, StateErrorKind::Truncated},
        ErrorCase{"Snes9xCutInBlockHeader", [] { return Cut(test::Snes9xStream(Wram()), 14 + 5); },
                  StateErrorKind::Truncated},
        ErrorCase{"Snes9xLengthNotDigits", [] { return Changed(test::Snes9xStream(Wram()), 14 + 6, 'x'); },
                  StateErrorKind::BadLayout},
        ErrorCase{"Snes9xNoColon", [] { return Changed(test::Snes9xStream(Wram()), 14 + 3, ';'); },
                  StateErrorKind::BadLayout},
        ErrorCase{"Snes9xSmallRam", [] { return test::Snes9xStream(ByteVector(0x10000, 0)); },
                  StateErrorKind::BadLayout},
        ErrorCase{"Snes9xOtherGame", [] { return test::Snes9xStream(OtherGame()); }, StateErrorKind::NotMarioPaint},
        // gzip
        ErrorCase{"GzipCut",
                  [] {
                      // Cutting the gzip file in half ends the deflate data midway.
                      const ByteVector g = test::Gzip(test::Snes9xStream(Wram()));
                      return Cut(g, g.size() / 2);
                  },
                  StateErrorKind::Truncated},
        ErrorCase{"GzipDamaged", [] { return Changed(test::Gzip(test::Snes9xStream(Wram())), 12, 0xFF); },
                  StateErrorKind::CorruptCompression},
        ErrorCase{"GzipBomb", [] { return test::Gzip(ByteVector(kMaxDecodedSize + 1, 0)); }, StateErrorKind::TooLarge},
        ErrorCase{"GzipOfText", [] { return test::Gzip(test::BytesOf("hello")); }, StateErrorKind::UnknownKind},
        // rzip
        ErrorCase{"RzipCutInHeader", [] { return Cut(test::Rzip(test::Snes9xStream(Wram())), 12); },
                  StateErrorKind::Truncated},
        ErrorCase{"RzipCutInChunk", [] { return Cut(test::Rzip(test::Snes9xStream(Wram())), 2000); },
                  StateErrorKind::Truncated},
        ErrorCase{"RzipClaimsTooMuch", [] { return RzipClaiming(kMaxDecodedSize + 1); }, StateErrorKind::TooLarge},
        ErrorCase{"RzipClaimsMoreThanItHolds", [] { return RzipClaiming(50u << 20); }, StateErrorKind::Truncated},
        ErrorCase{"RzipChunkLargerThanItsSize",
                  [] {
                      // The chunk size at byte 8 now says 1000, but the first chunk inflates to
                      // far more than that.
                      ByteVector bytes = test::Rzip(test::Snes9xStream(Wram()));
                      WriteU32le(bytes, 8, 1000);  // chunks hold 131072 bytes
                      return bytes;
                  },
                  StateErrorKind::CorruptCompression},
        ErrorCase{"RzipZeroChunkSize",
                  [] { return Changed(Changed(test::Rzip(test::Snes9xStream(Wram())), 9, 0), 10, 0); },
                  StateErrorKind::BadLayout},
        // RetroArch container
        ErrorCase{"ContainerWithoutMem",
                  [] { return Cut(test::RetroArchContainer(test::Snes9xStream(Wram())), 8 + 16); },
                  StateErrorKind::BlockMissing},
        ErrorCase{"ContainerEndFirst",
                  [] {
                      // A container whose first block is END with a length of 0, so no MEM block
                      // ever comes.
                      ByteVector bytes = test::BytesOf(std::string("RASTATE\x01", 8) + std::string("END ", 4));
                      return Joined(bytes, ByteVector(4, 0));
                  },
                  StateErrorKind::BlockMissing},
        ErrorCase{"ContainerMemCut",
                  [] { return Cut(test::RetroArchContainer(test::Snes9xStream(Wram())), 8 + 16 + 8 + 100); },
                  StateErrorKind::Truncated},
        // Mesen 2
        ErrorCase{"Mesen2CutInHeader", [] { return Cut(test::Mesen2State(Wram()), 20); }, StateErrorKind::Truncated},
        ErrorCase{"Mesen2Damaged",
                  [] {
                      // Byte 200 from the end lies in the zlib data, and XOR with 0x55 always
                      // changes it.
                      ByteVector bytes = test::Mesen2State(Wram());
                      return Changed(bytes, bytes.size() - 200,
                                     static_cast<std::uint8_t>(bytes[bytes.size() - 200] ^ 0x55));
                  },
                  StateErrorKind::CorruptCompression},
        ErrorCase{"Mesen2WorkRamOfAnotherSize", [] { return test::Mesen2State(ByteVector(0x20000 - 1, 0), false); },
                  StateErrorKind::BadLayout},
        ErrorCase{"Mesen2OtherConsole", [] { return test::Mesen2State(Wram(), true, 1); },
                  StateErrorKind::NotMarioPaint},
        ErrorCase{"Mesen2OtherGame", [] { return test::Mesen2State(OtherGame()); }, StateErrorKind::NotMarioPaint},
        // Mesen-S: found by the signature only
        ErrorCase{"MesenSOtherGame", [] { return test::MesenSState(OtherGame()); }, StateErrorKind::NoMusicData},
        ErrorCase{"MesenSTwoPlaces", [] { return MesenSTwice(); }, StateErrorKind::SeveralMusicData},
        ErrorCase{"MesenSCut",
                  [] {
                      // Drops the last 10 bytes, which lie in the zlib data that a Mesen-S state
                      // ends with.
                      const ByteVector m = test::MesenSState(Wram());
                      return Cut(m, m.size() - 10);
                  },
                  StateErrorKind::Truncated},
        // bsnes
        ErrorCase{"BsnesFileCut", [] { return Cut(test::BsnesFile(test::BsnesSerializer(Wram())), 10000); },
                  StateErrorKind::Truncated},
        ErrorCase{"BsnesRleClaimsTooMuch",
                  [] { return Changed(test::BsnesFile(test::BsnesSerializer(Wram())), 12 + 4, 1); },
                  StateErrorKind::TooLarge},
        ErrorCase{"BsnesRleRunsPastItsSize",
                  [] {
                      // Offset 12 is the decoded size at the start of the packed data, after the
                      // file's three header words.
                      ByteVector bytes = test::BsnesFile(test::BsnesSerializer(Wram()));
                      WriteU32le(bytes, 12, 100);  // the first literal run is 128 bytes
                      return bytes;
                  },
                  StateErrorKind::CorruptCompression},
        ErrorCase{"BsnesRleOfAnotherKind", [] { return test::BsnesFile(test::Snes9xStream(Wram())); },
                  StateErrorKind::UnknownKind},
        ErrorCase{"HiganOtherGame", [] { return test::HiganSerializer(OtherGame()); }, StateErrorKind::NoMusicData},
        ErrorCase{
            "HiganTwoPlaces",
            [] { return test::HiganSerializer(Joined(Wram(), ByteVector(Wram().begin(), Wram().begin() + 0xC34))); },
            StateErrorKind::SeveralMusicData},
        ErrorCase{"ArchiveOfTwoStates",
                  [] {
                      // Both entries look like states, so there is no single one to pick.
                      const ByteVector state = test::BsnesFile(test::BsnesSerializer(Wram()));
                      return test::BsnesArchive({{"Quick/Slot 1.bst", state}, {"Quick/Slot 2.bst", state}});
                  },
                  StateErrorKind::SeveralStates},
        ErrorCase{"ArchiveOfNoState",
                  [] {
                      // The archive's only entry is text, so it holds no state.
                      return test::BsnesArchive({{"a.txt", test::BytesOf("a")}});
                  },
                  StateErrorKind::BlockMissing},
        ErrorCase{"ArchiveWithoutDirectory",
                  [] {
                      // The first 100 bytes hold the local header and part of the entry, without
                      // the directory and end record that come after the data.
                      return Cut(test::BsnesArchive({{"a.bst", test::BsnesFile(test::BsnesSerializer(Wram()))}}), 100);
                  },
                  StateErrorKind::Truncated}),
    [](const auto& testInfo) { return testInfo.param.name; });

// Each file and the error it must give: the kind and the byte offset.
struct PlaceCase {
    std::string name;
    std::function<ByteVector()> file;
    // Takes the built file, since some places depend on where a name falls in it.
    std::function<StateError(const ByteVector&)> expected;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class StateErrorPlaces : public ::testing::TestWithParam<PlaceCase> {};

// The offset is checked as well as the kind, so each decoder must report where it stopped in the
// bytes it was reading.
TEST_P(StateErrorPlaces, SayWhereTheProblemIs) {
    const ByteVector file = GetParam().file();
    const auto decoded = DecodeState(file);
    ASSERT_TRUE(std::holds_alternative<StateError>(decoded));
    const StateError error = std::get<StateError>(decoded);
    const StateError expected = GetParam().expected(file);
    EXPECT_EQ(error.kind, expected.kind);
    EXPECT_EQ(error.offset, expected.offset);
}

// A Snes9x stream whose RAM block holds 0x10000 bytes, not 0x20000.
ByteVector Snes9xSmallRam() { return test::Snes9xStream(ByteVector(0x10000, 0)); }

// Offsets count in the bytes a decoder reads: the decoded bytes for a compressed stream, the whole
// file for an uncompressed container.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateErrorPlaces,
    ::testing::Values(
        // The header is 28 bytes; the file ends after 27.
        PlaceCase{"ZsnesHeaderCut", [] { return Cut(test::ZsnesState(Wram()), 27); },
                  [](const ByteVector&) {
                      // The header is the 26-character signature, 0x1A and a version byte.
                      return StateError{StateErrorKind::Truncated, 27};
                  }},
        // Inside gzip, the place counts in the decoded bytes.
        PlaceCase{"ZsnesHeaderCutInGzip", [] { return test::Gzip(Cut(test::ZsnesState(Wram()), 27)); },
                  [](const ByteVector&) {
                      return StateError{StateErrorKind::Truncated, 27};
                  }},
        // The gzip stream itself ends early: at the end of the file.
        PlaceCase{"GzipCut",
                  [] {
                      const ByteVector g = test::Gzip(test::Snes9xStream(Wram()));
                      return Cut(g, g.size() / 2);
                  },
                  [](const ByteVector& file) {
                      return StateError{StateErrorKind::Truncated, file.size()};
                  }},
        PlaceCase{"Snes9xBadRamLength", [] { return Snes9xSmallRam(); },
                  [](const ByteVector& file) {
                      // The place is the start of the block's name, not of its length digits.
                      return StateError{StateErrorKind::BadLayout, Find(file, "RAM:")};
                  }},
        // The block's length runs past the end of the file.
        PlaceCase{"Snes9xRamLengthPastTheEnd", [] { return Cut(test::Snes9xStream(Wram()), 90000); },
                  [](const ByteVector& file) {
                      // A block too long for the file is placed at its name as well.
                      return StateError{StateErrorKind::Truncated, Find(file, "RAM:")};
                  }},
        // An uncompressed container block counts in the file.
        PlaceCase{"Snes9xBadRamLengthInContainer", [] { return test::RetroArchContainer(Snes9xSmallRam()); },
                  [](const ByteVector& file) {
                      return StateError{StateErrorKind::BadLayout, Find(file, "RAM:")};
                  }},
        PlaceCase{"Snes9xWithoutRam", [] { return test::BytesOf("#!s9xsnp:0007\nNAM:000003:abcCPU:000001:c"); },
                  [](const ByteVector& file) {
                      return StateError{StateErrorKind::BlockMissing, file.size()};
                  }},
        PlaceCase{"ContainerWithoutMem",
                  [] { return Cut(test::RetroArchContainer(test::Snes9xStream(Wram())), 8 + 16); },
                  [](const ByteVector&) {
                      // 24 is the 8-byte magic plus the RPLY block, 4 + 4 + 5 bytes padded to 16;
                      // the cut leaves nothing after it.
                      return StateError{StateErrorKind::BlockMissing, 8 + 16};
                  }},
        // The work RAM's record says 0x1FFFF bytes: its size field is the place
        // (after the record "memoryManager.workRamX").
        PlaceCase{"Mesen2WorkRamOfAnotherSize", [] { return test::Mesen2State(ByteVector(0x20000 - 1, 0), false); },
                  [](const ByteVector& file) {
                      // The key is 21 characters plus its closing zero, so it matches the workRam
                      // record and not workRamX, whose next byte is X; the size field starts right
                      // after the key.
                      constexpr std::string_view kKey("memoryManager.workRam\0", 22);
                      return StateError{StateErrorKind::BadLayout, Find(file, kKey) + kKey.size()};
                  }},
        // The RLE data's size field claims more than the file holds.
        PlaceCase{"BsnesFileCut", [] { return Cut(test::BsnesFile(test::BsnesSerializer(Wram())), 10000); },
                  [](const ByteVector&) {
                      // Bytes 4 to 7 of a bsnes file hold the packed data's length, after the
                      // leading word; cut at 10000, the file holds less than that length.
                      return StateError{StateErrorKind::Truncated, 4};
                  }}),
    [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace melvo::states
