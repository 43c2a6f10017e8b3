// melvo rip, inject and info on save states, run as a user runs them: every
// kind of state from a file whose name says nothing of it, bad states
// refused with one line and nothing written, --out leaving the state alone.
#include <gtest/gtest.h>

#include "player/song_file.hpp"
#include "states/save_state.hpp"
#include "states/zlib_streams.hpp"
#include "tests/cli/melvo_run.hpp"
#include "tests/states/state_fixtures.hpp"
#include "tests/support/fixtures.hpp"
#include "tests/support/skips.hpp"

namespace melvo {
namespace {

namespace fs = std::filesystem;
using test::ByteVector;
using test::RunMelvo;

// The song that every inject here writes: tempo byte 0x3C (60), all three slots of beat 0 filled,
// and slot 2 of beat 90. Ripping an injected state is compared with its notes and tempo, so it
// must differ from what the state already holds for the check to mean anything.
SongRecord Tune() {
    SongRecord song = EmptySong(0x3C);
    song.notes[0] = BeatNotes{NoteSlot{2, 1}, NoteSlot{6, 7}, NoteSlot{12, 13}};
    song.notes[90][2] = NoteSlot{4, 11};
    return song;
}

// On a file that does not load, this records a non-fatal failure and returns a default record, so
// the test's later expectations still run and report their own mismatches instead of stopping
// here.
SongRecord LoadedSong(const fs::path& path) {
    const SongLoadResult song = TryLoadSongFile(path.string());
    if (!std::holds_alternative<SongRecord>(song)) {
        ADD_FAILURE() << path << " does not load";
        return {};
    }
    return std::get<SongRecord>(song);
}

// Each parameter builds one emulator's kind of state from the same Mario Paint WRAM, and each
// instance gets its own temporary folder, so the file names below never clash between kinds.
class StateRuns : public ::testing::TestWithParam<test::StateKindCase> {
protected:
    test::TempDir dir_;
};

TEST_P(StateRuns, InfoRipAndInjectThroughTheProgram) {
    const ByteVector state = GetParam().build(test::MarioPaintWram());
    // The state is named "slot", with no extension, so info, rip and inject can tell the kind only
    // from the bytes.
    const fs::path statePath = dir_ / "slot";
    test::WriteFile(statePath, state);

    const auto info = RunMelvo({"info", statePath.string()});
    ASSERT_EQ(info.exitStatus, 0) << info.standardError;
    // rfind with start position 0 matches only at offset 0, which makes this a starts-with check
    // on the first line of the info output.
    EXPECT_EQ(info.standardOutput.rfind(statePath.string() + ": Mario Paint save state\n", 0), 0u);
    // The emulator and stored-form lines are looked up together with the newlines around them, so
    // a value that only begins with the expected text does not pass.
    EXPECT_NE(info.standardOutput.find("\n  Emulator:          " + GetParam().emulator + "\n"), std::string::npos);
    EXPECT_NE(info.standardOutput.find("\n  Stored:            " + GetParam().form + "\n"), std::string::npos);
    EXPECT_NE(info.standardOutput.find("  Tempo byte:        100\n"), std::string::npos);
    EXPECT_NE(info.standardOutput.find("  Notes:             2\n"), std::string::npos);

    // The title, author and bank options must land in the ripped song's fields, which FieldText
    // reads back below.
    const auto rip = RunMelvo({"rip", statePath.string(), (dir_ / "out.mvs").string(), "--title", "Tune", "--author",
                               "Me", "--bank", "drums.mvi"});
    ASSERT_EQ(rip.exitStatus, 0) << rip.standardError;
    const SongRecord ripped = LoadedSong(dir_ / "out.mvs");
    EXPECT_EQ(ripped.notes, test::GameNotesRipped());
    EXPECT_EQ(ripped.tempo, test::kGameTempo);
    EXPECT_EQ(FieldText(ripped.title), "Tune");
    EXPECT_EQ(FieldText(ripped.author), "Me");
    EXPECT_EQ(FieldText(ripped.bankName), "drums.mvi");

    test::WriteFile(dir_ / "tune.mvs", test::SongFileBytes(Tune()));
    // With --out the result goes to a new file "new", and the next check requires the original
    // state to keep every byte.
    const auto toCopy =
        RunMelvo({"inject", (dir_ / "tune.mvs").string(), statePath.string(), "--out", (dir_ / "new").string()});
    ASSERT_EQ(toCopy.exitStatus, 0) << toCopy.standardError;
    EXPECT_EQ(test::ReadFile(statePath), state);
    // Ripping the copy must give back Tune's notes and tempo, which shows that inject wrote the
    // song and not just the original state.
    ASSERT_EQ(RunMelvo({"rip", (dir_ / "new").string(), (dir_ / "back.mvs").string()}).exitStatus, 0);
    EXPECT_EQ(LoadedSong(dir_ / "back.mvs").notes, Tune().notes);
    EXPECT_EQ(LoadedSong(dir_ / "back.mvs").tempo, Tune().tempo);

    // Without --out the state is rewritten where it is, and it must end up byte for byte equal to
    // the --out copy made from the same song and state.
    const auto inPlace = RunMelvo({"inject", (dir_ / "tune.mvs").string(), statePath.string()});
    ASSERT_EQ(inPlace.exitStatus, 0) << inPlace.standardError;
    EXPECT_EQ(test::ReadFile(statePath), test::ReadFile(dir_ / "new"));
    // Exactly these five names must remain, so neither command may leave a temporary or backup
    // file in the folder.
    EXPECT_EQ(test::FileNames(dir_.path()),
              (std::vector<std::string>{"back.mvs", "new", "out.mvs", "slot", "tune.mvs"}));
}

// Each kind's name becomes the test name, so every name must be unique and usable as a gtest
// parameter name.
INSTANTIATE_TEST_SUITE_P(Fixtures, StateRuns, ::testing::ValuesIn(test::EveryStateKind()),
                         [](const auto& testInfo) { return testInfo.param.name; });

// A bad state: one line naming the file and the reason, exit status 1, and
// no file written or changed.
TEST(StateRunErrors, BadStatesGetOneLineAndNothingIsWritten) {
    struct Case {
        std::string name;
        ByteVector state;
        std::string reason;
    };
    // The gzip-wrapped Snes9x state is kept so the "cut" case can use only the first half of its
    // bytes.
    const ByteVector snes9x = test::Gzip(test::Snes9xStream(test::MarioPaintWram()));
    for (const Case& c : {
             Case{"text", test::BytesOf("hello"), "not a save state of ZSNES, Snes9x, RetroArch, Mesen or bsnes"},
             Case{"cut", ByteVector(snes9x.begin(), snes9x.begin() + static_cast<std::ptrdiff_t>(snes9x.size() / 2)),
                  "the save state ends early (cut short?)"},
             Case{"bomb", test::Gzip(ByteVector(states::kMaxDecodedSize + 10, 0)),
                  "the save state is over 64 MiB when decoded"},
             Case{"other", test::ZsnesState(test::MarioPaintWram({}, 0, false)),
                  "the save state is not of Mario Paint"},
             Case{"twice", test::HiganSerializer([] {
                      // The lambda appends a copy of the first 0xC34 bytes of the WRAM to its end,
                      // so the music data appears twice and the reader cannot choose one place.
                      ByteVector wram = test::MarioPaintWram();
                      const ByteVector again(wram.begin(), wram.begin() + 0xC34);
                      wram.insert(wram.end(), again.begin(), again.end());
                      return wram;
                  }()),
                  "Mario Paint music data found in more than one place of the save state"},
         }) {
        // Each failure is labelled with the case name, since every case runs the same checks.
        SCOPED_TRACE(c.name);
        // A new folder for each case, so files written by one case cannot hide a stray file from
        // another.
        test::TempDir dir;
        const std::string state = (dir / "state").string();
        test::WriteFile(state, c.state);
        test::WriteFile(dir / "tune.mvs", test::SongFileBytes(Tune()));

        // Rip and both forms of inject must exit with 1. For rip and in-place inject, the error
        // must be exactly one line: the command, the path and the reason.
        const auto rip = RunMelvo({"rip", state, (dir / "out.mvs").string()});
        EXPECT_EQ(rip.exitStatus, 1);
        EXPECT_EQ(rip.standardError, "melvo rip: " + state + ": " + c.reason + "\n");
        const auto inject = RunMelvo({"inject", (dir / "tune.mvs").string(), state});
        EXPECT_EQ(inject.exitStatus, 1);
        EXPECT_EQ(inject.standardError, "melvo inject: " + state + ": " + c.reason + "\n");
        const auto copy = RunMelvo({"inject", (dir / "tune.mvs").string(), state, "--out", (dir / "new").string()});
        EXPECT_EQ(copy.exitStatus, 1);
        const auto info = RunMelvo({"info", state});
        EXPECT_EQ(info.exitStatus, 1);
        // After all four runs, the state must keep its bytes, and only the two files written by
        // the test may exist: no out.mvs and no "new".
        EXPECT_EQ(test::ReadFile(state), c.state);
        EXPECT_EQ(test::FileNames(dir.path()), (std::vector<std::string>{"state", "tune.mvs"}));
    }
}

TEST(StateRunErrors, CommandLinesAndFilesThatCannotBeUsed) {
    test::TempDir dir;
    // Unlike "slot" above, this state file has an extension, ".zst".
    const std::string state = (dir / "state.zst").string();
    const ByteVector zsnes = test::ZsnesState(test::MarioPaintWram());
    test::WriteFile(state, zsnes);
    // The string is built with an explicit length of 7, because the embedded zero bytes would end
    // a string made from the literal alone.
    test::WriteFile(dir / "bad.mvs", test::BytesOf(std::string("melv\x03\x00\x00", 7)));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string error;
    };
    for (const Case& c : {
             // Wrong argument counts exit with 2, while problems with a named file exit with 1.
             // Rip is refused when the output path equals the state it reads.
             Case{{"rip", state}, 2, "melvo rip: expected a save state and the song file to write\n"},
             Case{{"inject", state}, 2, "melvo inject: expected a song file and a save state\n"},
             Case{{"rip", state, state},
                  1,
                  "melvo rip: " + state + ": the song would replace the save state it comes from\n"},
             Case{{"rip", (dir / "none").string(), (dir / "x.mvs").string()},
                  1,
                  "melvo rip: " + (dir / "none").string() + ": file not found\n"},
             Case{{"inject", (dir / "bad.mvs").string(), state},
                  1,
                  "melvo inject: " + (dir / "bad.mvs").string() +
                      ": too new version of the format, this version only suports fileformat v2 max\n"},
             Case{{"inject", (dir / "none.mvs").string(), state},
                  1,
                  "melvo inject: " + (dir / "none.mvs").string() + ": file not found\n"},
         }) {
        // Only the start of standard error is compared, so text after the expected message is
        // allowed. After every case the ZSNES state must still hold its original bytes.
        const auto result = RunMelvo(c.arguments);
        EXPECT_EQ(result.exitStatus, c.status) << c.arguments[0];
        EXPECT_EQ(result.standardError.substr(0, c.error.size()), c.error);
        EXPECT_EQ(test::ReadFile(state), zsnes);
    }
}

// A ZSNES state is patched in place: the file keeps everything but the
// 581 bytes, and its length.
TEST(StateRunZsnes, InjectPatchesInPlace) {
    test::TempDir dir;
    ByteVector zsnes = test::ZsnesState(test::MarioPaintWram());
    // 7168 bytes of 0x42 are appended after the state. Inject must keep them and keep the file's
    // length.
    zsnes.resize(zsnes.size() + 7168, 0x42);  // a thumbnail at the end
    test::WriteFile(dir / "mario.zs3", zsnes);
    test::WriteFile(dir / "tune.mvs", test::SongFileBytes(Tune()));
    ASSERT_EQ(RunMelvo({"inject", (dir / "tune.mvs").string(), (dir / "mario.zs3").string()}).exitStatus, 0);
    const ByteVector after = test::ReadFile(dir / "mario.zs3");
    ASSERT_EQ(after.size(), zsnes.size());
    std::array<std::uint8_t, kNoteBlockSize> notes{};
    EncodeNoteBlock(Tune().notes, notes);
    ByteVector expected = zsnes;
    // The expected file is built by hand. The encoded note block goes at offset 5623 and the tempo
    // byte at 6203.
    std::copy(notes.begin(), notes.end(), expected.begin() + 5623);
    expected[6203] = Tune().tempo;
    // The 32-bit little-endian value at 6205 comes from the tempo byte. For Tune's tempo 60, (60 +
    // 14) × 0x323819 = 74 × 3291161 = 243545914. The 14u keeps the arithmetic unsigned.
    WriteU32le(expected, 6205, (Tune().tempo + 14u) * 0x323819u);
    EXPECT_EQ(after, expected);
}

TEST(StateRunCorpus, TheRealSnes9xStateRipsEmptyAndInjectsAsGzip) {
    // Skips when the corpus folder is absent.
    MELVO_REQUIRE_CORPUS();
    const fs::path real = test::CorpusStates() / "snes9x153.000";
    ASSERT_TRUE(fs::is_regular_file(real)) << real << " is not in the corpus";
    test::TempDir dir;
    test::WriteFile(dir / "tune.mvs", test::SongFileBytes(Tune()));
    // The real state holds an empty song, so rip must give EmptySong's notes and tempo byte 80.
    ASSERT_EQ(RunMelvo({"rip", real.string(), (dir / "empty.mvs").string()}).exitStatus, 0);
    EXPECT_EQ(LoadedSong(dir / "empty.mvs").notes, EmptySong(0).notes);
    EXPECT_EQ(LoadedSong(dir / "empty.mvs").tempo, 80);

    // The output name has a space and no state extension of its own; it is still written as gzip.
    const auto inject =
        RunMelvo({"inject", (dir / "tune.mvs").string(), real.string(), "--out", (dir / "Mario Paint.000").string()});
    ASSERT_EQ(inject.exitStatus, 0) << inject.standardError;
    const ByteVector written = test::ReadFile(dir / "Mario Paint.000");
    // Inflating the written file as gzip must succeed, which shows inject kept the gzip wrapper of
    // the source state.
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(
        states::InflateBounded(written, states::StreamWrapper::Gzip)));
    ASSERT_EQ(RunMelvo({"rip", (dir / "Mario Paint.000").string(), (dir / "back.mvs").string()}).exitStatus, 0);
    EXPECT_EQ(LoadedSong(dir / "back.mvs").notes, Tune().notes);
    // Info must report the snapshot version and the gzip form on consecutive lines.
    const auto info = RunMelvo({"info", (dir / "Mario Paint.000").string()});
    EXPECT_NE(
        info.standardOutput.find("  Version:           snapshot version 7, Snes9x 1.53\n  Stored:            gzip\n"),
        std::string::npos);
}

}  // namespace
}  // namespace melvo
