// melvoedit as a user runs it: a real window on an X server of its own
// (Xvfb), real key presses (xdotool), the song saved to disk, the sound
// captured by SDL's disk driver, and a recovery copy left by a killed editor.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/view/app_icon.hpp"
#include "formats/byte_source.hpp"
#include "formats/song_record.hpp"
#include "formats/text_field.hpp"
#include "player/bank_file.hpp"
#include "player/sequencer.hpp"
#include "tests/editor/x_session.hpp"
#include "tests/support/fixtures.hpp"
#include "tests/support/test_support.hpp"

namespace melvo::editor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ByteVector;
using test::WaitFor;

// Each test gets its own scratch directory. It holds a copy of the editor at bin/melvoedit, the
// default bank built from the ramp slots in bin/instruments beside it, an empty state folder and a
// private Xvfb. Tests start the editor with StartEditor and give its window the keyboard with
// FocusWindow before typing with Keys, since keys go to the focused window.
class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        test::RequireXTools();
        // A skip or failure raised inside the helper only leaves the helper. SetUp checks for it
        // here and returns before copying files or starting Xvfb, and gtest then does not run the
        // test body.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Bank files go into bin/instruments next to the copied binary; the bank-name test writes
        // other.mvi there as well and expects the editor to find it.
        fs::create_directories(dir_ / "bin" / "instruments");
        fs::copy_file(fs::path(MELVO_BIN_DIR) / "melvoedit", editor_);
        test::WriteFile(dir_ / "bin" / "instruments" / "default.mvi", test::BankFileBytes(test::RampSlots()));
        // XDG_STATE_HOME points here, and the recovery test looks for the editor's copies under
        // state/melvo/recovery.
        fs::create_directories(dir_ / "state");
        x_ = std::make_unique<test::XSession>(dir_);
        // A fatal failure in SetUp keeps gtest from running the test body, so no test types into a
        // display that never came up.
        ASSERT_TRUE(x_->started()) << "Xvfb did not start";
        display_ = x_->display();
    }
    void TearDown() override {
        // The editor's process object is released first, then the X session, whose destructor
        // sends Xvfb SIGTERM and waits up to two seconds.
        editorProcess_.reset();
        x_.reset();
    }

    // Every setting keeps the run inside the scratch directory: the private display, state files
    // kept there, and SDL's disk driver writing the sound to `capture` instead of a sound card. It
    // also sets a one-second recovery interval, which the recovery test's 1.5 s pause relies on.
    std::map<std::string, std::string> Environment(const std::string& capture) const {
        return {{"DISPLAY", display_},       {"XDG_STATE_HOME", (dir_ / "state").string()},
                {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (dir_ / capture).string()},
                {"SDL_DISKAUDIODELAY", "2"}, {"MELVOEDIT_RECOVERY_SECONDS", "1"}};
    }

    // The song path may name a file that is not yet on disk; each test's first start does so, and
    // the file appears only after ctrl+s. Assigning here replaces any earlier process object, so
    // the tests that start twice wait for the first editor to exit beforehand.
    void StartEditor(const fs::path& song, const std::string& capture) {
        test::ProcessOptions options;
        options.environment = Environment(capture);
        options.standardOutputFile = dir_ / "editor-output.txt";
        options.workingDirectory = dir_;
        editorProcess_ =
            std::make_unique<test::RunningProcess>(std::vector<std::string>{editor_.string(), song.string()}, options);
    }

    // The editor's window, found by its title, given the keyboard.
    void FocusWindow(const std::string& title) {
        // Titles are xdotool search patterns, matched anywhere in the window name unless anchored,
        // as the saved-state check does with "^"; a missing window is recorded as a non-fatal
        // failure.
        EXPECT_FALSE(x_->FocusWindow(title).empty()) << "no window named " << title;
    }

    // The ASSERT returns only from this helper; the calling test keeps running with a fatal
    // failure recorded.
    void Keys(const std::vector<std::string>& keys) { ASSERT_TRUE(x_->Keys(keys)); }

    // The player's first `beats` beats of `song` with the bank file
    // `bankBytes`, from its first sound on.
    static std::vector<std::int16_t> PlayerFromFirstSound(const SongRecord& song, const ByteVector& bankBytes,
                                                          int beats) {
        // std::get throws std::bad_variant_access if the bytes do not parse as a bank, and gtest
        // reports that as a failure of the test.
        const auto bank = ParseInstrumentBank(MemoryByteSource(bankBytes));
        Player player(song.tempo, song, std::get<InstrumentBank>(bank));
        // Renders exactly `beats` whole beats, then drops the zeros before the first sound. The
        // capture is trimmed the same way, so the two line up no matter when playback started.
        std::vector<std::int16_t> samples(static_cast<std::size_t>(player.samplesPerBeat() * beats));
        for (std::int16_t& sample : samples) {
            sample = player.NextSample();
        }
        return test::WithoutLeadingSilence(samples);
    }

    // The capture from its first sound on, once it holds `count` samples
    // from there; fewer when it does not grow that far.
    std::vector<std::int16_t> HeardFromFirstSound(const std::string& capture, std::size_t count) const {
        // Each poll re-reads and re-trims the whole file, since SDL keeps appending to it; WaitFor
        // polls every 20 ms for up to 15 s.
        const auto heard = [&] { return test::WithoutLeadingSilence(test::CapturedSamples(dir_ / capture)); };
        EXPECT_TRUE(WaitFor([&] { return heard().size() >= count; })) << "the capture did not grow";
        std::vector<std::int16_t> samples = heard();
        // The editor plays on past `count`, so the surplus is cut; a short capture is returned as
        // it is and then fails the caller's comparison.
        samples.resize(std::min(samples.size(), count));
        return samples;
    }

    // Declared before dir_ and editor_, because members are initialised in declaration order and
    // both paths are built from its path.
    test::TempDir scratch_;
    fs::path dir_ = scratch_.path();
    fs::path editor_ = dir_ / "bin" / "melvoedit";
    std::string display_;
    std::unique_ptr<test::XSession> x_;
    std::unique_ptr<test::RunningProcess> editorProcess_;
};

