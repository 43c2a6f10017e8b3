// melvoplay through a real sound server, as on a desktop: a PulseAudio
// server of the test's own with a null sink, the player on SDL's pulse
// driver, and the sink's monitor recorded with parec. The recording, brought
// back to 32004 Hz with sox, must be the song as the sequencer makes it, with
// every beat on time.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <variant>

#include "player/bank_file.hpp"
#include "player/sequencer.hpp"
#include "player/song_file.hpp"
#include "tests/sound_server/pulse_server.hpp"
#include "tests/sound_server/timing_analysis.hpp"
#include "tests/support/skips.hpp"
#include "tests/support/test_support.hpp"

namespace melvo {
namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::seconds;
using Milliseconds = std::chrono::milliseconds;
using test::ProcessOptions;
using test::RunningProcess;

const std::string kPlayer = std::string(MELVO_BIN_DIR) + "/melvoplay";
const std::string kSong = std::string(MELVO_SOURCE_DIR) + "/examples/melvo-march.mvs";
constexpr auto kPlayingTime = Seconds(5);
// Compared: what the song sounds in its first four seconds. The player starts
// sounding well within the one second left, and the recording after the key
// holds silence.
constexpr int kComparedSeconds = 4;
constexpr double kMinCorrelation = 0.95;
constexpr double kMaxDriftMs = 10.0;
// A sink's monitor misses the first few milliseconds of a stream that starts
// on a running sink (about 9 ms here: those samples are silent in the
// recording while all that follows is on time), so the song's first 20 ms are
// not compared.
constexpr std::size_t kStreamStartSamples = kOutputRate / 50;

// Where PulseAudio cannot start the test is skipped, except where the test
// command asks for it to run (CI), which must not pass on nothing.
void SkipOrFail(const std::string& why) {
    MELVO_SKIP_OR_FAIL("PulseAudio cannot run here, so melvoplay is not tried through it: " + why);
}

std::vector<std::int16_t> ReadSamples(const fs::path& path) {
    const test::ByteVector bytes = test::ReadFile(path);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return samples;
}

// Waits until `path` holds at least `bytes` bytes, or `limit` passes.
bool WaitForBytes(const fs::path& path, std::uintmax_t bytes, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::error_code ignored;
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(path) && fs::file_size(path, ignored) >= bytes) {
            return true;
        }
        std::this_thread::sleep_for(Milliseconds(20));
    }
    return false;
}

TEST(SoundServer, MelvoplayThroughPulseAudioSoundsAsTheSequencerPlaysOnTime) {
    if (const auto missing = test::MissingProgram({"pulseaudio", "pactl", "parec", "sox"})) {
        SkipOrFail(*missing + " is not installed (Debian packages pulseaudio, pulseaudio-utils, sox)");
        return;
    }
    test::TempDir dir;
    std::string whyNot;
    const auto server = test::PulseServer::Start(dir.path(), whyNot);
    if (!server) {
        SkipOrFail(whyNot);
        return;
    }

    // The monitor plays silence while nothing plays, so recording starts first.
    const fs::path recorded = dir / "monitor.raw";
    ProcessOptions recorderOptions;
    recorderOptions.standardOutputFile = recorded;
    RunningProcess recorder({"parec", "-s", server->address(), "-d", server->monitorSource(), "--raw", "--format=s16le",
                             "--channels=1", "--rate=" + std::to_string(server->kSinkRate), "--latency-msec=20"},
                            recorderOptions);
    constexpr std::uintmax_t kTenthOfASecond = 2 * test::PulseServer::kSinkRate / 10;
    ASSERT_TRUE(WaitForBytes(recorded, kTenthOfASecond, Seconds(5))) << "parec records nothing\n" << server->Log();

    ProcessOptions playerOptions;
    playerOptions.environment = {{"SDL_AUDIODRIVER", "pulse"}, {"PULSE_SERVER", server->address()}};
    playerOptions.standardOutputFile = dir / "frames.txt";
    RunningProcess player({kPlayer, kSong}, playerOptions);
    std::this_thread::sleep_for(kPlayingTime);
    player.WriteStdin("q");
    const test::ProcessResult played = player.Wait(Seconds(5));
    std::this_thread::sleep_for(Milliseconds(300));  // what the sink still holds reaches the monitor
    recorder.Stop(SIGINT, Seconds(2));

    ASSERT_EQ(played.exitStatus, 0) << played.standardError;
    EXPECT_EQ(played.standardError.find("no audio device"), std::string::npos) << played.standardError;
    const test::ByteVector frames = test::ReadFile(dir / "frames.txt");
    EXPECT_NE(std::string(frames.begin(), frames.end()).find("Samplebank: Melvo default sounds by Melvo"),
              std::string::npos);

    const fs::path resampled = dir / "monitor-32004.raw";
    const std::vector<std::string> raw16 = {"-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1", "-r"};
    std::vector<std::string> sox = {"sox"};
    sox.insert(sox.end(), raw16.begin(), raw16.end());
    sox.insert(sox.end(), {std::to_string(server->kSinkRate), recorded.string()});
    sox.insert(sox.end(), raw16.begin(), raw16.end());
    sox.insert(sox.end(), {std::to_string(kOutputRate), resampled.string()});
    const test::ProcessResult converted = test::RunProcess(sox);
    ASSERT_EQ(converted.exitStatus, 0) << converted.standardError;

    // What the player's sequencer makes of the song and its bank, from the start.
    const SongLoadResult song = TryLoadSongFile(kSong);
    ASSERT_TRUE(std::holds_alternative<SongRecord>(song));
    const SongRecord& record = std::get<SongRecord>(song);
    const BankLoadResult bank = TryLoadInstrumentBank(std::string(MELVO_BIN_DIR) + "/instruments/", "default.mvi");
    ASSERT_TRUE(std::holds_alternative<InstrumentBank>(bank));
    Player sequencer(record.tempo, record, std::get<InstrumentBank>(bank));
    std::vector<std::int16_t> sent(static_cast<std::size_t>(kOutputRate) * kComparedSeconds);
    for (std::int16_t& sample : sent) {
        sample = sequencer.NextSample();
    }

    const std::vector<std::int16_t> heard = ReadSamples(resampled);
    const test::Timing timing = test::MeasureTiming(heard, sent, static_cast<std::size_t>(SamplesPerBeat(record.tempo)),
                                                    kOutputRate, kStreamStartSamples);
    const double comparedSeconds = static_cast<double>(timing.compared) / kOutputRate;
    std::cout << "sound server: " << comparedSeconds << " s of the song compared from sample " << timing.offset
              << " of the recording, correlation " << timing.correlation << ", drift " << timing.driftMs << " ms over "
              << timing.beatsTimed << " beats\n";
    RecordProperty("correlation", std::to_string(timing.correlation));
    RecordProperty("drift_ms", std::to_string(timing.driftMs));
    EXPECT_EQ(timing.compared, sent.size()) << "the recording ends before the song's first seconds";
    EXPECT_GE(timing.beatsTimed, 10u);
    EXPECT_GE(timing.correlation, kMinCorrelation);
    EXPECT_LT(timing.driftMs, kMaxDriftMs);
}

}  // namespace
}  // namespace melvo
