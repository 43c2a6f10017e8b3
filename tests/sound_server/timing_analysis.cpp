/*
 * Measures how a recording lines up with the samples that were sent. MeasureTiming first takes a
 * rough start from the two signals' onsets. It refines that start with BestAlignment over up to
 * one second of sent samples, searching 1024 samples either side, then correlates everything after
 * the settling samples. Each loud-enough beat is then aligned on its own near its expected place,
 * and the spread between the earliest and latest shifts becomes the drift. BestAlignment keeps
 * running window sums, so each offset costs one dot product.
 */
#include "tests/sound_server/timing_analysis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace melvo::test {
namespace {

double RootMeanSquare(SampleSpan samples) {
    double sum = 0.0;
    for (const std::int16_t s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Clamps the unsigned subtraction at 0 instead of wrapping; e.g. 3 minus 5 gives 0.
std::size_t SubtractOrZero(std::size_t a, std::size_t b) { return a > b ? a - b : 0; }

}  // namespace

double Correlation(SampleSpan a, SampleSpan b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n == 0) {
        return 0.0;
    }
    double sumA = 0.0;
    double sumB = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sumA += a[i];
        sumB += b[i];
    }
    const double meanA = sumA / static_cast<double>(n);
    const double meanB = sumB / static_cast<double>(n);
    double cross = 0.0;
    double powerA = 0.0;
    double powerB = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double da = a[i] - meanA;
        const double db = b[i] - meanB;
        cross += da * db;
        powerA += da * da;
        powerB += db * db;
    }
    if (powerA == 0.0 || powerB == 0.0) {
        return 0.0;
    }
    return cross / std::sqrt(powerA * powerB);
}

Alignment BestAlignment(SampleSpan recording, SampleSpan part, std::size_t first, std::size_t last) {
    Alignment best;
    const std::size_t n = part.size();
    if (n == 0 || n > recording.size()) {
        return best;
    }
    // Keeps the window inside the recording; e.g. a recording of 100 samples and a part of 30
    // allow offsets up to 70. An empty range then returns the default alignment, offset 0 and
    // correlation 0.
    last = std::min(last, recording.size() - n);
    if (first > last) {
        return best;
    }
    // The part centred once; each window's own sums slide along with it.
    double partSum = 0.0;
    for (const std::int16_t s : part) {
        partSum += s;
    }
    const double partMean = partSum / static_cast<double>(n);
    std::vector<double> centred(n);
    double partPower = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        centred[i] = part[i] - partMean;
        partPower += centred[i] * centred[i];
    }
    double windowSum = 0.0;
    double windowSquares = 0.0;
    for (std::size_t i = first; i < first + n; ++i) {
        windowSum += recording[i];
        windowSquares += static_cast<double>(recording[i]) * recording[i];
    }
    // No Pearson value goes below -1, so the first offset always replaces this. A later offset
    // wins only if it is strictly higher, so ties keep the earliest offset.
    best.correlation = -2.0;
    for (std::size_t offset = first; offset <= last; ++offset) {
        if (offset > first) {
            // From the second offset on, one sample leaves and one enters. This keeps windowSum
            // and windowSquares equal to the sums over recording[offset, offset+n) without summing
            // again.
            const double leaving = recording[offset - 1];
            const double entering = recording[offset + n - 1];
            windowSum += entering - leaving;
            windowSquares += entering * entering - leaving * leaving;
        }
        double cross = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // The centred part sums to zero, so the window's mean cancels and raw window samples
            // give the centred cross product.
            cross += recording[offset + i] * centred[i];
        }
        // Squares minus the squared sum over n is n times the window's variance, the same scale as
        // partPower.
        const double windowPower = windowSquares - windowSum * windowSum / static_cast<double>(n);
        const double c = windowPower > 0.0 && partPower > 0.0 ? cross / std::sqrt(windowPower * partPower) : 0.0;
        if (c > best.correlation) {
            best = {offset, c};
        }
    }
    return best;
}

