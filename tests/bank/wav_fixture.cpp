/*
 * Builds WAVE files as bytes in memory for tests and writes a set of them to disk. PutText,
 * PutU16le and PutU32le append raw characters and little-endian integers to a ByteVector, and the
 * two builders lay out the RIFF header, the "fmt " chunk and the "data" chunk with them. PlainWav
 * always gives mono 16-bit PCM. WavWithFormat lets a test choose every format field, switch to the
 * 40-byte extensible format chunk and put extra chunks before "fmt ". SlotSamples gives each slot
 * a run of samples that differs in both length and values, and WriteSixteenWavs writes one
 * PlainWav file for each name in WavFileNames.
 */
#include "tests/bank/wav_fixture.hpp"

#include <string>

#include "tool/bank_builder.hpp"

namespace melvo::test {
namespace {

// Only the characters are appended, with no terminating zero, so "RIFF" adds exactly four bytes.
void PutText(ByteVector& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

// Low byte first: 0x1234 is written as 0x34, 0x12.
void PutU16le(ByteVector& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFFu));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

// Four bytes, least significant first: 36 is written as 24 00 00 00 in hex.
void PutU32le(ByteVector& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
    }
}

ByteVector PlainWav(const std::vector<std::int16_t>& samples, std::uint32_t sampleRate) {
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    ByteVector bytes;
    PutText(bytes, "RIFF");
    // The RIFF size counts everything after its own field: "WAVE" (4), the fmt chunk (8 + 16) and
    // the data chunk header (8) make 36, plus the data, so 10 samples give 36 + 20 = 56.
    PutU32le(bytes, 36 + dataSize);
    PutText(bytes, "WAVEfmt ");
    PutU32le(bytes, 16);
    PutU16le(bytes, 1);  // PCM
    PutU16le(bytes, 1);  // mono
    PutU32le(bytes, sampleRate);
    // The byte rate is the sample rate times a block of 2 bytes, since there is one channel of 16
    // bits.
    PutU32le(bytes, sampleRate * 2);
    PutU16le(bytes, 2);
    PutU16le(bytes, 16);
    PutText(bytes, "data");
    PutU32le(bytes, dataSize);
    for (const std::int16_t sample : samples) {
        // The cast keeps the two's-complement bits, so -1 is written as FF FF.
        PutU16le(bytes, static_cast<std::uint16_t>(sample));
    }
    return bytes;
}

// The bytes in `before` go between "WAVE" and "fmt ", so a reader has to skip unknown chunks to
// reach the format.
ByteVector WavWithFormat(const WavFormatFields& format, const ByteVector& data, const ByteVector& before) {
    const bool extensible = format.extensibleSubFormat.has_value();
    // The extensible layout adds a 2-byte extension size and 22 bytes of extension to the basic
    // 16.
    const std::uint32_t formatSize = extensible ? 40 : 16;
    // Integer arithmetic, so 2 channels of 24 bits give 6, and 2 channels of 12 bits give 24 / 8 =
    // 3.
    const auto blockAlign = static_cast<std::uint16_t>(format.channels * format.bitsPerSample / 8);
    ByteVector bytes;
    PutText(bytes, "RIFF");
    PutU32le(bytes, 0);  // set below
    PutText(bytes, "WAVE");
    bytes.insert(bytes.end(), before.begin(), before.end());
    PutText(bytes, "fmt ");
    PutU32le(bytes, formatSize);
    // When a sub-format is given, formatCode is not written; the sub-format code goes into the
    // extension instead.
    PutU16le(bytes, extensible ? std::uint16_t{0xFFFE} : format.formatCode);
    PutU16le(bytes, format.channels);
    PutU32le(bytes, format.sampleRate);
    PutU32le(bytes, format.sampleRate * blockAlign);
    PutU16le(bytes, blockAlign);
    PutU16le(bytes, format.bitsPerSample);
    if (extensible) {
        PutU16le(bytes, 22);                    // extension size
        PutU16le(bytes, format.bitsPerSample);  // valid bits
        PutU32le(bytes, 0);                     // channel mask
        // Only the first two bytes of the 16-byte identifier come from the sub-format.
        PutU16le(bytes, *format.extensibleSubFormat);
        bytes.insert(bytes.end(), 14, 0);  // the rest of the sub-format's identifier
    }
    PutText(bytes, "data");
    // The size is the byte count of `data`, not derived from channels or bits, so a test can pass
    // data that ends in the middle of a block.
    PutU32le(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    // The size excludes only "RIFF" and the size field itself, so it covers the `before` chunks
    // and the extension as well.
    const auto riffSize = static_cast<std::uint32_t>(bytes.size() - 8);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[4 + i] = static_cast<std::uint8_t>((riffSize >> (8 * i)) & 0xFFu);
    }
    return bytes;
}

std::vector<std::int16_t> SlotSamples(std::size_t slot) {
    // Slot n gets 10 + 3n samples: slot 0 has 10 and slot 5 has 25.
    std::vector<std::int16_t> samples(10 + 3 * slot);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The value is slot * 1000 + i with an alternating sign, so slot 2 gives 2000, -2001,
        // 2002, ...
        samples[i] = static_cast<std::int16_t>(static_cast<int>(slot * 1000 + i) * (i % 2 == 0 ? 1 : -1));
    }
    return samples;
}

void WriteSixteenWavs(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    for (std::size_t slot = 0; slot < WavFileNames.size(); ++slot) {
        // The file name comes from WavFileNames at the same index, and the sample rate from
        // PlainWav's default.
        WriteFile(directory / std::string(WavFileNames[slot]), PlainWav(SlotSamples(slot)));
    }
}

}  // namespace melvo::test
