// melvo import run as a user runs it on the community formats: the song
// files on disk, the summary, --part and --split, arrangements beside their
// songs, and broken files or misused options that write nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "player/song_file.hpp"
#include "tests/support/test_support.hpp"

namespace melvo {
namespace {

namespace fs = std::filesystem;

// MELVO_BIN_DIR is a macro naming the directory of the built binary, so the tests run the real
// melvo program.
const std::string kMelvo = std::string(MELVO_BIN_DIR) + "/melvo";

// Melvo puts the binary path first as argv[0] and runs it through test::RunProcess, which returns
// the exit status and both output streams.
test::ProcessResult Melvo(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {kMelvo};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test::RunProcess(argv);
}

// A parse failure is recorded as a non-fatal failure and a default SongRecord is returned, so
// later checks fail instead of reading a missing alternative.
SongRecord ReadSong(const fs::path& path) {
    const auto parsed = ParseSongFile(test::ReadFile(path));
    EXPECT_TRUE(std::holds_alternative<SongRecord>(parsed)) << path;
    return std::holds_alternative<SongRecord>(parsed) ? std::get<SongRecord>(parsed) : SongRecord{};
}

// Counts the directory's direct entries only, without recursing; the broken-file test uses it to
// show that no file was added.
std::size_t FileCount(const fs::path& directory) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
}

// Bar 1 and bar 30 (column 116, in the second stretch) of a 4/4 song.
const std::string kSmpSong =
    "TEMPO: 400.000000, EXT: 0, TIME: 4/4, SOUNDSET: \r\n"
    "1:0,MARIO B2,YOSHI G4,COIN C3,VOL: 96\r\n"
    "1:2,STAR C3#,VOL: 127\r\n"
    "30:0,HEART D3,VOL: 127\r\n";

// Of the five notes, COIN is dropped for its instrument and the bar 30 note for lying past beat 95
// in the second stretch, leaving 3 placed; the STAR sharp is played natural; and the two-stretch
// hint closes the summary.
TEST(CommunityImportRun, WritesTheSongAndPrintsTheSummary) {
    test::TempDir dir;
    test::WriteTextFile(dir / "Tune.txt", kSmpSong);
    const auto result = Melvo({"import", (dir / "Tune.txt").string(), (dir / "tune.mvs").string()});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.standardOutput,
              "read a Super Mario Paint song: 2 stretches of 96 beats\n"
              "placed 3 notes (tempo byte 124 for 400 columns a minute)\n"
              "dropped 0 before the start, 1 after beat 95, 0 beyond three in a beat, 0 off the staff, 0 sharps or "
              "flats, 1 on instruments Mario Paint lacks (COIN 1), 0 mute notes\n"
              "lost 1 sharps and flats (played natural), the volume of 2 notes, 0 tempo changes\n"
              "the song holds 2 stretches of 96 beats: --part N takes another, --split takes them all\n");
    // The title comes from the input file's stem "Tune"; column 0 holds two notes and the "1:2"
    // note lands in column 2.
    const SongRecord song = ReadSong(dir / "tune.mvs");
    EXPECT_EQ(FieldText(song.title), "Tune");
    EXPECT_EQ(song.tempo, 124);
    EXPECT_EQ(song.notes[0][0], (NoteSlot{1, 0}));
    EXPECT_EQ(song.notes[0][1], (NoteSlot{13, 2}));
    EXPECT_EQ(song.notes[2][0], (NoteSlot{2, 3}));
}

