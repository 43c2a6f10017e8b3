// The SDL2 device around the engine, on SDL's stand-in drivers: it opens and
// says what buffer it got, what reaches the "disk" device is the engine's
// playback, a driver that does not exist gives a reason, and the silent
// stand-in opens whatever the environment names.
#include "editor/audio/audio_device.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/editor/audio/engine_fixtures.hpp"
#include "tests/support/test_support.hpp"

namespace melvo::editor::test {
namespace {

void UseDriver(const char* name) { ASSERT_EQ(setenv("SDL_AUDIODRIVER", name, 1), 0); }

// Waits until `done` holds, for at most a few seconds of a busy machine.
template <typename Condition>
bool WaitFor(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(AudioDeviceTest, OpensOnTheDummyDriverAndPlaysTheEngine) {
    UseDriver("dummy");
    const InstrumentBank bank = NoiseBank();
    AudioEngine engine(bank);
    std::string reason;
    const auto device = AudioDevice::Open(engine, reason);
    ASSERT_NE(device, nullptr) << reason;
    EXPECT_GT(device->bufferSamples(), 0);
    EXPECT_LE(device->bufferSamples(), 8192);
    std::printf("granted buffer: %d samples\n", device->bufferSamples());

    ASSERT_TRUE(engine.Play(RandomSong(150, 3), 40, true));
    EXPECT_TRUE(WaitFor([&] { return engine.PlayingBeat() >= 40; }));
}

// The disk driver writes each buffer the callback fills, in the format asked
// for: after the silence a device gives between opening and starting (whole
// buffers, none of them the engine's), the file is the sequencer's output
// from the beat asked for.
TEST(AudioDeviceTest, TheDiskDriverReceivesThePlayersSamples) {
    melvo::test::TempDir scratch;
    const std::string file = (scratch / "captured.raw").string();
    UseDriver("disk");
    ASSERT_EQ(setenv("SDL_DISKAUDIOFILE", file.c_str(), 1), 0);
    ASSERT_EQ(setenv("SDL_DISKAUDIODELAY", "0", 1), 0);  // as fast as it goes
    const InstrumentBank bank = NoiseBank();
    SongRecord song = RandomSong(150, 4);
    SetNote(song, 6, 0, 7, 0);  // sound from the first sample on
    AudioEngine engine(bank);
    ASSERT_TRUE(engine.Play(song, 6, true));  // taken by the very first buffer
    std::string reason;
    auto device = AudioDevice::Open(engine, reason);
    ASSERT_NE(device, nullptr) << reason;
    const auto granted = static_cast<std::size_t>(device->bufferSamples());
    ASSERT_TRUE(WaitFor([&] { return engine.PlayingBeat() >= 20; }));
    device.reset();

    const melvo::test::ByteVector bytes = melvo::test::ReadFile(file);
    std::vector<std::int16_t> captured(bytes.size() / 2);
    for (std::size_t i = 0; i < captured.size(); ++i) {
        captured[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    std::size_t silentBuffers = 0;
    while ((silentBuffers + 1) * granted <= captured.size() &&
           std::all_of(captured.begin() + static_cast<std::ptrdiff_t>(silentBuffers * granted),
                       captured.begin() + static_cast<std::ptrdiff_t>((silentBuffers + 1) * granted),
                       [](std::int16_t sample) { return sample == 0; })) {
        ++silentBuffers;
    }
    captured.erase(captured.begin(), captured.begin() + static_cast<std::ptrdiff_t>(silentBuffers * granted));
    const std::size_t count = captured.size();
    ASSERT_GE(count, 14 * static_cast<std::size_t>(SamplesPerBeat(150)));
    const std::vector<std::int16_t> expected = SequencerFromBeat(song, bank, 6, count);
    ASSERT_TRUE(std::any_of(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(granted),
                            [](std::int16_t sample) { return sample != 0; }));
    EXPECT_EQ(FirstDifference(captured, expected), count);
}

TEST(AudioDeviceTest, AnUnknownDriverGivesNoDeviceAndAReason) {
    UseDriver("bogus");
    const InstrumentBank bank = NoiseBank();
    AudioEngine engine(bank);
    std::string reason;
    EXPECT_EQ(AudioDevice::Open(engine, reason), nullptr);
    EXPECT_FALSE(reason.empty());
}

// Without a device the editor still plays, silently, and its beat moves on.
TEST(AudioDeviceTest, OpensSilentlyWhateverDriverTheEnvironmentNames) {
    UseDriver("bogus");
    const InstrumentBank bank = NoiseBank();
    AudioEngine engine(bank);
    std::string reason;
    const auto device = AudioDevice::OpenSilent(engine, reason);
    ASSERT_NE(device, nullptr) << reason;
    ASSERT_TRUE(engine.Play(RandomSong(150, 3), 70, true));
    EXPECT_TRUE(WaitFor([&] { return engine.PlayingBeat() >= 70; }));
}

}  // namespace
}  // namespace melvo::editor::test
