// The SDL2 device around the engine, on SDL's stand-in drivers: it opens and
// says what buffer it got, what reaches the "disk" device is the engine's
// playback, a driver that does not exist gives a reason, and the silent
// stand-in opens whatever the environment names.
#include "editor/audio/audio_device.hpp"

#include <gtest/gtest.h>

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
// for: the file is the sequencer's output from the beat asked for.
TEST(AudioDeviceTest, TheDiskDriverReceivesThePlayersSamples) {
    melvo::test::TempDir scratch;
    const std::string file = (scratch / "captured.raw").string();
    UseDriver("disk");
    ASSERT_EQ(setenv("SDL_DISKAUDIOFILE", file.c_str(), 1), 0);
    ASSERT_EQ(setenv("SDL_DISKAUDIODELAY", "0", 1), 0);  // as fast as it goes
    const InstrumentBank bank = NoiseBank();
    const SongRecord song = RandomSong(150, 4);
    AudioEngine engine(bank);
    ASSERT_TRUE(engine.Play(song, 6, true));  // taken by the very first buffer
    std::string reason;
    auto device = AudioDevice::Open(engine, reason);
    ASSERT_NE(device, nullptr) << reason;
    ASSERT_TRUE(WaitFor([&] { return engine.PlayingBeat() >= 20; }));
    device.reset();

    const melvo::test::ByteVector bytes = melvo::test::ReadFile(file);
    const std::size_t count = bytes.size() / 2;
    ASSERT_GE(count, 14 * static_cast<std::size_t>(SamplesPerBeat(150)));
    std::vector<std::int16_t> captured(count);
    for (std::size_t i = 0; i < count; ++i) {
        captured[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    EXPECT_EQ(FirstDifference(captured, SequencerFromBeat(song, bank, 6, count)), count);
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
