// melvoedit.exe under wine as a user runs it: wine draws its window through
// X11, so on an Xvfb of the test's own it is a real window that xdotool types
// into exactly as into the Linux editor's. The same keys must save the same
// bytes in both builds, and the sound captured by SDL's disk driver must be
// the Linux player's, sample for sample.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/byte_source.hpp"
#include "formats/song_record.hpp"
#include "player/bank_file.hpp"
#include "player/sequencer.hpp"
#include "tests/editor/x_session.hpp"
#include "tests/support/fixtures.hpp"
#include "tests/support/test_support.hpp"

namespace melvo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ByteVector;

// A wine start (its desktop process, then the program) is slow on a loaded
// machine; the Linux editor's window comes at once.
constexpr auto kWineWindowLimit = 120s;
constexpr auto kLinuxWindowLimit = 15s;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

const std::string kWindowsDir = Environment("MELVO_WINDOWS_DIR");
const std::string kWine = Environment("MELVO_WINE");

enum class Build { native, wine };

// The keys that make the song below, and that song.
const std::vector<std::string> kNoteKeys = {"c",     "Return", "Right", "Up",     "h",     "Return", "Right",
                                            "Right", "Down",   "Down",  "Return", "minus", "ctrl+s"};

SongRecord SongOfTheKeys() {
    SongRecord song = EmptySong(149);
    song.notes[0][0] = {7, 2};
    song.notes[1][0] = {8, 7};
    song.notes[3][0] = {6, 7};
    return song;
}

ByteVector Bytes(const SongRecord& song) {
    const SongFileImage image = EncodeSongFileV2(song);
    return {image.begin(), image.end()};
}

class EditorUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(kWindowsDir.empty() || kWine.empty())
            << "MELVO_WINDOWS_DIR and MELVO_WINE are set by scripts/run-windows-tests";
        test::RequireXTools();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Each build beside a bank of ramps, each run in a directory of its own.
        const ByteVector bank = test::BankFileBytes(test::RampSlots());
        for (const Build build : {Build::native, Build::wine}) {
            fs::create_directories(BinDirectory(build) / "instruments");
            test::WriteFile(BinDirectory(build) / "instruments" / "default.mvi", bank);
            fs::create_directories(RunDirectory(build));
        }
        fs::copy_file(fs::path(MELVO_BIN_DIR) / "melvoedit", BinDirectory(Build::native) / "melvoedit");
        for (const auto& entry : fs::directory_iterator(kWindowsDir)) {
            const std::string extension = entry.path().extension().string();
            if (entry.path().filename() == "melvoedit.exe" || extension == ".dll") {
                fs::copy_file(entry.path(), BinDirectory(Build::wine) / entry.path().filename());
            }
        }
        x_ = std::make_unique<test::XSession>(dir_);
        ASSERT_TRUE(x_->started()) << "Xvfb did not start";
    }

    void TearDown() override {
        editor_.reset();
        x_.reset();  // wine's desktop process ends with its X server
    }

    fs::path BinDirectory(Build build) const { return dir_ / (build == Build::native ? "linux-bin" : "windows-bin"); }
    fs::path RunDirectory(Build build) const { return dir_ / (build == Build::native ? "linux" : "windows"); }

    // Opens `song` (a name in the build's run directory), its window given
    // the keyboard; the sound goes to `capture` there.
    void StartEditor(Build build, const std::string& song, const std::string& capture) {
        test::ProcessOptions options;
        options.environment = {{"DISPLAY", x_->display()},
                               {"XDG_STATE_HOME", (dir_ / "state").string()},
                               {"SDL_AUDIODRIVER", "disk"},
                               {"SDL_DISKAUDIOFILE", capture}};
        // SDL's getenv on Windows returns one shared buffer, so that reading
        // the delay after the file name turns the file's name into the delay:
        // under wine the capture keeps its real-time pace.
        if (build == Build::native) {
            options.environment["SDL_DISKAUDIODELAY"] = "2";
        }
        options.standardOutputFile = dir_ / "editor-output.txt";
        options.workingDirectory = RunDirectory(build);
        const std::vector<std::string> command =
            build == Build::native
                ? std::vector<std::string>{(BinDirectory(build) / "melvoedit").string(), song}
                : std::vector<std::string>{kWine, (BinDirectory(build) / "melvoedit.exe").string(), song};
        editor_ = std::make_unique<test::RunningProcess>(command, options);
        const auto limit = build == Build::native ? kLinuxWindowLimit : kWineWindowLimit;
        const std::string window = x_->FocusWindow(TitlePattern(song + " - melvoedit"), limit);
        ASSERT_FALSE(window.empty()) << "no window for " << song;
        EXPECT_EQ(x_->WindowTitle(window), song + " - melvoedit");
    }

    // xdotool matches a title in the legacy encoding X gives it, not in
    // UTF-8: a name outside ASCII is matched by what surrounds it, and the
    // whole title is compared in UTF-8 afterwards.
    static std::string TitlePattern(const std::string& title) {
        std::string pattern;
        for (const char c : title) {
            if (static_cast<unsigned char>(c) < 0x80) {
                pattern += c;
            } else if (pattern.size() < 2 || pattern.substr(pattern.size() - 2) != ".*") {
                pattern += ".*";
            }
        }
        return pattern;
    }

    void QuitEditor() {
        ASSERT_TRUE(x_->Keys({"ctrl+q"}));
        EXPECT_TRUE(editor_->WaitForExit(30s).has_value()) << "Ctrl+Q with nothing unsaved quits at once";
    }

    // The bytes the build's editor saves in `name` after the keys.
    ByteVector SavedByTheKeys(Build build, const std::string& name = "tune.mvs") {
        StartEditor(build, name, "keys.raw");
        if (HasFatalFailure()) {
            return {};
        }
        EXPECT_TRUE(x_->Keys(kNoteKeys));
        const fs::path song = RunDirectory(build) / name;
        EXPECT_TRUE(test::WaitFor([&] { return fs::exists(song) && fs::file_size(song) == kSongFileSizeV2; }, 30s))
            << "the song was not saved";
        QuitEditor();
        return fs::exists(song) ? test::ReadFile(song) : ByteVector{};
    }

    test::TempDir scratch_;
    fs::path dir_ = scratch_.path();
    std::unique_ptr<test::XSession> x_;
    std::unique_ptr<test::RunningProcess> editor_;
};

