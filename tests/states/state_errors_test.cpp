// Every decoder's refusals: each bad state gets its own reason.
#include <gtest/gtest.h>

#include "states/save_state.hpp"
#include "states/zlib_streams.hpp"
#include "tests/states/state_fixtures.hpp"

namespace melvo::states {
namespace {

using test::ByteVector;

ByteVector Cut(ByteVector bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

ByteVector Changed(ByteVector bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

ByteVector Joined(ByteVector a, const ByteVector& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const ByteVector& Wram() {
    static const ByteVector wram = test::MarioPaintWram();
    return wram;
}

const ByteVector& OtherGame() {
    static const ByteVector wram = test::MarioPaintWram({}, 0, false);
    return wram;
}

// A stream header that claims `size` decoded bytes, in the rzip layout.
ByteVector RzipClaiming(std::uint64_t size) {
    ByteVector bytes = test::Rzip(test::Snes9xStream(Wram()));
    WriteU32le(bytes, 12, static_cast<std::uint32_t>(size));
    WriteU32le(bytes, 16, static_cast<std::uint32_t>(size >> 32));
    return bytes;
}

// Mesen-S data holding the music data twice, in two arrays of 0x20000.
ByteVector MesenSTwice() {
    ByteVector twice = Wram();
    twice.insert(twice.end(), {0x00, 0x00, 0x02, 0x00});
    twice.insert(twice.end(), Wram().begin(), Wram().end());
    return test::MesenSState(twice);
}

struct ErrorCase {
    std::string name;
    std::function<ByteVector()> file;
    StateError error;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class StateErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(StateErrors, AreRefusedWithTheirReason) {
    const auto decoded = DecodeState(GetParam().file());
    ASSERT_TRUE(std::holds_alternative<StateError>(decoded));
    EXPECT_EQ(std::get<StateError>(decoded), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateErrors,
    ::testing::Values(
        ErrorCase{"Empty", [] { return ByteVector{}; }, StateError::UnknownKind},
        ErrorCase{"Text", [] { return test::BytesOf("title Tune\nnotes ...\n"); }, StateError::UnknownKind},
        ErrorCase{"SongFile", [] { return test::BytesOf("melv\x02\x00\x00"); }, StateError::UnknownKind},
        // ZSNES
        ErrorCase{"ZsnesCutInWram", [] { return Cut(test::ZsnesState(Wram()), 5000); }, StateError::Truncated},
        ErrorCase{"ZsnesOtherGame", [] { return test::ZsnesState(OtherGame()); }, StateError::NotMarioPaint},
        // Snes9x
        ErrorCase{"Snes9xEndsBeforeRam", [] { return test::BytesOf("#!s9xsnp:0007\nNAM:000003:abcCPU:000001:c"); },
                  StateError::BlockMissing},
        ErrorCase{"Snes9xCutInRam", [] { return Cut(test::Snes9xStream(Wram()), 90000); }, StateError::Truncated},
        ErrorCase{"Snes9xCutInBlockHeader", [] { return Cut(test::Snes9xStream(Wram()), 14 + 5); },
                  StateError::Truncated},
        ErrorCase{"Snes9xLengthNotDigits", [] { return Changed(test::Snes9xStream(Wram()), 14 + 6, 'x'); },
                  StateError::BadLayout},
        ErrorCase{"Snes9xNoColon", [] { return Changed(test::Snes9xStream(Wram()), 14 + 3, ';'); },
                  StateError::BadLayout},
        ErrorCase{"Snes9xSmallRam", [] { return test::Snes9xStream(ByteVector(0x10000, 0)); }, StateError::BadLayout},
        ErrorCase{"Snes9xOtherGame", [] { return test::Snes9xStream(OtherGame()); }, StateError::NotMarioPaint},
        // gzip
        ErrorCase{"GzipCut",
                  [] {
                      const ByteVector g = test::Gzip(test::Snes9xStream(Wram()));
                      return Cut(g, g.size() / 2);
                  },
                  StateError::Truncated},
        ErrorCase{"GzipDamaged", [] { return Changed(test::Gzip(test::Snes9xStream(Wram())), 12, 0xFF); },
                  StateError::CorruptCompression},
        ErrorCase{"GzipBomb", [] { return test::Gzip(ByteVector(kMaxDecodedSize + 1, 0)); }, StateError::TooLarge},
        ErrorCase{"GzipOfText", [] { return test::Gzip(test::BytesOf("hello")); }, StateError::UnknownKind},
        // rzip
        ErrorCase{"RzipCutInHeader", [] { return Cut(test::Rzip(test::Snes9xStream(Wram())), 12); },
                  StateError::Truncated},
        ErrorCase{"RzipCutInChunk", [] { return Cut(test::Rzip(test::Snes9xStream(Wram())), 2000); },
                  StateError::Truncated},
        ErrorCase{"RzipClaimsTooMuch", [] { return RzipClaiming(kMaxDecodedSize + 1); }, StateError::TooLarge},
        ErrorCase{"RzipClaimsMoreThanItHolds", [] { return RzipClaiming(50u << 20); }, StateError::Truncated},
        ErrorCase{"RzipChunkLargerThanItsSize",
                  [] {
                      ByteVector bytes = test::Rzip(test::Snes9xStream(Wram()));
                      WriteU32le(bytes, 8, 1000);  // chunks hold 131072 bytes
                      return bytes;
                  },
                  StateError::CorruptCompression},
        ErrorCase{"RzipZeroChunkSize",
                  [] { return Changed(Changed(test::Rzip(test::Snes9xStream(Wram())), 9, 0), 10, 0); },
                  StateError::BadLayout},
        // RetroArch container
        ErrorCase{"ContainerWithoutMem",
                  [] { return Cut(test::RetroArchContainer(test::Snes9xStream(Wram())), 8 + 16); },
                  StateError::BlockMissing},
        ErrorCase{"ContainerEndFirst",
                  [] {
                      ByteVector bytes = test::BytesOf(std::string("RASTATE\x01", 8) + std::string("END ", 4));
                      return Joined(bytes, ByteVector(4, 0));
                  },
                  StateError::BlockMissing},
        ErrorCase{"ContainerMemCut",
                  [] { return Cut(test::RetroArchContainer(test::Snes9xStream(Wram())), 8 + 16 + 8 + 100); },
                  StateError::Truncated},
        // Mesen 2
        ErrorCase{"Mesen2CutInHeader", [] { return Cut(test::Mesen2State(Wram()), 20); }, StateError::Truncated},
        ErrorCase{"Mesen2Damaged",
                  [] {
                      ByteVector bytes = test::Mesen2State(Wram());
                      return Changed(bytes, bytes.size() - 200,
                                     static_cast<std::uint8_t>(bytes[bytes.size() - 200] ^ 0x55));
                  },
                  StateError::CorruptCompression},
        ErrorCase{"Mesen2WorkRamOfAnotherSize", [] { return test::Mesen2State(ByteVector(0x20000 - 1, 0), false); },
                  StateError::BadLayout},
        ErrorCase{"Mesen2OtherConsole", [] { return test::Mesen2State(Wram(), true, 1); }, StateError::NotMarioPaint},
        ErrorCase{"Mesen2OtherGame", [] { return test::Mesen2State(OtherGame()); }, StateError::NotMarioPaint},
        // Mesen-S: found by the signature only
        ErrorCase{"MesenSOtherGame", [] { return test::MesenSState(OtherGame()); }, StateError::NoMusicData},
        ErrorCase{"MesenSTwoPlaces", [] { return MesenSTwice(); }, StateError::SeveralMusicData},
        ErrorCase{"MesenSCut",
                  [] {
                      const ByteVector m = test::MesenSState(Wram());
                      return Cut(m, m.size() - 10);
                  },
                  StateError::Truncated},
        // bsnes
        ErrorCase{"BsnesFileCut", [] { return Cut(test::BsnesFile(test::BsnesSerializer(Wram())), 10000); },
                  StateError::Truncated},
        ErrorCase{"BsnesRleClaimsTooMuch",
                  [] { return Changed(test::BsnesFile(test::BsnesSerializer(Wram())), 12 + 4, 1); },
                  StateError::TooLarge},
        ErrorCase{"BsnesRleRunsPastItsSize",
                  [] {
                      ByteVector bytes = test::BsnesFile(test::BsnesSerializer(Wram()));
                      WriteU32le(bytes, 12, 100);  // the first literal run is 128 bytes
                      return bytes;
                  },
                  StateError::CorruptCompression},
        ErrorCase{"BsnesRleOfAnotherKind", [] { return test::BsnesFile(test::Snes9xStream(Wram())); },
                  StateError::UnknownKind},
        ErrorCase{"HiganOtherGame", [] { return test::HiganSerializer(OtherGame()); }, StateError::NoMusicData},
        ErrorCase{
            "HiganTwoPlaces",
            [] { return test::HiganSerializer(Joined(Wram(), ByteVector(Wram().begin(), Wram().begin() + 0xC34))); },
            StateError::SeveralMusicData},
        ErrorCase{"ArchiveOfTwoStates",
                  [] {
                      const ByteVector state = test::BsnesFile(test::BsnesSerializer(Wram()));
                      return test::BsnesArchive({{"Quick/Slot 1.bst", state}, {"Quick/Slot 2.bst", state}});
                  },
                  StateError::SeveralStates},
        ErrorCase{"ArchiveOfNoState",
                  [] {
                      return test::BsnesArchive({{"a.txt", test::BytesOf("a")}});
                  },
                  StateError::BlockMissing},
        ErrorCase{"ArchiveWithoutDirectory",
                  [] {
                      return Cut(test::BsnesArchive({{"a.bst", test::BsnesFile(test::BsnesSerializer(Wram()))}}), 100);
                  },
                  StateError::Truncated}),
    [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace melvo::states
