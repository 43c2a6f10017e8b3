// melvo midi and melvo import run as a user runs them: each demo song goes
// out to MIDI and comes back with the same notes; files written by another
// program import; a broken file is reported with its offset and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "midi/smf_file.hpp"
#include "player/song_file.hpp"
#include "tests/cli/melvo_run.hpp"
#include "tests/examples/demo_songs.hpp"
#include "tests/support/fixtures.hpp"

namespace melvo {
namespace {

// Runs the built program as a child process, with the arguments after the program name, and
// returns its exit status and both output streams.
test::ProcessResult Melvo(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {test::kMelvoProgram};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test::RunProcess(argv);
}

SongRecord ReadSong(const std::filesystem::path& path) {
    const auto parsed = ParseSongFile(test::ReadFile(path));
    // Records a failure instead of aborting, then returns an empty song so the remaining
    // comparisons still run.
    EXPECT_TRUE(std::holds_alternative<SongRecord>(parsed)) << path;
    return std::holds_alternative<SongRecord>(parsed) ? std::get<SongRecord>(parsed) : SongRecord{};
}

// A beat's notes in a fixed order: slots may come back in another order.
std::vector<std::pair<int, int>> BeatOf(const SongRecord& song, std::size_t beat) {
    std::vector<std::pair<int, int>> notes;
    for (const NoteSlot& slot : song.notes[beat]) {
        // Empty slots are skipped, so beats compare equal whichever slots hold the notes.
        if (!slot.IsEmptyPair()) {
            notes.emplace_back(slot.pitch, slot.instrument);
        }
    }
    // Sorting by pitch, then instrument, removes the slot order.
    std::sort(notes.begin(), notes.end());
    return notes;
}

class DemoSongThroughMidi : public testing::TestWithParam<std::string> {};

// What may differ: the order of a beat's slots, the author and the bank
// name (MIDI carries neither; the imported song names no bank).
TEST_P(DemoSongThroughMidi, ComesBackWithTheSameNotesOnTheSameBeats) {
    test::TempDir dir;
    const std::string songPath = test::DemoSongPath(GetParam(), ".mvs");
    const auto exported = Melvo({"midi", songPath, (dir / "song.mid").string()});
    ASSERT_EQ(exported.exitStatus, 0) << exported.standardError;
    EXPECT_EQ(exported.standardOutput, "");
    EXPECT_NE(exported.standardError.find("; left out 0 (off the staff or not one of the 15 instruments)\n"),
              std::string::npos)
        << exported.standardError;
    EXPECT_EQ(std::count(exported.standardError.begin(), exported.standardError.end(), '\n'), 1);

    const auto imported = Melvo(
        {"import", (dir / "song.mid").string(), (dir / "back.mvs").string(), "--grid", "1/4", "--start-bar", "1"});
    ASSERT_EQ(imported.exitStatus, 0) << imported.standardError;
    // rfind at position 0 tests for a prefix.
    EXPECT_EQ(imported.standardOutput.rfind("placed ", 0), 0u) << imported.standardOutput;
    EXPECT_NE(imported.standardOutput.find("dropped 0 before the start, 0 after beat 95, 0 beyond three in a beat, "
                                           "0 off the staff, 0 sharps or flats, 0 outside --voices\n"),
              std::string::npos)
        << imported.standardOutput;

    const SongRecord original = ReadSong(songPath);
    const SongRecord back = ReadSong(dir / "back.mvs");
    for (std::size_t beat = 0; beat < kBeatsPerSong; ++beat) {
        EXPECT_EQ(BeatOf(back, beat), BeatOf(original, beat)) << "beat " << beat;
    }
    EXPECT_EQ(back.tempo, original.tempo);
    EXPECT_EQ(back.title, original.title);
    EXPECT_EQ(FieldText(back.bankName), "");
}

INSTANTIATE_TEST_SUITE_P(Examples, DemoSongThroughMidi, testing::ValuesIn(test::kDemoSongs), [](const auto& param) {
    std::string name = param.param;
    // Test names may not contain '-', so it becomes '_'.
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

TEST(MidiRun, CountsTheNotesLeftOutOnStandardError) {
    test::TempDir dir;
    SongRecord song = EmptySong(150);
    song.notes[0][0] = NoteSlot{3, 2};
    // Staff pitches run from 1 to 13, so 14 is left out.
    song.notes[1][0] = NoteSlot{14, 2};  // above the staff
    song.notes[2][2] = NoteSlot{3, 40};  // no such instrument
    test::WriteFile(dir / "song.mvs", test::SongFileBytes(song));
    const auto result = Melvo({"midi", (dir / "song.mvs").string(), (dir / "song.mid").string()});
    ASSERT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError,
              "melvo midi: wrote 1 notes on 1 instrument tracks; left out 2 (off the staff or not one of the 15 "
              "instruments)\n");
    const auto file = midi::ParseSmf(test::ReadFile(dir / "song.mid"));
    ASSERT_TRUE(std::holds_alternative<midi::SmfFile>(file));
    // One tempo and title track plus the one instrument track whose note was written.
    EXPECT_EQ(std::get<midi::SmfFile>(file).tracks.size(), 2u);
}

TEST(ImportRun, ReadsAFileFromAnotherProgramWithItsOptions) {
    test::TempDir dir;
    const std::string fixture = std::string(MELVO_SOURCE_DIR) + "/tests/midi/data/mido-band-format1.mid";
    // "--grid=1/4" uses the joined form, and "+12" a signed transposition.
    const auto result =
        Melvo({"import", fixture, (dir / "band.mvs").string(), "--grid=1/4", "--voices", "t2", "--instrument", "6",
               "--title", "Band", "--author", "Mido", "--tempo", "99", "--transpose", "+12"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput,
              "placed 6 notes (transposed +12 semitones, tempo byte 99)\n"
              "dropped 0 before the start, 0 after beat 95, 0 beyond three in a beat, 2 off the staff, "
              "0 sharps or flats, 6 outside --voices\n");
    const SongRecord song = ReadSong(dir / "band.mvs");
    EXPECT_EQ(FieldText(song.title), "Band");
    EXPECT_EQ(FieldText(song.author), "Mido");
    EXPECT_EQ(song.tempo, 99);
    // The chords C4 E4 G4 C5 an octave up: C6 is above the staff.
    EXPECT_EQ(BeatOf(song, 0), (std::vector<std::pair<int, int>>{{9, 6}, {11, 6}, {13, 6}}));
    EXPECT_EQ(BeatOf(song, 3), (std::vector<std::pair<int, int>>{{9, 6}, {11, 6}, {13, 6}}));
}

TEST(ImportRun, ABrokenFileIsReportedWithItsOffsetAndNothingIsWritten) {
    test::TempDir dir;
    test::ByteVector bytes = test::ReadFile(std::string(MELVO_SOURCE_DIR) + "/tests/midi/data/mido-scale-format0.mid");
    // The first track chunk starts at byte 14, so its length field sits at byte 18 and its data at
    // 22. Cut at 60 bytes, 38 bytes are left after the chunk header.
    bytes.resize(60);
    test::WriteFile(dir / "cut.mid", bytes);
    test::WriteTextFile(dir / "old.mvs", "keep me");
    const auto result = Melvo({"import", (dir / "cut.mid").string(), (dir / "old.mvs").string()});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "melvo import: " + (dir / "cut.mid").string() +
                                        ": byte 18: a chunk announces 98 bytes but the file has 38 left; " +
                                        (dir / "old.mvs").string() + " was not written\n");
    EXPECT_EQ(test::ReadFile(dir / "old.mvs"), test::BytesOf("keep me"));
    // Only cut.mid and old.mvs remain, so the failed import left no other file in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

TEST(ImportRun, RefusesBadCommandLinesAndMissingFiles) {
    test::TempDir dir;
    const std::string out = (dir / "out.mvs").string();
    // Command-line mistakes exit with 2 and file errors with 1.
    const std::vector<std::tuple<std::vector<std::string>, int, std::string>> cases = {
        {{"import", "in.mid"}, 2, "melvo import: expected the file to read and the song file to write\n"},
        {{"import", "in.mid", out, "--grid", "1/5"},
         2,
         "melvo import: --grid takes 1/4, 1/8, 1/16 or a number of ticks, not \"1/5\"\n"},
        {{"import", "in.mid", out, "--loud"}, 2, "melvo import: unknown option '--loud'\n"},
        {{"import", (dir / "missing.mid").string(), out},
         1,
         "melvo import: " + (dir / "missing.mid").string() + ": file not found\n"},
        {{"midi", (dir / "missing.mvs").string(), out},
         1,
         "melvo midi: " + (dir / "missing.mvs").string() + ": file not found\n"},
        {{"midi", "a.mvs"}, 2, "melvo midi: expected the song file to read and the MIDI file to write\n"},
    };
    for (const auto& [arguments, status, message] : cases) {
        const auto result = Melvo(arguments);
        EXPECT_EQ(result.exitStatus, status) << message;
        // Only the start of standard error is compared, so more text may follow the message.
        EXPECT_EQ(result.standardError.substr(0, message.size()), message);
    }
    // No case may create the output file.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(ImportRun, HelpListsBothSubcommands) {
    const auto help = Melvo({"help"});
    EXPECT_NE(help.standardOutput.find("midi"), std::string::npos);
    EXPECT_NE(help.standardOutput.find("import"), std::string::npos);
    const auto importHelp = Melvo({"import", "--help"});
    EXPECT_EQ(importHelp.exitStatus, 0);
    // The usage line must be the first line of standard output.
    EXPECT_EQ(importHelp.standardOutput.rfind("usage: melvo import IN OUT.mvs [options]\n", 0), 0u);
}

}  // namespace
}  // namespace melvo
