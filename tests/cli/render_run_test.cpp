// melvo render run as a user runs it: the audio file holds exactly the
// sequencer's samples, in each format; the bank is found as the player finds
// it; failures leave no file and keep an old one.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "formats/byte_source.hpp"
#include "player/bank_file.hpp"
#include "player/sequencer.hpp"
#include "services/song_render.hpp"
#include "tests/cli/melvo_run.hpp"
#include "tests/services/rendered_samples.hpp"
#include "tests/support/fixtures.hpp"

namespace melvo {
namespace {

namespace fs = std::filesystem;
using test::RunMelvo;
using test::SequencerSamples;

// Sixteen slots of different lengths and shapes, so that every note and
// every pitch gives its own samples.
std::vector<std::vector<std::int16_t>> SlotSounds(int seed) {
    std::vector<std::vector<std::int16_t>> slots(16);
    for (std::size_t s = 0; s < slots.size(); ++s) {
        // Slot s has 1500 + 211s samples: 1500 for slot 0 and 4665 for slot 15.
        slots[s].resize(1500 + 211 * s);
        for (std::size_t i = 0; i < slots[s].size(); ++i) {
            // Values are taken modulo 60001 and shifted by -30000, so they stay in -30000..30000
            // and fit int16; with s = 0, i = 0 and seed 1 the value is 7919 - 30000 = -22081, and
            // each seed shifts every value.
            slots[s][i] = static_cast<std::int16_t>(
                static_cast<int>((i * (s + 3) * 37 + s * 1009 + static_cast<std::size_t>(seed) * 7919) % 60001) -
                30000);
        }
    }
    return slots;
}

SongRecord TestSong(const std::string& bankName) {
    // This song uses tempo byte 200.
    SongRecord song = EmptySong(200);
    song.title = MakeTextField("Render me");
    song.author = MakeTextField("Tester");
    song.bankName = MakeTextField(bankName);
    // Every fifth beat gets one note in voice beat % 3, with pitch 1 + beat % 13 and instrument
    // beat % 15; beat 10 gives voice 1, pitch 11 and instrument 10.
    for (std::size_t beat = 0; beat < 96; beat += 5) {
        song.notes[beat][beat % 3] =
            NoteSlot{static_cast<std::uint8_t>(1 + beat % 13), static_cast<std::uint8_t>(beat % 15)};
    }
    song.notes[95] = BeatNotes{NoteSlot{1, 9}, NoteSlot{13, 12}, NoteSlot{}};  // rings out
    return song;
}

InstrumentBank LoadedBank(const test::ByteVector& bytes) {
    const MemoryByteSource source(bytes);
    // The bytes go through the player's own bank parser, so the expected samples come from the
    // same bank melvo loads.
    BankLoadResult bank = ParseInstrumentBank(source);
    EXPECT_TRUE(std::holds_alternative<InstrumentBank>(bank));
    // On a parse failure the EXPECT above records it and an empty bank is returned, so the
    // caller's comparisons still run.
    return std::holds_alternative<InstrumentBank>(bank) ? std::get<InstrumentBank>(std::move(bank)) : InstrumentBank{};
}

// What the sequencer plays for `loops` passes, then the render core's ring-out.
std::vector<std::int16_t> Expected(const SongRecord& song, const InstrumentBank& bank, int loops) {
    return test::RenderedSamples(song, bank, loops);
}

// Each test gets a fresh directory holding bank.mvi and song.mvs, and the song names bank.mvi as
// its bank.
class RenderRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The bank bytes are kept so that the expected samples can be computed from the same bank.
        bankBytes_ = test::BankFileBytes(SlotSounds(1), "Render Pack", "Tester");
        test::WriteFile(dir_ / "bank.mvi", bankBytes_);
        test::WriteFile(dir_ / "song.mvs", test::SongFileBytes(song_));
    }

    test::TempDir dir_;
    SongRecord song_ = TestSong("bank.mvi");
    test::ByteVector bankBytes_;
};