TEST_F(EditorUnderWine, TheSameKeysSaveTheSameSongAsTheLinuxEditor) {
    const ByteVector native = SavedByTheKeys(Build::native);
    ASSERT_FALSE(HasFailure());
    const ByteVector underWine = SavedByTheKeys(Build::wine);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(underWine, native);
    EXPECT_EQ(underWine, Bytes(SongOfTheKeys())) << "and both saved the notes the keys placed";
}

// A song named in Japanese: the name reaches the window's title and the
// song is saved under it.
TEST_F(EditorUnderWine, SavesASongNamedInJapanese) {
    const ByteVector underWine = SavedByTheKeys(Build::wine, "ドレミ.mvs");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(underWine, Bytes(SongOfTheKeys()));
}

TEST_F(EditorUnderWine, PlaysExactlyWhatTheLinuxPlayerPlays) {
    const SongRecord song = SongOfTheKeys();
    test::WriteFile(RunDirectory(Build::wine) / "tune.mvs", Bytes(song));
    StartEditor(Build::wine, "tune.mvs", "play.raw");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(x_->Keys({"space"}));

    const ByteVector bankBytes = test::BankFileBytes(test::RampSlots());
    const auto bank = ParseInstrumentBank(MemoryByteSource(bankBytes));
    Player player(song.tempo, song, std::get<InstrumentBank>(bank));
    std::vector<std::int16_t> reference(static_cast<std::size_t>(player.samplesPerBeat()) * 5);
    for (std::int16_t& sample : reference) {
        sample = player.NextSample();
    }
    reference = test::WithoutLeadingSilence(reference);
    const fs::path capture = RunDirectory(Build::wine) / "play.raw";
    // The capture is silence until the key, then the song.
    ASSERT_TRUE(test::WaitFor(
        [&] { return test::WithoutLeadingSilence(test::CapturedSamples(capture)).size() >= reference.size(); }, 60s))
        << "the capture did not grow";
    std::vector<std::int16_t> heard = test::WithoutLeadingSilence(test::CapturedSamples(capture));
    heard.resize(reference.size());
    EXPECT_EQ(heard, reference);
    QuitEditor();
}

}  // namespace
}  // namespace melvo