NoteSlot Note(int pitch, int instrument) {
    return {static_cast<std::uint8_t>(pitch), static_cast<std::uint8_t>(instrument)};
}

TEST_F(EditorWindow, KeysMakeASongThatIsSavedAndPlayedAsThePlayerPlaysIt) {
    const fs::path song = dir_ / "tune.mvs";
    StartEditor(song, "first.raw");
    FocusWindow("tune.mvs - melvoedit");
    Keys({"c", "Return", "Right", "Up", "h", "Return", "Right", "Right", "Down", "Down", "Return", "minus", "ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return fs::exists(song); })) << "the song was not saved";
    // The keys must leave three notes in the first voice, at beats 0, 1 and 3; the expected tempo
    // is 149, while the other tests, which press no minus, expect 150.
    SongRecord expected = EmptySong(149);
    expected.notes[0][0] = Note(7, 2);
    expected.notes[1][0] = Note(8, 7);
    expected.notes[3][0] = Note(6, 7);
    // The whole file is compared with the encoding of the expected record, so a change to any
    // other field, title or bank name included, fails too.
    const SongFileImage bytes = EncodeSongFileV2(expected);
    ASSERT_EQ(test::ReadFile(song), ByteVector(bytes.begin(), bytes.end()));
    // With the "^" anchor the search matches only once the title begins with the file name, that
    // is, once no unsaved mark precedes it.
    FocusWindow("^tune.mvs - melvoedit");  // no unsaved mark any more
    Keys({"ctrl+q"});
    // has_value() is true only when the process ended within the limit, so a prompt on quit would
    // fail this.
    ASSERT_TRUE(editorProcess_->WaitForExit(10s).has_value()) << "Ctrl+Q with nothing unsaved quits at once";

    // Again, only to play it: the capture is silence, then the song.
    StartEditor(song, "play.raw");
    FocusWindow("tune.mvs - melvoedit");
    Keys({"space"});
    // Five beats, rendered by the player itself from the same record and the same ramp bank the
    // editor was given.
    const std::vector<std::int16_t> reference =
        PlayerFromFirstSound(expected, test::BankFileBytes(test::RampSlots()), 5);
    // Both sides start at their first nonzero sample, so the silence written before the space key
    // starts playback does not count.
    const std::vector<std::int16_t> heard = HeardFromFirstSound("play.raw", reference.size());
    EXPECT_EQ(heard, reference) << "the editor plays exactly what the player plays";
    Keys({"ctrl+q"});
    EXPECT_TRUE(editorProcess_->WaitForExit(10s).has_value());
}

// The bank named in the song is the bank heard, as in the player: typing
// another name in the bank field switches to that bank's file.
TEST_F(EditorWindow, ANewBankNamePlaysWithThatBank) {
    // A second bank whose every sample is the ramp's, negated and halved, so playing with the
    // default bank cannot match: slot 0's first sample −7999 becomes 3999 here.
    std::vector<std::vector<std::int16_t>> otherSlots = test::RampSlots();
    for (auto& slot : otherSlots) {
        for (std::int16_t& sample : slot) {
            sample = static_cast<std::int16_t>(-sample / 2);
        }
    }
    const ByteVector otherBytes = test::BankFileBytes(otherSlots);
    test::WriteFile(dir_ / "bin" / "instruments" / "other.mvi", otherBytes);
    const fs::path song = dir_ / "banked.mvs";
    StartEditor(song, "banked.raw");
    FocusWindow("banked.mvs - melvoedit");
    // After F4 the bank name is typed key by key, with "period" as xdotool's name for the dot; the
    // note, save and play keys follow in the same call.
    Keys({"F4", "o", "t", "h", "e", "r", "period", "m", "v", "i", "Return", "c", "Return", "ctrl+s", "space"});
    ASSERT_TRUE(WaitFor([&] { return fs::exists(song); })) << "the song was not saved";
    SongRecord expected = EmptySong(150);
    expected.bankName = MakeTextField("other.mvi");
    expected.notes[0][0] = Note(7, 2);
    const SongFileImage bytes = EncodeSongFileV2(expected);
    ASSERT_EQ(test::ReadFile(song), ByteVector(bytes.begin(), bytes.end()));

    // One beat is enough, since the first note alone tells the two banks apart.
    const std::vector<std::int16_t> reference = PlayerFromFirstSound(expected, otherBytes, 1);
    const std::vector<std::int16_t> heard = HeardFromFirstSound("banked.raw", reference.size());
    EXPECT_EQ(heard, reference) << "the song plays with the bank it names";
    Keys({"ctrl+q"});
    EXPECT_TRUE(editorProcess_->WaitForExit(10s).has_value());
}

TEST_F(EditorWindow, AKilledEditorLeavesAWholeRecoveryCopyThatTheNextStartOffers) {
    const fs::path song = dir_ / "work.mvs";
    // Two notes reach a recovery copy, then a third is added, and the editor is killed so it can
    // clean nothing up. The next start offers the copy, and the save after "y" must hold all three
    // notes and remove it.
    StartEditor(song, "a.raw");
    FocusWindow("work.mvs - melvoedit");
    Keys({"e", "Return", "Right", "Return"});
    const fs::path recovery = dir_ / "state" / "melvo" / "recovery";
    // An empty list while the editor has not yet made the recovery folder.
    const auto copies = [&] {
        std::vector<fs::path> found;
        if (fs::exists(recovery)) {
            for (const auto& entry : fs::directory_iterator(recovery)) {
                found.push_back(entry.path());
            }
        }
        return found;
    };
    // The wait ends only at exactly one file of a whole song's size, so a copy still being written
    // or a temporary beside it keeps the wait going.
    ASSERT_TRUE(WaitFor([&] { return copies().size() == 1 && fs::file_size(copies()[0]) == kSongFileSizeV2; }))
        << "no recovery copy within its interval";
    Keys({"Right", "Return"});
    // Longer than the one-second interval, so a newer copy with the third note replaces the first
    // before the kill.
    std::this_thread::sleep_for(1500ms);  // a later copy with the third note
    // SIGKILL cannot be caught, so nothing the editor does on exit runs; only what it had finished
    // writing remains.
    editorProcess_->SendSignal(SIGKILL);
    ASSERT_TRUE(editorProcess_->WaitForExit(5s).has_value());
    EXPECT_FALSE(fs::exists(song)) << "the user's file is never written by a recovery copy";
    // Together these demand a single complete copy after the kill, with no half-written copy and
    // no leftover temporary.
    ASSERT_EQ(copies().size(), 1u) << "one whole copy, no temporary file left beside it";
    ASSERT_EQ(fs::file_size(copies()[0]), kSongFileSizeV2);

    StartEditor(song, "b.raw");
    FocusWindow("work.mvs - melvoedit");
    Keys({"y", "ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return fs::exists(song); }));
    // Notes at beats 0, 1 and 2 show that the copy taken was the later one, made after the third
    // note.
    SongRecord expected = EmptySong(150);
    expected.notes[0][0] = Note(7, 4);
    expected.notes[1][0] = Note(7, 4);
    expected.notes[2][0] = Note(7, 4);
    const SongFileImage bytes = EncodeSongFileV2(expected);
    EXPECT_EQ(test::ReadFile(song), ByteVector(bytes.begin(), bytes.end()));
    // Polled, since the copy may be removed a moment after the song file appears.
    EXPECT_TRUE(WaitFor([&] { return copies().empty(); })) << "a successful save removes the copy";
    Keys({"ctrl+q"});
    EXPECT_TRUE(editorProcess_->WaitForExit(10s).has_value());
}

// The numbers of xprop's "NAME = 1, 2, ..." line; none when the window lacks
// the property ("NAME:  not found.").
std::vector<std::uint32_t> PropertyValues(const std::string& line) {
    // Splits the text after the first "=" at each comma. std::stoul skips the leading spaces and
    // stops at the trailing newline, so "NAME = 2, 3\n" gives {2, 3}; a piece that is not a number
    // makes it throw.
    std::vector<std::uint32_t> values;
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
        return values;
    }
    std::istringstream numbers(line.substr(equals + 1));
    std::string number;
    while (std::getline(numbers, number, ',')) {
        values.push_back(static_cast<std::uint32_t>(std::stoul(number)));
    }
    return values;
}

TEST_F(EditorWindow, TheWindowShowsTheEditorsOwnIcon) {
    // xprop is needed beyond the tools SetUp checked, so the same skip check as in SetUp follows.
    test::RequireTools({"xprop"});
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    StartEditor(dir_ / "icon.mvs", "icon.raw");
    const std::string window = x_->FocusWindow("icon.mvs - melvoedit");
    ASSERT_FALSE(window.empty());
    // What taskbars and window switchers read: width, height, then ARGB pixels.
    const std::vector<std::uint32_t> values = PropertyValues(x_->CardinalProperty(window, "_NET_WM_ICON"));
    // The editor must publish exactly this image at this size: the drawn icon scaled by
    // kWindowIconScale, then its width, height and pixels in order.
    const Canvas icon = ScaledUp(DrawAppIcon(), kWindowIconScale);
    std::vector<std::uint32_t> expected = {static_cast<std::uint32_t>(icon.width()),
                                           static_cast<std::uint32_t>(icon.height())};
    expected.insert(expected.end(), icon.pixels().begin(), icon.pixels().end());
    EXPECT_EQ(values, expected);
    Keys({"ctrl+q"});
    EXPECT_TRUE(editorProcess_->WaitForExit(10s).has_value());
}

}  // namespace
}  // namespace melvo::editor