TEST(CommunityImportRun, TakesAPartOrSplitsEveryStretch) {
    test::TempDir dir;
    test::WriteTextFile(dir / "Tune.txt", kSmpSong);
    // --part 2 takes the second 96-beat stretch, so the bar 30 note at column 116 lands at column
    // 116 - 96 = 20, while --title and --tempo override the title and tempo byte taken from the
    // song.
    const auto part = Melvo({"import", (dir / "Tune.txt").string(), (dir / "two.mvs").string(), "--part", "2",
                             "--transpose=-1", "--title", "Second", "--tempo", "40"});
    ASSERT_EQ(part.exitStatus, 0) << part.standardError;
    const SongRecord second = ReadSong(dir / "two.mvs");
    // With --transpose=-1 this note reads NoteSlot{2, 14}, against NoteSlot{3, 14} in the
    // untransposed all-2.mvs below.
    EXPECT_EQ(second.notes[116 - 96][0], (NoteSlot{2, 14}));
    EXPECT_EQ(FieldText(second.title), "Second");
    EXPECT_EQ(second.tempo, 40);

    // --split writes one file per stretch, named by adding -1 and -2 to the output stem, and lists
    // them after "wrote"; the plain output name itself is never written.
    const auto split = Melvo({"import", (dir / "Tune.txt").string(), (dir / "all.mvs").string(), "--split"});
    ASSERT_EQ(split.exitStatus, 0) << split.standardError;
    EXPECT_NE(
        split.standardOutput.find("wrote " + (dir / "all-1.mvs").string() + ", " + (dir / "all-2.mvs").string() + "\n"),
        std::string::npos)
        << split.standardOutput;
    EXPECT_FALSE(fs::exists(dir / "all.mvs"));
    EXPECT_EQ(ReadSong(dir / "all-1.mvs").notes[0][0], (NoteSlot{1, 0}));
    EXPECT_EQ(ReadSong(dir / "all-2.mvs").notes[20][0], (NoteSlot{3, 14}));
}

