// Lining a recording up with the samples that were sent, and measuring how
// well it matches and whether its beats keep their time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace melvo::test {

using SampleSpan = std::span<const std::int16_t>;

// Pearson correlation of a[i] with b[i] over the shorter length; 0 when
// either is constant.
double Correlation(SampleSpan a, SampleSpan b);

struct Alignment {
    std::size_t offset = 0;    // where `part` starts in the recording
    double correlation = 0.0;  // at that offset
};

// The offset in [first, last] (clamped to where `part` fits) at which `part`
// correlates best with the recording.
Alignment BestAlignment(SampleSpan recording, SampleSpan part, std::size_t first, std::size_t last);

// The first index whose magnitude reaches `fractionOfPeak` of the peak.
std::size_t Onset(SampleSpan samples, double fractionOfPeak);

struct Timing {
    std::size_t offset = 0;      // where the sent samples start in the recording
    std::size_t compared = 0;    // samples compared from there
    double correlation = 0.0;    // over all of them
    double driftMs = 0.0;        // how far apart the beats' own shifts lie
    std::size_t beatsTimed = 0;  // beats loud enough to be timed
};

// Finds `sent` in `recording` (by its first onset, then by correlation over
// its first second), correlates everything that follows, and times each beat
// of `samplesPerBeat` samples on its own within +/- `searchMs` of where the
// start puts it. The first `settling` samples of `sent` are left out of all
// three: a stream may lose its very start on the way.
Timing MeasureTiming(SampleSpan recording, SampleSpan sent, std::size_t samplesPerBeat, double sampleRate,
                     std::size_t settling = 0, double searchMs = 25.0);

}  // namespace melvo::test
