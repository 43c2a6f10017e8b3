// The player run as a user starts it: arguments, the song, and the bank found
// beside the program however it was started.
#include "player/player_entry.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/fixtures.hpp"

namespace melvo {
namespace {

namespace fs = std::filesystem;
using test::ProcessOptions;
using test::RunProcess;

// Each test starts the built player as a separate process, found through the directory in
// MELVO_BIN_DIR.
const std::string kPlayer = std::string(MELVO_BIN_DIR) + "/melvoplay";

// SDL_AUDIODRIVER set to "dummy" makes SDL open no real audio device, so every run can play
// without sound hardware.
ProcessOptions Quiet() {
    ProcessOptions options;
    options.environment["SDL_AUDIODRIVER"] = "dummy";
    return options;
}

// Two cases, no song and two songs; each must print the syntax line and exit with status 0 rather
// than treat the argument count as an error.
TEST(PlayerEntry, WrongArgumentCountPrintsSyntaxWithoutWaiting) {
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{kPlayer}, std::vector<std::string>{kPlayer, "a.mvs", "b.mvs"}}) {
        ProcessOptions options = Quiet();
        options.holdStandardInputOpen = true;  // a wait for a key would hang
        // While standard input stays open, a key wait never ends; the limit then ends the run with
        // timedOut true, which the next check rejects.
        options.timeout = std::chrono::seconds(10);
        const auto result = RunProcess(argv, options);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput, "Syntax: melvoplay.exe <filename>\n");
    }
}

TEST(PlayerEntry, UnusableSongIsReportedAndEndsWithStatusOne) {
    test::TempDir dir;
    // A missing file and a directory must both read as a song that cannot be opened, with the same
    // message and status 1.
    for (const fs::path& song : {dir / "missing.mvs", dir.path()}) {
        const auto result = RunProcess({kPlayer, song.string()}, Quiet());
        // Streaming the path shows which of the two cases failed.
        EXPECT_EQ(result.exitStatus, 1) << song;
        EXPECT_EQ(result.standardOutput, "Error: file not found\npress any key to quit\n");
    }
}

// A song file that exists but fails the song check gets its own message; no bank is in the
// temporary tree, so a bank lookup first would print a different error.
TEST(PlayerEntry, BadSongIsReportedBeforeTheBankIsTried) {
    test::TempDir dir;
    test::WriteFile(dir / "bad.mvs", test::BytesOf("MELV\x02"));
    const auto result = RunProcess({kPlayer, (dir / "bad.mvs").string()}, Quiet());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "Error: not a valid .mvs file\npress any key to quit\n");
}

TEST(PlayerEntry, InstrumentsDirectoryIsBesideTheProgram) {
    // The result is the given directory with "instruments/" appended; an empty directory gives a
    // path relative to the working directory.
    EXPECT_EQ(InstrumentsDirectory("/opt/melvo/"), "/opt/melvo/instruments/");
    EXPECT_EQ(InstrumentsDirectory(""), "instruments/");
}

// A tree as an installation lays it out: the player in bin/, banks in
// bin/instruments/ and share/melvo/instruments/. A bank that must not be
// used is broken, so using it would show as an error.
struct InstalledTreeCase {
    // Also the suffix of each test's name and what PrintTo prints.
    const char* name;
    // A bad bank is written in a form the loader rejects, so a case that loaded it would end with
    // an error instead of the expected output.
    std::vector<std::pair<std::string, bool>> banks;  // path in the tree, and whether it is a good bank
    // The bank name stored in the song, which the player looks up first.
    std::string songBank;
    int exitStatus;
    // Expand replaces the markers with the real directories under the run's root before comparing.
    std::string standardError;  // {B}: bin/instruments/, {S}: bin/../share/melvo/instruments/
    // Checked only for cases that expect a nonzero status; playing runs must just print no
    // "Error:".
    std::string standardOutput;
};

// Lets gtest print a failing case by its name instead of dumping its fields.
void PrintTo(const InstalledTreeCase& testCase, std::ostream* out) { *out << testCase.name; }

class InstalledTree : public ::testing::TestWithParam<InstalledTreeCase> {
protected:
    // With root "/t/melvo", "{B}default.mvi" becomes "/t/melvo/bin/instruments/default.mvi"; {S}
    // keeps "bin/.." unresolved, as the player's messages spell it.
    static std::string Expand(std::string text, const fs::path& root) {
        const std::string beside = (root / "bin" / "instruments").string() + "/";
        const std::string shared = (root / "bin" / ".." / "share" / "melvo" / "instruments").string() + "/";
        for (const auto& [mark, value] :
             {std::pair{std::string("{B}"), beside}, std::pair{std::string("{S}"), shared}}) {
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
                text.replace(at, mark.size(), value);
            }
        }
        return text;
    }

    test::TempDir dir_;
};

