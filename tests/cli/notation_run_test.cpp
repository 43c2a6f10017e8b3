// melvo text and melvo compile run as a user runs them: a song file comes
// back byte for byte through its text; mistakes are all reported and nothing
// is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/melvo_run.hpp"
#include "tests/examples/demo_songs.hpp"
#include "tests/support/fixtures.hpp"

namespace melvo {
namespace {

using test::RunMelvo;

// A song that needs the notation's escapes and raw slots.
SongRecord AwkwardSong() {
    // The song starts from tempo 0, the lowest tempo byte.
    SongRecord song = EmptySong(0);
    // The title mixes an escape sequence, a bell, a '#' and quotes, all of which the text form
    // must escape to survive compile.
    song.title = MakeTextField("\x1b]0;owned\x07 # \"title\"");
    song.author[0] = ' ';
    // The author starts with a space and ends with byte 0xFF, so trimming or a text encoding would
    // change it.
    song.author[31] = 0xFF;
    song.bankName = MakeTextField("drums.mvi");
    song.notes[0][1] = NoteSlot{4, 3};
    // Instrument byte 200 is outside the named instruments, and beat 95 below holds pitch byte
    // 255.
    song.notes[1][1] = NoteSlot{0, 200};
    song.notes[95][2] = NoteSlot{255, 0};
    return song;
}

TEST(NotationRun, TextAndCompileGiveBackTheSameSongFile) {
    test::TempDir dir;
    const test::ByteVector original = test::SongFileBytes(AwkwardSong());
    test::WriteFile(dir / "song.mvs", original);

    const auto text = RunMelvo({"text", (dir / "song.mvs").string()});
    ASSERT_EQ(text.exitStatus, 0) << text.standardError;
    // The text starts with the title line, with control bytes written as \xNN and quotes with
    // backslashes.
    EXPECT_EQ(text.standardOutput.rfind("title  \"\\x1B]0;owned\\x07 # \\\"title\\\"\"\n", 0), 0u)
        << text.standardOutput;
    // The captured standard output is saved so that compile reads exactly what text printed.
    test::WriteTextFile(dir / "piped.txt", text.standardOutput);

    const auto toFile = RunMelvo({"text", (dir / "song.mvs").string(), (dir / "song.txt").string()});
    ASSERT_EQ(toFile.exitStatus, 0) << toFile.standardError;
    EXPECT_EQ(toFile.standardOutput, "");
    // With an output path, text prints nothing and the file gets the same bytes standard output
    // would.
    EXPECT_EQ(test::ReadFile(dir / "song.txt"), test::BytesOf(text.standardOutput));

    const auto compiled = RunMelvo({"compile", (dir / "piped.txt").string(), (dir / "again.mvs").string()});
    ASSERT_EQ(compiled.exitStatus, 0) << compiled.standardError;
    EXPECT_EQ(compiled.standardOutput, "");
    // Text then compile must give back the original file byte for byte.
    EXPECT_EQ(test::ReadFile(dir / "again.mvs"), original);
}

TEST(NotationRun, AVersionOneSongComesBackAsVersionTwoWithoutABankName) {
    test::TempDir dir;
    const SongRecord song = AwkwardSong();
    // A version-1 file is built by hand: the 7-byte header, title, author, note block and tempo,
    // with no bank name field.
    test::ByteVector v1 = {'m', 'e', 'l', 'v', 1, 0, 0};
    v1.insert(v1.end(), song.title.begin(), song.title.end());
    v1.insert(v1.end(), song.author.begin(), song.author.end());
    test::ByteVector notes(kNoteBlockSize);
    EncodeNoteBlock(song.notes, notes);
    v1.insert(v1.end(), notes.begin(), notes.end());
    v1.push_back(song.tempo);
    // The assembled length must match the version-1 size, or the layout above is wrong.
    ASSERT_EQ(v1.size(), kSongFileSizeV1);
    test::WriteFile(dir / "old.mvs", v1);

    ASSERT_EQ(RunMelvo({"text", (dir / "old.mvs").string(), (dir / "old.txt").string()}).exitStatus, 0);
    const auto compiled = RunMelvo({"compile", (dir / "old.txt").string(), (dir / "new.mvs").string()});
    ASSERT_EQ(compiled.exitStatus, 0) << compiled.standardError;
    SongRecord expected = song;
    expected.bankName = {};
    // The compiled file is version 2 and equals the same song with an empty bank name.
    EXPECT_EQ(test::ReadFile(dir / "new.mvs"), test::SongFileBytes(expected));
}

TEST(NotationRun, DemoSongsCompileToTheCommittedFilesAndComeBackThroughText) {
    test::TempDir dir;
    // Each demo is checked both ways: its committed text must compile to its committed song, and
    // that song's text must compile back to the same bytes.
    for (const std::string& name : test::kDemoSongs) {
        const auto compiled = RunMelvo({"compile", test::DemoSongPath(name, ".txt"), (dir / (name + ".mvs")).string()});
        ASSERT_EQ(compiled.exitStatus, 0) << compiled.standardError;
        EXPECT_EQ(test::ReadFile(dir / (name + ".mvs")), test::ReadFile(test::DemoSongPath(name, ".mvs"))) << name;

        ASSERT_EQ(RunMelvo({"text", test::DemoSongPath(name, ".mvs"), (dir / (name + ".txt")).string()}).exitStatus, 0);
        ASSERT_EQ(
            RunMelvo({"compile", (dir / (name + ".txt")).string(), (dir / (name + ".again.mvs")).string()}).exitStatus,
            0);
        EXPECT_EQ(test::ReadFile(dir / (name + ".again.mvs")), test::ReadFile(test::DemoSongPath(name, ".mvs")))
            << name;
    }
}

TEST(NotationRun, CompileReportsEveryMistakeAndWritesNothing) {
    test::TempDir dir;
    // The file has five mistakes: no author line, a tempo above 255, a voice of 3 beats instead of
    // 96, an unknown note and an unknown instrument name.
    test::WriteTextFile(dir / "bad.txt",
                        "title Fine\n"
                        "tempo 300\n"
                        "voice 1\n"
                        "C4 . Q9 @kazoo\n");
    test::WriteFile(dir / "old.mvs", test::BytesOf("old"));
    const std::string bad = (dir / "bad.txt").string();
    // Run once onto an existing file and once onto a new path, so that neither overwriting nor
    // creating happens.
    for (const std::string out : {"old.mvs", "new.mvs"}) {
        const auto result = RunMelvo({"compile", bad, (dir / out).string()});
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.standardOutput, "");
        // Positions are line:column: ":2:7" points at "300", ":4:6" at "Q9" and ":4:9" at the '@';
        // every mistake is listed before the count.
        EXPECT_EQ(result.standardError,
                  bad + ":1:1: expected the 'author' line; the song has none\n" + bad +
                      ":2:7: expected a tempo from 0 to 255, found \"300\"\n" + bad +
                      ":3:1: expected 96 beats in voice 1, found 3\n" + bad +
                      ":4:6: expected a note B3 to G5, '.', '[pitch,instrument]', '@instrument' or '|', found "
                      "\"Q9\"\n" +
                      bad + ":4:9: expected an instrument name or a number 0 to 14 after '@', found \"kazoo\"\n" +
                      "melvo compile: 5 mistakes; " + (dir / out).string() + " was not written\n");
    }
    EXPECT_EQ(test::ReadFile(dir / "old.mvs"), test::BytesOf("old"));
    // Only the two files written above remain, so no temporary or partial output is left.
    EXPECT_EQ(test::FileNames(dir.path()), (std::vector<std::string>{"bad.txt", "old.mvs"}));
}

TEST(NotationRun, UnreadableInputsAndSelfReplacementAreRefused) {
    test::TempDir dir;
    test::WriteFile(dir / "song.mvs", test::SongFileBytes(AwkwardSong()));
    // This is a text file, not a song, so passing it to text must fail.
    test::WriteTextFile(dir / "song.txt", "title T\nauthor A\ntempo 1\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::string song = (dir / "song.mvs").string();
    const std::string text = (dir / "song.txt").string();
    // A directory as input counts as not found, and using the same path for input and output is
    // refused before anything is written.
    const std::vector<Case> cases = {
        {{"text", (dir / "none.mvs").string()}, "melvo text: " + (dir / "none.mvs").string() + ": file not found\n"},
        {{"text", text}, "melvo text: " + text + ": not a valid .mvs file\n"},
        {{"text", dir.path().string()}, "melvo text: " + dir.path().string() + ": file not found\n"},
        {{"text", song, song}, "melvo text: " + song + ": the text would replace the song it is made from\n"},
        {{"compile", (dir / "none.txt").string(), (dir / "x.mvs").string()},
         "melvo compile: " + (dir / "none.txt").string() + ": file not found\n"},
        {{"compile", text, text}, "melvo compile: " + text + ": the song would replace its own text\n"},
    };
    for (const Case& c : cases) {
        const auto result = RunMelvo(c.arguments);
        EXPECT_EQ(result.exitStatus, 1) << c.error;
        EXPECT_EQ(result.standardError, c.error);
    }
    // The song survives the self-replacement attempt unchanged.
    EXPECT_EQ(test::ReadFile(dir / "song.mvs"), test::SongFileBytes(AwkwardSong()));
    EXPECT_EQ(test::FileNames(dir.path()), (std::vector<std::string>{"song.mvs", "song.txt"}));
}

// A FIFO with no writer, an endless device, a directory or a dangling link
// as the input is not found, at once.
TEST(NotationRun, OddFilesAsInputsAreNotFoundWithoutWaiting) {
    test::TempDir dir;
    const std::string odd = (dir / "odd").string();
    // Each odd kind is made at the same path and tried with both commands; timedOut stays false
    // only if melvo does not wait on a FIFO or an endless device.
    for (const test::OddFileKind kind : test::kOddFileKinds) {
        SCOPED_TRACE(test::OddFileName(kind));
        test::MakeOddFile(dir / "odd", kind);
        for (const std::string command : {"text", "compile"}) {
            const auto result = RunMelvo({command, odd, (dir / "out").string()});
            EXPECT_FALSE(result.timedOut);
            EXPECT_EQ(result.exitStatus, 1);
            EXPECT_EQ(result.standardError, "melvo " + command + ": " + odd + ": file not found\n");
        }
        // The failed input leaves no output file behind.
        EXPECT_FALSE(std::filesystem::exists(dir / "out"));
        // The odd file is removed so that the next kind can be made at the same path.
        std::filesystem::remove(dir / "odd");
    }
}

}  // namespace
}  // namespace melvo
