// Plain PCM WAV files, the bank builder's input: a 44-byte header, then
// signed 16-bit mono samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/suite_numbers.hpp"

namespace melvo {

inline constexpr std::size_t kPlainWavHeaderSize = 44;

std::vector<std::uint8_t> EncodePlainWav(std::span<const std::int16_t> samples, std::uint32_t sampleRate = kSampleRate);

}  // namespace melvo