TEST_P(InstalledTree, FindsTheBankAndSaysSoWhenItIsNotTheSongs) {
    const InstalledTreeCase& testCase = GetParam();
    // The program finds itself by its real path, so expect that one.
    const fs::path root = fs::canonical(dir_.path()) / "melvo";
    // The player is copied into the tree so that it looks for banks beside this copy, not beside
    // the build's binary.
    fs::create_directories(root / "bin");
    fs::copy_file(kPlayer, root / "bin" / "melvoplay");
    // Each bank is written at its path under root, creating its directories first.
    for (const auto& [path, good] : testCase.banks) {
        fs::create_directories((root / path).parent_path());
        test::WriteFile(root / path,
                        good ? test::BankFileBytes({{1, 2, 3}}) : test::ByteVector{'m', 'e', 'l', 'i', 1, 0, 1});
    }
    // A song with no notes at tempo 150; only its bank name matters here.
    SongRecord song = EmptySong(150);
    song.bankName = MakeTextField(testCase.songBank);
    test::WriteFile(dir_ / "song.mvs", test::SongFileBytes(song));

    ProcessOptions options = Quiet();
    // Running from dir_, outside the tree, with a relative song name means a bank found relative
    // to the working directory would not count.
    options.workingDirectory = dir_.path();
    const auto result = RunProcess({(root / "bin" / "melvoplay").string(), "song.mvs"}, options);
    EXPECT_EQ(result.exitStatus, testCase.exitStatus);
    EXPECT_EQ(result.standardError, Expand(testCase.standardError, root));
    if (testCase.exitStatus == 0) {
        // Playing: frames may or may not have begun before the key.
        EXPECT_EQ(result.standardOutput.find("Error:"), std::string::npos) << result.standardOutput;
    } else {
        EXPECT_EQ(result.standardOutput, testCase.standardOutput);
    }
}

// What the player prints when neither the song's bank nor the default bank loads.
const char* const kNoBank = "Error: error loading file\npress any key to quit\n";

// Each case's name becomes its test's suffix, so names must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstalledTree,
    ::testing::Values(
        InstalledTreeCase{"NamedBankBesideTheProgram",
                          {{"bin/instruments/drums.mvi", true}, {"share/melvo/instruments/drums.mvi", false}},
                          "drums.mvi",
                          0,
                          "",
                          ""},
        InstalledTreeCase{"FallbackBesideTheProgramIsAnnounced",
                          {{"bin/instruments/default.mvi", true}, {"share/melvo/instruments/drums.mvi", false}},
                          "drums.mvi",
                          0,
                          "Bank \"drums.mvi\" not found in {B}; playing with {B}default.mvi.\n",
                          ""},
        InstalledTreeCase{"NamedBankOfTheInstalledTree",
                          {{"share/melvo/instruments/drums.mvi", true}, {"share/melvo/instruments/default.mvi", false}},
                          "drums.mvi",
                          0,
                          "",
                          ""},
        InstalledTreeCase{"DefaultOfTheInstalledTree",
                          {{"share/melvo/instruments/default.mvi", true}},
                          "drums.mvi",
                          0,
                          "Bank \"drums.mvi\" not found in {B} or {S}; playing with {S}default.mvi.\n",
                          ""},
        InstalledTreeCase{"PathInTheSongIsNotFollowed",
                          {{"bin/secret.mvi", false}, {"bin/instruments/default.mvi", true}},
                          "../secret.mvi",
                          0,
                          "Bank \"../secret.mvi\" is not a file name; playing with {B}default.mvi.\n",
                          ""},
        InstalledTreeCase{"NeitherFoundKeepsTheErrorAndSaysWhereItLooked",
                          {},
                          "drums.mvi",
                          1,
                          "Neither bank \"drums.mvi\" nor \"default.mvi\" found in {B} or {S}.\n",
                          kNoBank}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A copy of the player in app/ with a good default bank beside it, and a
// working directory whose own instruments/ holds a broken bank: only the
// bank beside the program may be used.
class BankBesideProgram : public ::testing::Test {
protected:
    // The song asks for drums.mvi, which exists nowhere, so each run falls back to default.mvi;
    // only app/instruments holds a good one.
    void SetUp() override {
        fs::create_directories(dir_ / "app" / "instruments");
        fs::copy_file(kPlayer, dir_ / "app" / "melvoplay");
        test::WriteFile(dir_ / "app" / "instruments" / "default.mvi", test::BankFileBytes({{1, 2, 3}}));
        fs::create_directories(dir_ / "elsewhere" / "instruments");
        test::WriteFile(dir_ / "elsewhere" / "instruments" / "default.mvi", test::BytesOf("not a bank at all"));
        SongRecord song = EmptySong(150);
        song.bankName = MakeTextField("drums.mvi");
        test::WriteFile(dir_ / "elsewhere" / "song.mvs", test::SongFileBytes(song));
    }

    // Options are taken by value with Quiet as default so callers can add to them; the working
    // directory is always set to elsewhere.
    test::ProcessResult RunFromElsewhere(const std::string& program, ProcessOptions options = Quiet()) {
        options.workingDirectory = dir_ / "elsewhere";
        return RunProcess({program, "song.mvs"}, options);
    }

    // A run that reached a good bank exits with status 0 and prints no error.
    static void ExpectBankFound(const test::ProcessResult& result) {
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput.find("Error:"), std::string::npos) << result.standardOutput;
    }

    test::TempDir dir_;
};

