// WAV files built in code for the bank builder's tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "formats/suite_numbers.hpp"
#include "tests/support/test_support.hpp"

namespace melvo::test {

// A plain 16-bit mono PCM WAV: the 44-byte header, then the samples.
ByteVector PlainWav(const std::vector<std::int16_t>& samples, std::uint32_t sampleRate = kSampleRate);

// What a WAV file's format chunk says, for files the bank builder takes
// but warns about.
struct WavFormatFields {
    std::uint16_t formatCode = 1;
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 32004;
    std::uint16_t bitsPerSample = 16;
    std::optional<std::uint16_t> extensibleSubFormat;  // writes a 40-byte extensible chunk (code 0xFFFE)
};

// "RIFF", "WAVE", the chunks in `before` (each whole, with header), the
// format chunk, then "data" with `data`.
ByteVector WavWithFormat(const WavFormatFields& format, const ByteVector& data, const ByteVector& before = {});

// Samples that differ from slot to slot, in value and in number, so that a
// slot copied to the wrong place or with the wrong length shows.
std::vector<std::int16_t> SlotSamples(std::size_t slot);

// Writes the sixteen files of a bank directory, slot i from SlotSamples(i).
void WriteSixteenWavs(const std::filesystem::path& directory);

// Appends `value` as four little-endian bytes.
void PutU32le(ByteVector& bytes, std::uint32_t value);

}  // namespace melvo::test
