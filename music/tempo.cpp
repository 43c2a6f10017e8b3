/*
 * Converts the tempo byte into beat and pass lengths, all derived from SamplesPerBeat.
 */
#include "music/tempo.hpp"

namespace melvo {

// The numerator is 10·(tempo + 1) + 600000, so the integer division equals 10 + floor(600000 /
// (tempo + 1)).
std::int32_t SamplesPerBeat(std::uint8_t tempo) { return (10 * tempo + 600010) / (tempo + 1); }

double BeatsPerMinute(std::uint8_t tempo) { return 60.0 * kOutputRate / static_cast<double>(SamplesPerBeat(tempo)); }

std::int64_t SamplesPerPass(std::uint8_t tempo) { return std::int64_t{kBeatsPerSong} * SamplesPerBeat(tempo); }

double SecondsPerPass(std::uint8_t tempo) {
    return static_cast<double>(kBeatsPerSong) * SamplesPerBeat(tempo) / kOutputRate;
}

}  // namespace melvo
