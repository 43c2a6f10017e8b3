/*
 * Builds a mono 16-bit PCM WAV file in memory: the 44-byte RIFF header, then each sample in
 * little-endian order, all appended through one ByteWriter.
 */
#include "formats/plain_wav.hpp"

#include <string_view>

#include "formats/byte_io.hpp"

namespace melvo {
namespace {

Bytes TagBytes(std::string_view tag) { return Bytes(reinterpret_cast<const std::uint8_t*>(tag.data()), tag.size()); }

}  // namespace

std::vector<std::uint8_t> EncodePlainWav(std::span<const std::int16_t> samples, std::uint32_t sampleRate) {
    constexpr std::uint32_t kFormatChunkSize = 16;
    constexpr std::uint16_t kPcm = 1;
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBytesPerSample = 2;
    constexpr std::uint16_t kBitsPerSample = 16;
    // Two bytes per sample: 1000 samples give 2000 data bytes and a RIFF size of 44 - 8 + 2000 =
    // 2036.
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
    ByteWriter wav;
    wav.Append(TagBytes("RIFF"))
        .U32le(static_cast<std::uint32_t>(kPlainWavHeaderSize) - 8 + dataSize)
        .Append(TagBytes("WAVEfmt "))
        .U32le(kFormatChunkSize)
        .U16le(kPcm)
        .U16le(kChannels)
        .U32le(sampleRate)
        .U32le(sampleRate * kChannels * kBytesPerSample)
        .U16le(kChannels * kBytesPerSample)
        .U16le(kBitsPerSample)
        .Append(TagBytes("data"))
        .U32le(dataSize);
    for (const std::int16_t sample : samples) {
        // The cast keeps the bit pattern, so -1 goes out as FF FF.
        wav.U16le(static_cast<std::uint16_t>(sample));
    }
    return wav.bytes();
}

}  // namespace melvo
