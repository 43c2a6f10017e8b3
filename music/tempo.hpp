// The tempo byte as time: how many output samples one beat lasts, and from
// that the beats a minute and the length of one pass through the song's 96
// beats. A larger byte plays faster.
#pragma once

#include <cstdint>

#include "formats/song_record.hpp"
#include "formats/suite_numbers.hpp"

namespace melvo {

inline constexpr int kOutputRate = static_cast<int>(kSampleRate);  // samples per second

// 10 + floor(600000 / (tempo + 1)): 600010 samples at tempo 0, 3983 at 150,
// 2353 at 255.
std::int32_t SamplesPerBeat(std::uint8_t tempo);

// Beats a minute at the output rate, unrounded.
double BeatsPerMinute(std::uint8_t tempo);

// Output samples of one pass through all the song's beats.
std::int64_t SamplesPerPass(std::uint8_t tempo);

// The length of one pass in seconds, unrounded.
double SecondsPerPass(std::uint8_t tempo);

}  // namespace melvo