std::size_t Onset(SampleSpan samples, double fractionOfPeak) {
    int peak = 0;
    for (const std::int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // The floor of 1 means an all-silent span has no onset: it returns its size, not 0.
    const double threshold = std::max(1.0, fractionOfPeak * peak);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(static_cast<int>(samples[i])) >= threshold) {
            return i;
        }
    }
    return samples.size();
}

Timing MeasureTiming(SampleSpan recording, SampleSpan sent, std::size_t samplesPerBeat, double sampleRate,
                     std::size_t settling, double searchMs) {
    constexpr double kOnsetFraction = 0.1;
    constexpr std::size_t kOnsetSearch = 1024;  // the onset found either side of it may differ by a few samples
    Timing timing;
    // e.g. a recording onset at 5200 and a sent onset at 200 put the sent start near 5000. If the
    // sent onset is the later one, the result clamps to 0.
    const std::size_t roughStart = SubtractOrZero(Onset(recording, kOnsetFraction), Onset(sent, kOnsetFraction));
    settling = std::min(settling, sent.size());
    const auto firstSecond =
        sent.subspan(settling, std::min(sent.size() - settling, static_cast<std::size_t>(sampleRate)));
    const std::size_t roughSettled = roughStart + settling;
    const Alignment settled =
        BestAlignment(recording, firstSecond, SubtractOrZero(roughSettled, kOnsetSearch), roughSettled + kOnsetSearch);
    timing.offset = SubtractOrZero(settled.offset, settling);
    timing.compared = std::min(sent.size(), SubtractOrZero(recording.size(), timing.offset));
    if (timing.compared <= settling) {
        return timing;
    }
    timing.correlation = Correlation(recording.subspan(timing.offset + settling, timing.compared - settling),
                                     sent.subspan(settling, timing.compared - settling));

    // A beat is timed when it holds enough of the song's sound to be found.
    const double loudEnough = 0.25 * RootMeanSquare(sent.first(timing.compared));
    // e.g. the default 25 ms at 32004 Hz gives 800 samples either side.
    const auto search = static_cast<std::size_t>(searchMs * sampleRate / 1000.0);
    // Each beat's shift from where the start puts it; the drift is how far
    // the beats spread, so a steady slide counts in full wherever it starts.
    std::ptrdiff_t earliest = 0;
    std::ptrdiff_t latest = 0;
    for (std::size_t beatEnd = samplesPerBeat; beatEnd <= timing.compared; beatEnd += samplesPerBeat) {
        const std::size_t beatStart = std::max(beatEnd - samplesPerBeat, settling);
        // e.g. a beat of 7068 samples with settling 4000 keeps 3068 samples, under half of 3534,
        // so it is skipped.
        if (beatStart + samplesPerBeat / 2 > beatEnd) {
            continue;  // too little of the beat is left to time it
        }
        const SampleSpan beat = sent.subspan(beatStart, beatEnd - beatStart);
        if (RootMeanSquare(beat) < loudEnough) {
            continue;
        }
        const std::size_t expected = timing.offset + beatStart;
        const Alignment found = BestAlignment(recording, beat, SubtractOrZero(expected, search), expected + search);
        const auto shift = static_cast<std::ptrdiff_t>(found.offset) - static_cast<std::ptrdiff_t>(expected);
        // The first timed beat sets both ends. A shift that is the same for every beat gives drift
        // 0.
        earliest = timing.beatsTimed == 0 ? shift : std::min(earliest, shift);
        latest = timing.beatsTimed == 0 ? shift : std::max(latest, shift);
        ++timing.beatsTimed;
    }
    // e.g. shifts from -3 to +637 samples at 32004 Hz span 640, which gives about 20.0 ms.
    timing.driftMs = static_cast<double>(latest - earliest) * 1000.0 / sampleRate;
    return timing;
}

}  // namespace melvo::test
