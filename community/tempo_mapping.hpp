// Columns per minute, the tempo unit of the community formats, and our tempo
// byte, whose beat lasts 10 + floor(600000 / (byte + 1)) samples.
#pragma once

#include <cstdint>

namespace melvo::community {

// How many beats a minute the byte plays.
double ColumnsPerMinute(std::uint8_t tempoByte);

struct TempoChoice {
    std::uint8_t byte = 0;
    double slowdown = 1.0;  // source speed over the byte's: above 1 when even byte 255 is too slow
};

// The byte whose speed is nearest to `columnsPerMinute`.
TempoChoice NearestTempoByte(double columnsPerMinute);

}  // namespace melvo::community