TEST_F(BankBesideProgram, StartedByAbsolutePath) {
    ExpectBankFound(RunFromElsewhere((dir_ / "app" / "melvoplay").string()));
}

TEST_F(BankBesideProgram, StartedByRelativePathFromAnotherDirectory) {
    // The relative path resolves against elsewhere, the working directory, not against the test's
    // own.
    ExpectBankFound(RunFromElsewhere("../app/melvoplay"));
}

TEST_F(BankBesideProgram, StartedThroughPath) {
    ProcessOptions options = Quiet();
    // Putting app first in PATH makes the shell-style lookup find this copy, while the program's
    // name in its arguments carries no directory at all.
    options.environment["PATH"] = (dir_ / "app").string() + ":" + std::getenv("PATH");
    ExpectBankFound(RunFromElsewhere("melvoplay", options));
}

TEST_F(BankBesideProgram, StartedThroughASymbolicLink) {
    fs::create_directories(dir_ / "links");
    // links/ has no instruments/, so finding the bank shows the player follows the link back to
    // app/.
    fs::create_symlink(dir_ / "app" / "melvoplay", dir_ / "links" / "mp");
    ExpectBankFound(RunFromElsewhere((dir_ / "links" / "mp").string()));
}

// A FIFO with no writer, an endless device, a directory or a dangling link
// counts as a file that cannot be opened, at once, whichever input it is.
TEST_F(BankBesideProgram, OddFilesAsInputsCannotBeOpenedAndNothingWaits) {
    const std::string program = (dir_ / "app" / "melvoplay").string();
    const fs::path instruments = dir_ / "app" / "instruments";
    // Each kind is tried as the song, as the song's bank and as the default bank; each pass
    // restores the tree so the next kind starts from the same files.
    for (const test::OddFileKind kind : test::kOddFileKinds) {
        SCOPED_TRACE(test::OddFileName(kind));
        test::MakeOddFile(dir_ / "elsewhere" / "odd.mvs", kind);
        // The options are built in place so this run uses elsewhere as its working directory.
        auto result = RunProcess({program, "odd.mvs"}, [&] {
            ProcessOptions options = Quiet();
            options.workingDirectory = dir_ / "elsewhere";
            return options;
        }());
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.standardOutput, "Error: file not found\npress any key to quit\n");
        fs::remove(dir_ / "elsewhere" / "odd.mvs");

        // The song's bank is odd: the default bank plays instead.
        test::MakeOddFile(instruments / "drums.mvi", kind);
        // With drums.mvi odd, the good default in app/instruments must still be used.
        ExpectBankFound(RunFromElsewhere(program));

        // The default bank is odd too: no bank at all.
        fs::rename(instruments / "default.mvi", dir_ / "default.mvi");
        test::MakeOddFile(instruments / "default.mvi", kind);
        result = RunFromElsewhere(program);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.standardOutput, "Error: error loading file\npress any key to quit\n");
        fs::remove(instruments / "default.mvi");
        fs::remove(instruments / "drums.mvi");
        fs::rename(dir_ / "default.mvi", instruments / "default.mvi");
    }
}

TEST_F(BankBesideProgram, BrokenBankBesideTheProgramIsReported) {
    // The only default beside the program is now broken; since the song's bank is absent, the
    // loader's own message must reach the user instead of the generic one in kNoBank.
    test::WriteFile(dir_ / "app" / "instruments" / "default.mvi", test::ByteVector{'m', 'e', 'l', 'i', 1, 0, 1});
    const auto result = RunFromElsewhere((dir_ / "app" / "melvoplay").string());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "Error: no compression supported yet\npress any key to quit\n");
}

}  // namespace
}  // namespace melvo
