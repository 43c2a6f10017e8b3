/*
 * Builds WAV files for the tool's tests. WavWithFormat writes the chunks with a ByteWriter, then
 * wraps them in a RIFF header whose size is known only once they are complete. SlotSamples gives
 * WriteSixteenWavs a distinct sample list for each bank file.
 */
#include "tests/tool/wav_fixture.hpp"

#include <string>

#include "formats/byte_io.hpp"
#include "formats/plain_wav.hpp"
#include "formats/suite_numbers.hpp"

namespace melvo::test {

void PutU32le(ByteVector& bytes, std::uint32_t value) {
    const auto field = ByteWriter().U32le(value).bytes();
    bytes.insert(bytes.end(), field.begin(), field.end());
}

ByteVector PlainWav(const std::vector<std::int16_t>& samples, std::uint32_t sampleRate) {
    return EncodePlainWav(samples, sampleRate);
}

ByteVector WavWithFormat(const WavFormatFields& format, const ByteVector& data, const ByteVector& before) {
    const bool extensible = format.extensibleSubFormat.has_value();
    // Bytes per frame: 2 channels of 16 bits give 4, and 6 channels of 4 bits give 3. The byte
    // rate is sampleRate times this.
    const auto blockAlign = static_cast<std::uint16_t>(format.channels * format.bitsPerSample / 8);
    ByteWriter chunks;
    chunks.Append(Bytes(reinterpret_cast<const std::uint8_t*>("WAVE"), 4)).Append(before);
    // An extensible chunk is 40 bytes: the 16 common bytes, a 2-byte extension size, and its 22
    // bytes.
    chunks.Append(Bytes(reinterpret_cast<const std::uint8_t*>("fmt "), 4)).U32le(extensible ? 40 : 16);
    chunks.U16le(extensible ? std::uint16_t{0xFFFE} : format.formatCode)
        .U16le(format.channels)
        .U32le(format.sampleRate)
        .U32le(format.sampleRate * blockAlign)
        .U16le(blockAlign)
        .U16le(format.bitsPerSample);
    if (extensible) {
        // Extension size, valid bits, channel mask, then the sub-format's identifier.
        chunks.U16le(22).U16le(format.bitsPerSample).U32le(0).U16le(*format.extensibleSubFormat).Zeros(14);
    }
    chunks.Append(Bytes(reinterpret_cast<const std::uint8_t*>("data"), 4))
        .U32le(static_cast<std::uint32_t>(data.size()))
        .Append(data);
    ByteWriter wav;
    wav.Append(Bytes(reinterpret_cast<const std::uint8_t*>("RIFF"), 4))
        .U32le(static_cast<std::uint32_t>(chunks.size()))
        .Append(chunks.bytes());
    return wav.bytes();
}

std::vector<std::int16_t> SlotSamples(std::size_t slot) {
    std::vector<std::int16_t> samples(10 + 3 * slot);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Slot s gets 10 + 3s samples, each s*1000 + i with alternating sign: slot 2 gives 2000,
        // -2001, 2002, and so on.
        samples[i] = static_cast<std::int16_t>(static_cast<int>(slot * 1000 + i) * (i % 2 == 0 ? 1 : -1));
    }
    return samples;
}

void WriteSixteenWavs(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    for (std::size_t slot = 0; slot < kWavFileNames.size(); ++slot) {
        WriteFile(directory / std::string(kWavFileNames[slot]), PlainWav(SlotSamples(slot)));
    }
}

}  // namespace melvo::test
