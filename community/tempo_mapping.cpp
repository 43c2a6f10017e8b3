/*
 * Maps a columns-per-minute speed to the nearest of our 256 tempo bytes by trying each one.
 */
#include "community/tempo_mapping.hpp"

#include <cmath>
#include <limits>

#include "music/tempo.hpp"

namespace melvo::community {

TempoChoice NearestTempoByte(double columnsPerMinute) {
    TempoChoice choice;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int byte = 0; byte <= 255; ++byte) {
        const double distance = std::abs(ColumnsPerMinute(static_cast<std::uint8_t>(byte)) - columnsPerMinute);
        // Strict comparison keeps the lowest byte when two are equally near.
        if (distance < bestDistance) {
            choice.byte = static_cast<std::uint8_t>(byte);
            bestDistance = distance;
        }
    }
    const double fastest = ColumnsPerMinute(255);
    // For example, a speed twice that of byte 255 gives a slowdown of 2.0; otherwise it stays 1.0.
    if (columnsPerMinute > fastest) {
        choice.slowdown = columnsPerMinute / fastest;
    }
    return choice;
}

}  // namespace melvo::community
