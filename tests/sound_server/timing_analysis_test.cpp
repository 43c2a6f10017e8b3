// The measures the sound-server test relies on must see the faults it is
// there to find: a late start, a gap in the middle, a clock that runs fast,
// and a recording of something else.
#include "tests/sound_server/timing_analysis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace melvo::test {
namespace {

// The same rate the sound-server test resamples its recording to.
constexpr double kRate = 32004.0;
constexpr std::size_t kBeat = 7068;  // a song at tempo byte 84
// 14 beats of 7068 samples make 98952 samples, about 3.09 s at kRate.
constexpr std::size_t kBeats = 14;

// A decaying tone of its own pitch at the start of each beat, as a song sounds.
std::vector<std::int16_t> BeatTones(unsigned seed) {
    // A fixed seed always gives the same samples for the same seed. Seed 1 is the sent signal;
    // seed 2 is a different song for SomethingElse.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> pitch(200.0, 1200.0);
    std::vector<std::int16_t> samples(kBeats * kBeat);
    for (std::size_t beat = 0; beat < kBeats; ++beat) {
        const double hz = pitch(random);
        for (std::size_t i = 0; i < kBeat; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The amplitude of 12000 decays by e^-6 per second, falling to about a quarter over
            // one 0.22 s beat, so every beat starts loud.
            const double value = 12000.0 * std::exp(-6.0 * t) * std::sin(2.0 * std::numbers::pi * hz * t);
            samples[beat * kBeat + i] = static_cast<std::int16_t>(value);
        }
    }
    return samples;
}

std::vector<std::int16_t> Silence(std::size_t count) { return std::vector<std::int16_t>(count, 0); }

std::vector<std::int16_t> Joined(std::vector<std::int16_t> a, const std::vector<std::int16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `samples` played by a clock `ratio` times too fast, by linear interpolation.
std::vector<std::int16_t> Faster(const std::vector<std::int16_t>& samples, double ratio) {
    std::vector<std::int16_t> out;
    // The loop stops while samples[i + 1] still exists. A ratio of 1.005 yields about 0.5% fewer
    // samples, so each beat arrives a little earlier than the last.
    for (double position = 0.0; position + 1.0 < static_cast<double>(samples.size()); position += ratio) {
        const auto i = static_cast<std::size_t>(position);
        const double fraction = position - static_cast<double>(i);
        out.push_back(static_cast<std::int16_t>(samples[i] * (1.0 - fraction) + samples[i + 1] * fraction));
    }
    return out;
}

struct TimingCase {
    const char* name;
    std::vector<std::int16_t> recording;
    std::size_t offset;
    double minCorrelation;
    double maxCorrelation;
    double minDriftMs;
    double maxDriftMs;
    std::size_t settling = 0;
};

// Built once; every case and test uses it as the sent signal.
const std::vector<std::int16_t> kSent = BeatTones(1);

std::vector<TimingCase> Cases() {
    // The split after beat 7 lets a silence go between the two halves.
    const std::vector<std::int16_t> early(kSent.begin(), kSent.begin() + 7 * kBeat);
    const std::vector<std::int16_t> late(kSent.begin() + 7 * kBeat, kSent.end());
    // 640 samples at 32004 Hz is 20.0 ms, so the later half shifts by 640 and the drift lands in
    // 19.9 to 20.1. In the lost-start case, 3300 silent samples followed by sent from sample 300
    // put sample 0 at 3000; settling 640 keeps the lost 300 samples out of every measure.
    return {
        {"LateStartOnly", Joined(Silence(5000), kSent), 5000, 0.999, 1.0, 0.0, 0.0},
        {"GapOfTwentyMilliseconds", Joined(Joined(Joined(Silence(3000), early), Silence(640)), late), 3000, 0.3, 0.8,
         19.9, 20.1},
        {"ClockHalfAPercentFast", Joined(Silence(2000), Faster(kSent, 1.005)), 0, 0.0, 0.95, 10.0, 25.0},
        {"StartLostButSettledAfter", Joined(Silence(3300), std::vector<std::int16_t>(kSent.begin() + 300, kSent.end())),
         3000, 0.999, 1.0, 0.0, 0.0, 640},
        {"SomethingElse", Joined(Silence(2000), BeatTones(2)), 0, -0.3, 0.3, 0.0, 50.0},
    };
}

void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

class TimingMeasures : public ::testing::TestWithParam<TimingCase> {};

TEST_P(TimingMeasures, SeeWhatTheRecordingHolds) {
    const TimingCase& c = GetParam();
    const Timing timing = MeasureTiming(c.recording, kSent, kBeat, kRate, c.settling);
    // An expected offset of 0 means it is not checked, as for the fast-clock and SomethingElse
    // cases.
    if (c.offset != 0) {
        EXPECT_EQ(timing.offset, c.offset);
    }
    EXPECT_GE(timing.correlation, c.minCorrelation);
    EXPECT_LE(timing.correlation, c.maxCorrelation);
    EXPECT_GE(timing.driftMs, c.minDriftMs);
    EXPECT_LE(timing.driftMs, c.maxDriftMs);
    EXPECT_GE(timing.beatsTimed, kBeats - 1);
}

INSTANTIATE_TEST_SUITE_P(Recordings, TimingMeasures, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TimingCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(TimingMeasures, ARecordingThatStopsEarlyIsComparedOnlyAsFarAsItGoes) {
    // Three whole beats with no lead-in: compared must stop at 21204 samples, and only those beats
    // can be timed.
    const std::vector<std::int16_t> recording(kSent.begin(), kSent.begin() + 3 * kBeat);
    const Timing timing = MeasureTiming(recording, kSent, kBeat, kRate);
    EXPECT_EQ(timing.compared, 3 * kBeat);
    EXPECT_EQ(timing.beatsTimed, 3u);
    EXPECT_GT(timing.correlation, 0.999);
}

TEST(TimingMeasures, CorrelationOfConstantSignalIsZero) {
    // A constant 7 has zero variance and an empty span has n of 0; both return 0 instead of
    // dividing.
    const std::vector<std::int16_t> flat(100, 7);
    EXPECT_EQ(Correlation(flat, kSent), 0.0);
    EXPECT_EQ(Correlation({}, kSent), 0.0);
}

}  // namespace
}  // namespace melvo::test