TEST_F(RenderRun, WavHoldsTheSequencersSamplesSampleForSample) {
    const auto result = RunMelvo({"render", (dir_ / "song.mvs").string(), (dir_ / "song.wav").string(), "--bank",
                                  (dir_ / "bank.mvi").string(), "--loops", "2"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "");
    const auto audio = test::DecodeAudioFile(dir_ / "song.wav");
    ASSERT_TRUE(audio);
    // Rendered WAV is mono 16-bit PCM at 32004 samples a second.
    EXPECT_EQ(audio->sampleRate, 32004);
    EXPECT_EQ(audio->channels, 1);
    EXPECT_EQ(audio->format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    const InstrumentBank bank = LoadedBank(bankBytes_);
    // Two passes are 2 × 96 beats × samples per beat.
    const std::size_t passes = 2 * 96 * static_cast<std::size_t>(SamplesPerBeat(song_.tempo));
    ASSERT_GT(audio->samples.size(), passes);  // the last beat's notes ring out
    EXPECT_TRUE(std::equal(audio->samples.begin(), audio->samples.begin() + static_cast<std::ptrdiff_t>(passes),
                           SequencerSamples(song_, bank, passes).begin()));
    // The whole file, ring-out included, must match the reference rendering.
    EXPECT_EQ(audio->samples, Expected(song_, bank, 2));
    EXPECT_EQ(test::FileNames(dir_.path()), (std::vector<std::string>{"bank.mvi", "song.mvs", "song.wav"}));
}

TEST_F(RenderRun, FlacIsLosslessAndOggIsVorbisAtThePlayersRate) {
    const std::vector<std::int16_t> expected = Expected(song_, LoadedBank(bankBytes_), 1);
    // "SONG.FLAC" checks that the extension is matched case-insensitively.
    for (const std::string name : {"song.flac", "song.ogg", "SONG.FLAC"}) {
        const auto result = RunMelvo(
            {"render", (dir_ / "song.mvs").string(), (dir_ / name).string(), "--bank", (dir_ / "bank.mvi").string()});
        ASSERT_EQ(result.exitStatus, 0) << name << result.standardError;
        const auto audio = test::DecodeAudioFile(dir_ / name);
        ASSERT_TRUE(audio) << name;
        EXPECT_EQ(audio->sampleRate, 32004);
        EXPECT_EQ(audio->channels, 1);
        // Ogg Vorbis is lossy, so only its length is compared; FLAC must match exactly.
        if (name == "song.ogg") {
            EXPECT_EQ(audio->format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
            EXPECT_EQ(audio->samples.size(), expected.size());
        } else {
            EXPECT_EQ(audio->format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
            EXPECT_EQ(audio->samples, expected);
        }
    }
}

TEST(RenderBankSearch, FindsTheBankAsThePlayerDoes) {
    // A copy of melvo with an instruments directory of its own beside it.
    test::TempDir dir;
    fs::create_directories(dir / "bin" / "instruments");
    // melvo is copied so that its own location decides where banks are looked for.
    fs::copy_file(test::kMelvoProgram, dir / "bin" / "melvo");
    const test::ByteVector named = test::BankFileBytes(SlotSounds(2), "Named", "A");
    const test::ByteVector fallback = test::BankFileBytes(SlotSounds(3), "Default", "B");
    test::WriteFile(dir / "bin" / "instruments" / "named.mvi", named);
    test::WriteFile(dir / "bin" / "instruments" / "default.mvi", fallback);
    const std::string program = (dir / "bin" / "melvo").string();

    struct Case {
        std::string bankName;
        const test::ByteVector* bank;
    };
    // A named bank that exists is used, and a missing name or an empty name both fall back to
    // default.mvi.
    for (const Case& c : {Case{"named.mvi", &named}, Case{"missing.mvi", &fallback}, Case{"", &fallback}}) {
        const SongRecord song = TestSong(c.bankName);
        test::WriteFile(dir / "song.mvs", test::SongFileBytes(song));
        test::ProcessOptions elsewhere;
        elsewhere.workingDirectory = fs::path("/");  // the bank is beside the program, not here
        const auto result =
            test::RunProcess({program, "render", (dir / "song.mvs").string(), (dir / "out.wav").string()}, elsewhere);
        ASSERT_EQ(result.exitStatus, 0) << c.bankName << result.standardError;
        const auto audio = test::DecodeAudioFile(dir / "out.wav");
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->samples, Expected(song, LoadedBank(*c.bank), 1)) << c.bankName;
    }

    // With default.mvi removed, a missing bank has nothing to fall back to.
    fs::remove(dir / "bin" / "instruments" / "default.mvi");
    // The bank name holds an escape byte, which the error must show as \x1B.
    test::WriteFile(dir / "song.mvs", test::SongFileBytes(TestSong("missing\x1b.mvi")));
    const auto result = test::RunProcess({program, "render", (dir / "song.mvs").string(), (dir / "out.wav").string()});
    EXPECT_EQ(result.exitStatus, 1);
    // The message lists both places searched, instruments/ beside the program and
    // ../share/melvo/instruments/ relative to it, then the default.
    EXPECT_EQ(result.standardError, "melvo render: bank \"missing\\x1B.mvi\" (looked for in " +
                                        (dir / "bin" / "instruments").string() + "/ and " + (dir / "bin").string() +
                                        "/../share/melvo/instruments/, then default.mvi there): error loading file\n");
}

TEST_F(RenderRun, FailuresWriteNothingAndKeepAnOldFile) {
    test::WriteFile(dir_ / "old.wav", test::BytesOf("old contents"));
    // Uppercase "MELI" is not a valid bank magic.
    test::WriteFile(dir_ / "bad.mvi", test::BytesOf("MELI"));
    test::WriteFile(dir_ / "song.wav", test::SongFileBytes(song_));  // a song with an audio file's name
    struct Case {
        std::vector<std::string> arguments;  // after "render"
        int status;
        std::string error;
    };
    const std::string song = (dir_ / "song.mvs").string();
    const std::string old = (dir_ / "old.wav").string();
    const std::string bank = (dir_ / "bank.mvi").string();
    // File problems give status 1; an unknown extension, a missing extension and a --loops outside
    // 1..100 or not a whole number give status 2.
    const std::vector<Case> cases = {
        {{(dir_ / "missing.mvs").string(), old, "--bank", bank},
         1,
         (dir_ / "missing.mvs").string() + ": file not found"},
        {{bank, old, "--bank", bank}, 1, bank + ": not a valid .mvs file"},
        {{song, old, "--bank", (dir_ / "bad.mvi").string()},
         1,
         (dir_ / "bad.mvi").string() + ": not a valid .mvi file"},
        {{song, old, "--bank", (dir_ / "none.mvi").string()}, 1, (dir_ / "none.mvi").string() + ": file not found"},
        {{song, (dir_ / "song.mp3").string(), "--bank", bank},
         2,
         (dir_ / "song.mp3").string() + ": unknown audio file extension; expected .wav, .flac or .ogg"},
        {{song, (dir_ / "song").string(), "--bank", bank},
         2,
         (dir_ / "song").string() + ": unknown audio file extension; expected .wav, .flac or .ogg"},
        {{song, old, "--loops", "0", "--bank", bank}, 2, "--loops takes a whole number from 1 to 100, not '0'"},
        {{song, old, "--loops", "101", "--bank", bank}, 2, "--loops takes a whole number from 1 to 100, not '101'"},
        {{song, old, "--loops", "2x", "--bank", bank}, 2, "--loops takes a whole number from 1 to 100, not '2x'"},
        {{(dir_ / "song.wav").string(), (dir_ / "song.wav").string(), "--bank", bank},
         1,
         (dir_ / "song.wav").string() + ": the audio would replace its own input " + (dir_ / "song.wav").string()},
        {{song, (dir_ / "no-such-dir" / "out.wav").string(), "--bank", bank},
         1,
         (dir_ / "no-such-dir" / "out.wav").string() + ": cannot be written"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"render"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto result = RunMelvo(arguments);
        EXPECT_EQ(result.exitStatus, c.status) << c.error;
        // Only the start of standard error is checked, up to the first line.
        EXPECT_EQ(result.standardError.rfind("melvo render: " + c.error + "\n", 0), 0u) << result.standardError;
    }
    // No failed run touched the old file or the song saved under an audio name, and no extra files
    // were created.
    EXPECT_EQ(test::ReadFile(dir_ / "old.wav"), test::BytesOf("old contents"));
    EXPECT_EQ(test::ReadFile(dir_ / "song.wav"), test::SongFileBytes(song_));
    EXPECT_EQ(test::FileNames(dir_.path()),
              (std::vector<std::string>{"bad.mvi", "bank.mvi", "old.wav", "song.mvs", "song.wav"}));

    // And a good render replaces the old file whole.
    const auto result = RunMelvo({"render", song, old, "--bank", bank});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const auto audio = test::DecodeAudioFile(dir_ / "old.wav");
    ASSERT_TRUE(audio);
    // The replaced file holds one pass and its ring-out.
    EXPECT_EQ(audio->samples, Expected(song_, LoadedBank(bankBytes_), 1));
}

}  // namespace
}  // namespace melvo

namespace melvo {
namespace {

// melvoplay, captured through SDL's disk driver, and melvo render, both beside
// the same bank: the render's first pass is what the player sends to the
// sound card.
TEST(RenderAgainstPlayer, TheFirstPassIsWhatMelvoplaySendsToTheSoundCard) {
    test::TempDir dir;
    fs::create_directories(dir / "app" / "instruments");
    // Both programs sit in the same app directory, so they find the same bank in app/instruments.
    fs::copy_file(test::kMelvoProgram, dir / "app" / "melvo");
    fs::copy_file(std::string(MELVO_BIN_DIR) + "/melvoplay", dir / "app" / "melvoplay");
    test::WriteFile(dir / "app" / "instruments" / "bank.mvi", test::BankFileBytes(SlotSounds(4), "Pack", "Me"));
    const SongRecord song = TestSong("bank.mvi");  // beat 0's first sample is not zero
    test::WriteFile(dir / "song.mvs", test::SongFileBytes(song));
    // One pass is 96 beats.
    const std::size_t pass = 96 * static_cast<std::size_t>(SamplesPerBeat(song.tempo));

    const auto rendered = test::RunProcess(
        {(dir / "app" / "melvo").string(), "render", (dir / "song.mvs").string(), (dir / "song.wav").string()});
    ASSERT_EQ(rendered.exitStatus, 0) << rendered.standardError;
    const auto audio = test::DecodeAudioFile(dir / "song.wav");
    ASSERT_TRUE(audio);
    ASSERT_GT(audio->samples.size(), pass);

    test::ProcessOptions options;
    // SDL's disk audio driver writes what would go to the sound card into capture.raw.
    options.environment["SDL_AUDIODRIVER"] = "disk";
    options.environment["SDL_DISKAUDIOFILE"] = (dir / "capture.raw").string();
    options.environment["SDL_DISKAUDIODELAY"] = "2";
    options.standardOutputFile = dir / "console.txt";  // a full pipe would stall the audio thread
    test::RunningProcess player({(dir / "app" / "melvoplay").string(), (dir / "song.mvs").string()}, options);
    // The capture may open with buffers of silence while the device is paused.
    const std::uintmax_t wanted = 2 * (pass + 8 * 4096);
    // The wait gives up after 60 seconds, and the comparisons below then fail instead of the test
    // hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto CapturedBytes = [&] {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(dir / "capture.raw", error);
        return error ? 0 : size;  // not there yet
    };
    while (CapturedBytes() < wanted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The player is told to quit through its standard input and must then exit with status 0.
    player.WriteStdin("q");
    const test::ProcessResult played = player.Wait(std::chrono::seconds(10));
    EXPECT_EQ(played.exitStatus, 0) << played.standardError;

    const test::ByteVector raw = test::ReadFile(dir / "capture.raw");
    std::vector<std::int16_t> captured;
    // The capture is read as little-endian 16-bit samples, and an odd trailing byte is dropped.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        captured.push_back(static_cast<std::int16_t>(raw[i] | (raw[i + 1] << 8)));
    }
    // Leading silence is skipped by finding the first nonzero sample, which only lines up because
    // beat 0 starts with a nonzero sample.
    const auto start = std::find_if(captured.begin(), captured.end(), [](std::int16_t s) { return s != 0; });
    ASSERT_GE(captured.end() - start, static_cast<std::ptrdiff_t>(pass));
    // One full pass of the capture must equal the start of the rendered file.
    EXPECT_TRUE(std::equal(start, start + static_cast<std::ptrdiff_t>(pass), audio->samples.begin()));
}

}  // namespace
}  // namespace melvo
