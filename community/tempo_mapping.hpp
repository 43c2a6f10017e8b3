// Columns per minute, the tempo unit of the community formats, and our tempo
// byte (see SamplesPerBeat).
#pragma once

#include <cstdint>

#include "music/tempo.hpp"

namespace melvo::community {

// How many beats a minute the byte plays: a column is one of our beats.
inline double ColumnsPerMinute(std::uint8_t tempoByte) { return BeatsPerMinute(tempoByte); }

struct TempoChoice {
    std::uint8_t byte = 0;
    double slowdown = 1.0;  // source speed over the byte's: above 1 when even byte 255 is too slow
};

// The byte whose speed is nearest to `columnsPerMinute`.
TempoChoice NearestTempoByte(double columnsPerMinute);

}  // namespace melvo::community
