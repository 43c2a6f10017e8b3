/*
 * Tests the WAV reading used by the bank builder: the RIFF tag and the numbers at offsets 4 and
 * 16, the scan for the first "data" tag, the count of sample bytes after it, and the warning built
 * from the format chunk. Every file is built in memory, by the wav fixture or the small builders
 * here. TricklingSource wraps a MemoryByteSource so that the same scan also runs with its reads
 * cut short, and it must join them.
 */
#include "tool/wav_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/tool/wav_fixture.hpp"

namespace melvo {
namespace {

using test::ByteVector;

// Hands out at most `pieceSize` bytes per read, as a pipe or a slow disk may.
class TricklingSource final : public ByteSource {
public:
    TricklingSource(Bytes bytes, std::size_t pieceSize) : inner_(bytes), pieceSize_(pieceSize) {}
    std::uint64_t Size() const override { return inner_.Size(); }
    // Passes the request on with its span cut to pieceSize. With pieceSize 3, a 10-byte read
    // returns at most 3 bytes, and the caller must ask again from the new offset.
    std::size_t ReadAt(std::uint64_t offset, MutableBytes out) const override {
        return inner_.ReadAt(offset, out.first(std::min(out.size(), pieceSize_)));
    }

private:
    MemoryByteSource inner_;
    std::size_t pieceSize_;
};

// offset + text.size() must not exceed size. The rest stays zero, so the only tag bytes are those
// in text.
ByteVector ZerosWithTextAt(std::size_t size, std::size_t offset, const std::string& text) {
    ByteVector bytes(size, 0);
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

TEST(WavHeaderFields, ReadsTheTagAndTheNumbersAtFourAndSixteen) {
    // Three samples make the 44-byte header plus 6 bytes, 50 in all. The RIFF size leaves out the
    // first 8 bytes, giving 42. Offset 16 holds the format chunk's length, which is 16.
    const ByteVector wav = test::PlainWav({1, 2, 3});
    const WavHeaderFields fields = ReadWavHeaderFields(MemoryByteSource(wav));
    EXPECT_TRUE(fields.hasRiffTag);
    EXPECT_EQ(fields.riffSize, 42u);
    EXPECT_EQ(fields.numberAt16, 16u);
}

TEST(WavHeaderFields, BytesPastTheEndOfAShortFileReadAsZero) {
    // "RIFF", a size whose top byte is missing, nothing at 16.
    const ByteVector shortFile = {'R', 'I', 'F', 'F', 0x34, 0x12, 0x05};
    const WavHeaderFields fields = ReadWavHeaderFields(MemoryByteSource(shortFile));
    EXPECT_TRUE(fields.hasRiffTag);
    EXPECT_EQ(fields.riffSize, 0x051234u);
    EXPECT_EQ(fields.numberAt16, 0u);

    const ByteVector threeBytes = {'R', 'I', 'F'};
    EXPECT_FALSE(ReadWavHeaderFields(MemoryByteSource(threeBytes)).hasRiffTag);
}

TEST(WavHeaderFields, TheTagIsCaseSensitive) {
    ByteVector wav = test::PlainWav({});
    wav[0] = 'r';
    EXPECT_FALSE(ReadWavHeaderFields(MemoryByteSource(wav)).hasRiffTag);
}

struct DataTagCase {
    const char* name;
    ByteVector file;
    std::optional<std::uint64_t> expected;
};

void PrintTo(const DataTagCase& testCase, std::ostream* out) { *out << testCase.name; }

class DataTagScan : public ::testing::TestWithParam<DataTagCase> {};

TEST_P(DataTagScan, FindsTheFirstWholeTag) {
    const Bytes file(GetParam().file);
    EXPECT_EQ(FindDataTag(MemoryByteSource(file)), GetParam().expected);
    // The answer must not depend on how the reads are cut up.
    for (const std::size_t pieceSize : {1u, 3u, 5u, 4096u}) {
        EXPECT_EQ(FindDataTag(TricklingSource(file, pieceSize)), GetParam().expected) << "pieces of " << pieceSize;
    }
}

// At kPiece - 2, two bytes of the tag end one read of the scanner and two start the next.
constexpr std::size_t kPiece = 64 * 1024;  // the scanner's own read size

// PlainHeader finds the tag at 36, after the 12-byte RIFF header and the 24-byte format chunk. A
// tag cut off by the end, or written in capitals, does not count.
INSTANTIATE_TEST_SUITE_P(Cases, DataTagScan,
                         ::testing::Values(DataTagCase{"PlainHeader", test::PlainWav({7, 8}), 36},
                                           DataTagCase{"AtTheStart", ZerosWithTextAt(10, 0, "data"), 0},
                                           DataTagCase{"FirstOfTwo", ZerosWithTextAt(100, 50, "data-data"), 50},
                                           DataTagCase{"InTheLastFourBytes", ZerosWithTextAt(12, 8, "data"), 8},
                                           DataTagCase{"CutOffByTheEnd", ZerosWithTextAt(12, 9, "dat"), std::nullopt},
                                           DataTagCase{"OtherCase", ZerosWithTextAt(12, 2, "DATA"), std::nullopt},
                                           DataTagCase{"Empty", ByteVector{}, std::nullopt},
                                           DataTagCase{"AcrossTheScannersPieces",
                                                       ZerosWithTextAt(kPiece + 10, kPiece - 2, "data"), kPiece - 2},
                                           DataTagCase{"InTheSecondPiece",
                                                       ZerosWithTextAt(3 * kPiece, 2 * kPiece + 1, "data"),
                                                       2 * kPiece + 1}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(SampleBytesAfterTag, CountsFromEightBytesAfterTheTagToTheEnd) {
    // The samples start 8 bytes after the tag, past its name and length: 50 - (36 + 8) = 6. A file
    // that ends before that point gives 0, not a wrapped value, and sizes beyond 32 bits are
    // counted whole.
    EXPECT_EQ(SampleBytesAfterTag(50, 36), 6u);
    EXPECT_EQ(SampleBytesAfterTag(44, 36), 0u);
    EXPECT_EQ(SampleBytesAfterTag(40, 36), 0u);  // "data" in the last 8 bytes
    EXPECT_EQ(SampleBytesAfterTag(5'000'000'000, 36), 5'000'000'000u - 44);
}

// A chunk of `tag` with `length` bytes of zeros (and the pad byte of an odd length).
ByteVector Chunk(const std::string& tag, std::uint32_t length) {
    // Chunk("LIST", 5) is 4 + 4 + 5 + 1 pad byte = 14 bytes. A reader that skips it without the
    // pad lands one byte short of the format chunk.
    ByteVector chunk(tag.begin(), tag.end());
    test::PutU32le(chunk, length);
    chunk.insert(chunk.end(), length + (length & 1U), 0);
    return chunk;
}

// A chunk header alone, claiming `length` bytes that do not follow.
ByteVector ChunkHeader(const std::string& tag, std::uint32_t length) {
    ByteVector header(tag.begin(), tag.end());
    test::PutU32le(header, length);
    return header;
}

struct FormatCase {
    const char* name;
    ByteVector wav;
    std::string warning;  // empty: plays as recorded
};

void PrintTo(const FormatCase& testCase, std::ostream* out) { *out << testCase.name; }

class WavFormatWarnings : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavFormatWarnings, NameWhatTheFileHoldsAndWhatTheBankNeeds) {
    // An empty warning means the file already matches what the bank needs.
    EXPECT_EQ(WavFormatWarning("3.wav", ReadWavSoundFormat(MemoryByteSource(GetParam().wav))), GetParam().warning);
}

const std::string kNeeds = "; the bank needs mono, 16-bit, played at 32004 Hz.";
const ByteVector kTwoSamples = {1, 0, 2, 0};

test::WavFormatFields Format(std::uint16_t code, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    return {code, channels, rate, bits, std::nullopt};
}

ByteVector Truncated(ByteVector bytes, std::size_t length) {
    // PlainWav({}) is 44 bytes. Cut to 30, its format chunk header remains, with only 10 of the 16
    // bytes it claims.
    bytes.resize(length);
    return bytes;
}

// Any field other than mono, 16-bit, 32004 Hz gives a warning, even 32000 Hz alone. In an
// extensible chunk the sub-format decides PCM or floating point, not the 0xFFFE code. A data chunk
// before the format chunk, a cut-short format chunk, or a chunk length past the end each give "no
// format chunk found".
INSTANTIATE_TEST_SUITE_P(
    Cases, WavFormatWarnings,
    ::testing::Values(
        FormatCase{"PlainMono16At32004", test::PlainWav({1, 2}), ""},
        FormatCase{"Stereo", test::WavWithFormat(Format(1, 2, 32004, 16), kTwoSamples),
                   "3.wav: Warning: holds stereo, 16-bit, 32004 Hz" + kNeeds},
        FormatCase{"EightBit44100", test::WavWithFormat(Format(1, 1, 44100, 8), kTwoSamples),
                   "3.wav: Warning: holds mono, 8-bit, 44100 Hz" + kNeeds},
        FormatCase{"FloatingPoint", test::WavWithFormat(Format(3, 2, 48000, 32), kTwoSamples),
                   "3.wav: Warning: holds stereo, 32-bit floating point, 48000 Hz" + kNeeds},
        FormatCase{"SixChannelsCoded", test::WavWithFormat(Format(2, 6, 32004, 4), kTwoSamples),
                   "3.wav: Warning: holds 6 channels, 4-bit coded (format 2), 32004 Hz" + kNeeds},
        FormatCase{"RateOnly32000", test::PlainWav({1, 2}, 32000),
                   "3.wav: Warning: holds mono, 16-bit, 32000 Hz" + kNeeds},
        FormatCase{"ExtensiblePcmIsFine", test::WavWithFormat({1, 1, 32004, 16, std::uint16_t{1}}, kTwoSamples), ""},
        FormatCase{"ExtensibleFloat", test::WavWithFormat({1, 1, 32004, 32, std::uint16_t{3}}, kTwoSamples),
                   "3.wav: Warning: holds mono, 32-bit floating point, 32004 Hz" + kNeeds},
        // Chunks before the format chunk are stepped over, padding included.
        FormatCase{"FormatAfterOddLengthChunk",
                   test::WavWithFormat(Format(1, 2, 22050, 16), kTwoSamples, Chunk("LIST", 5)),
                   "3.wav: Warning: holds stereo, 16-bit, 22050 Hz" + kNeeds},
        FormatCase{"NoFormatBeforeData", test::WavWithFormat(Format(1, 1, 32004, 16), kTwoSamples, Chunk("data", 4)),
                   "3.wav: Warning: no format chunk found" + kNeeds},
        FormatCase{"FormatChunkCutShort", Truncated(test::PlainWav({}), 30),
                   "3.wav: Warning: no format chunk found" + kNeeds},
        FormatCase{"ChunkLengthPastTheEnd",
                   test::WavWithFormat(Format(1, 1, 32004, 16), {}, ChunkHeader("JUNK", 0xFFFFFFF0U)),
                   "3.wav: Warning: no format chunk found" + kNeeds}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace melvo