// The arrangement show.txt names intro and verse, both found beside it; with --split each song
// becomes its own show-N file, and the intro's 3/4 time is reported as lost.
TEST(CommunityImportRun, ReadsAnArrangementWithTheSongsBesideIt) {
    test::TempDir dir;
    test::WriteTextFile(dir / "intro.txt", "TEMPO: 200.000000, EXT: 0, TIME: 3/4, SOUNDSET: \r\n1:0,DOG B3\r\n");
    test::WriteTextFile(dir / "verse]MarioPaint.txt", "4/4*++++++q:gp++++++q:\"%358");
    test::WriteTextFile(dir / "show.txt", "intro\r\nverse\r\n");
    const auto result = Melvo({"import", (dir / "show.txt").string(), (dir / "show.mvs").string(), "--split"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    // rfind with position 0 matches only at the start, so this checks that the output begins with
    // the arrangement line.
    EXPECT_EQ(
        result.standardOutput.rfind("read a Super Mario Paint arrangement of 2 songs: 2 stretches of 96 beats\n", 0),
        0u)
        << result.standardOutput;
    EXPECT_NE(result.standardOutput.find("also lost: time signature 3/4\n"), std::string::npos);
    EXPECT_EQ(ReadSong(dir / "show-1.mvs").notes[0][0], (NoteSlot{8, 6}));
    const SongRecord verse = ReadSong(dir / "show-2.mvs");
    // The title is "verse", not the full sibling file name verse]MarioPaint.txt.
    EXPECT_EQ(FieldText(verse.title), "verse");
    EXPECT_EQ(verse.notes[1][0], (NoteSlot{1, 6}));
    EXPECT_EQ(verse.tempo, 111);
}

// Each broken input exits 1 with nothing on standard output, old.mvs keeps "keep me", and three
// files in the directory show that nothing was added.
TEST(CommunityImportRun, ReportsABrokenFileWithItsPlaceAndWritesNothing) {
    test::TempDir dir;
    test::WriteTextFile(dir / "bad.txt", "TEMPO: 400.000000, EXT: 0, TIME: 4/4\r\n1:0,MARIO C4\r\n1:1,LUIGI Z9\r\n");
    test::WriteTextFile(dir / "bad.mpc", "not a song");
    test::WriteTextFile(dir / "old.mvs", "keep me");
    const std::string out = (dir / "old.mvs").string();
    const auto text = Melvo({"import", (dir / "bad.txt").string(), out});
    EXPECT_EQ(text.exitStatus, 1);
    EXPECT_EQ(text.standardOutput, "");
    EXPECT_EQ(text.standardError, "melvo import: " + (dir / "bad.txt").string() +
                                      ": line 3: \"LUIGI Z9\" is not a note such as MARIO C4; " + out +
                                      " was not written\n");
    // bad.mpc holds "not a song", 10 bytes, so the DS reader reports byte 10, where the data ends.
    const auto binary = Melvo({"import", (dir / "bad.mpc").string(), out});
    EXPECT_EQ(binary.exitStatus, 1);
    EXPECT_EQ(binary.standardError,
              "melvo import: " + (dir / "bad.mpc").string() +
                  ": byte 10: the song ends early: a Mario Paint Composer DS song holds at least 61924 bytes; " + out +
                  " was not written\n");
    EXPECT_EQ(test::ReadFile(dir / "old.mvs"), test::BytesOf("keep me"));
    EXPECT_EQ(FileCount(dir.path()), 3u);
}

// Misused options exit 2 and input problems exit 1; only the start of standard error is compared
// so any text after the message is allowed, and no case may print to standard output.
TEST(CommunityImportRun, RefusesOptionsThatDoNotFitTheInput) {
    test::TempDir dir;
    test::WriteTextFile(dir / "song.txt", kSmpSong);
    test::WriteTextFile(dir / "notes.doc", "just words");
    const std::string in = (dir / "song.txt").string();
    const std::string out = (dir / "out.mvs").string();
    // Each tuple holds the arguments, the expected exit status and the expected start of standard
    // error.
    const std::vector<std::tuple<std::vector<std::string>, int, std::string>> cases = {
        {{"import", in, out, "--grid", "1/4"}, 2, "melvo import: --grid applies to MIDI files only\n"},
        {{"import", in, out, "--part", "0"}, 2, "melvo import: --part takes a whole number from 1 to 100000\n"},
        {{"import", in, out, "--part", "2", "--split"}, 2, "melvo import: --part and --split do not go together\n"},
        {{"import", in, out, "--split", "--split"}, 2, "melvo import: option '--split' is given twice\n"},
        {{"import", in, out, "--part", "3"},
         1,
         "melvo import: " + in + ": --part 3, but the song holds 2 stretches of 96 beats; " + out +
             " was not written\n"},
        {{"import", (dir / "notes.doc").string(), out},
         1,
         "melvo import: " + (dir / "notes.doc").string() +
             ": not a song melvo import reads (see melvo import --help for the formats)\n"},
        {{"import", (dir / "none.txt").string(), out},
         1,
         "melvo import: " + (dir / "none.txt").string() + ": file not found\n"},
        {{"import", in, in}, 1, "melvo import: " + in + ": the song would replace the file it is made from\n"},
    };
    for (const auto& [arguments, status, message] : cases) {
        const auto result = Melvo(arguments);
        EXPECT_EQ(result.exitStatus, status) << message;
        EXPECT_EQ(result.standardError.substr(0, message.size()), message);
        EXPECT_EQ(result.standardOutput, "") << message;
    }
    // No case may create out.mvs, whether it failed on options or on the input.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(test::ReadFile(dir / "song.txt"), test::BytesOf(kSmpSong));
}

TEST(CommunityImportRun, HelpListsTheFormatsFromTheReaders) {
    const auto help = Melvo({"import", "--help"});
    EXPECT_EQ(help.exitStatus, 0);
    // Each format's name must appear in the help text together with its extension.
    for (const std::string format : {"Super Mario Paint song (.txt)", "Mario Paint Composer song (.txt)",
                                     "Mario Paint Composer DS song (.mpc)", "Super Mario Paint arrangement (.txt)"}) {
        EXPECT_NE(help.standardOutput.find(format), std::string::npos) << format;
    }
}

}  // namespace
}  // namespace melvo
