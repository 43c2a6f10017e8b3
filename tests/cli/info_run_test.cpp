// melvo info run as a user runs it: songs and banks told apart by their
// magic, every figure of the report, names with control bytes shown safely.
#include <gtest/gtest.h>

#include "tests/cli/melvo_run.hpp"
#include "tests/support/fixtures.hpp"

namespace melvo {
namespace {

using test::RunMelvo;

TEST(InfoRun, ReportsASong) {
    test::TempDir dir;
    SongRecord song = EmptySong(150);  // 3983 samples a beat
    // The title holds an escape sequence and a bell, and the report must show them as \x1B and
    // \x07 inside quotes rather than as raw bytes.
    song.title = MakeTextField("Bell\x1b[2J\x07");
    // Quotes inside a name are shown with a backslash before them.
    song.author = MakeTextField("Me \"and\" you");
    song.bankName = MakeTextField("drums.mvi");
    // The second number of each NoteSlot is the instrument: the report counts instrument 3 twice
    // and 14, 12 and 0 once each, plus the 99 under "other instrument bytes", six notes in all.
    song.notes[0] = BeatNotes{NoteSlot{1, 3}, NoteSlot{5, 3}, NoteSlot{13, 14}};
    song.notes[7][1] = NoteSlot{2, 12};
    song.notes[8][2] = NoteSlot{0, 99};   // not one of the 15
    song.notes[9][0] = NoteSlot{255, 0};  // a note, not the empty pair
    test::WriteFile(dir / "song.mvs", test::SongFileBytes(song));
    const std::string path = (dir / "song.mvs").string();

    const auto result = RunMelvo({"info", path});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    // The figures agree with 32004 samples a second: 32004 × 60 / 3983 ≈ 482.11 beats a minute,
    // and 96 × 3983 / 32004 ≈ 11.95 seconds for a pass.
    EXPECT_EQ(result.standardOutput, path +
                                         ": song file, version 2\n"
                                         "  Title:             \"Bell\\x1B[2J\\x07\"\n"
                                         "  Author:            \"Me \\\"and\\\" you\"\n"
                                         "  Bank name:         \"drums.mvi\"\n"
                                         "  Tempo byte:        150\n"
                                         "  Samples per beat:  3983\n"
                                         "  Beats per minute:  482.11\n"
                                         "  One pass:          11.95 seconds (96 beats)\n"
                                         "  Notes:             6\n"
                                         "     0 piano                 1\n"
                                         "     3 flute                 2\n"
                                         "    12 epiano                1\n"
                                         "    14 hihat                 1\n"
                                         "    other instrument bytes   1\n");
}

TEST(InfoRun, ReportsAVersionOneSongAndItsTempoExtremes) {
    test::TempDir dir;
    // Magic "melv", version 1 and two zero bytes; the rest is zero-filled up to the tempo.
    test::ByteVector v1 = {'m', 'e', 'l', 'v', 1, 0, 0};
    v1.resize(kSongFileSizeV1 - 1, 0);
    // The note block starts at 71, after the 7 header bytes, the title and the author; every pair
    // in it gets the same two bytes, and the report must count no notes from them.
    for (std::size_t i = 71; i < 71 + kNoteBlockSize; i += 2) {
        v1[i] = 255;
        v1[i + 1] = 223;
    }
    v1.push_back(0);  // tempo 0: 600010 samples a beat
    test::WriteFile(dir / "old.mvs", v1);
    const auto result = RunMelvo({"info", (dir / "old.mvs").string()});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    // Version 1 stores no bank name, so the report names the default bank. With 600010 samples a
    // beat, 32004 × 60 / 600010 ≈ 3.20 beats a minute and 96 × 600010 / 32004 ≈ 1799.81 seconds.
    for (const std::string line :
         {": song file, version 1\n", "  Bank name:         none stored (version 1); plays with \"default.mvi\"\n",
          "  Samples per beat:  600010\n", "  Beats per minute:  3.20\n", "  One pass:          1799.81 seconds",
          "  Notes:             0\n"}) {
        EXPECT_NE(result.standardOutput.find(line), std::string::npos) << line << result.standardOutput;
    }
}

TEST(InfoRun, ReportsABankWithTheBuildersWavNames) {
    test::TempDir dir;
    std::vector<std::vector<std::int16_t>> slots(16);
    for (std::size_t s = 0; s < slots.size(); ++s) {
        // Slot s holds s × 3200 silent samples, so the lengths grow in even steps.
        slots[s].assign(s * 3200, 0);
    }
    // The pack name ends in control byte 1, which the report must show as \x01.
    test::WriteFile(dir / "bank.mvi", test::BankFileBytes(slots, "Pack\x01", "Author"));
    const std::string path = (dir / "bank.mvi").string();
    const auto result = RunMelvo({"info", path});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const std::string& out = result.standardOutput;
    EXPECT_EQ(
        out.rfind(path + ": instrument bank\n  Pack name:         \"Pack\\x01\"\n  Author:            \"Author\"\n", 0),
        0u)
        << out;
    // In these rows the seconds are samples / 32000 (35200 gives 1.100), and the builder's names
    // do not follow the slot number: slots 12 and 13 share the "13-" prefix.
    for (const std::string row : {"     0  1.wav            0     0.000\n", "    11  12.wav       35200     1.100\n",
                                  "    12  13-1.wav     38400     1.200\n", "    13  13-2.wav     41600     1.300\n",
                                  "    15  15.wav       48000     1.500\n"}) {
        EXPECT_NE(out.find(row), std::string::npos) << row << out;
    }
}

TEST(InfoRun, ReportsEachFileAndNamesTheOnesItCannotRead) {
    test::TempDir dir;
    test::WriteFile(dir / "song.mvs", test::SongFileBytes(EmptySong(1)));
    test::WriteFile(dir / "notes.txt", test::BytesOf("title T\n"));
    test::WriteFile(dir / "short.mvi", test::BytesOf("meli\x01"));
    test::WriteFile(dir / "v3.mvs", test::BytesOf(std::string("melv\x03\x00\x00", 7)));
    const std::string song = (dir / "song.mvs").string();
    // The good song is given twice, and the four bad inputs cover an unknown magic, a bank magic
    // with too few bytes, a version that is too new, and a missing file.
    const auto result = RunMelvo({"info", (dir / "notes.txt").string(), song, (dir / "short.mvi").string(),
                                  (dir / "v3.mvs").string(), (dir / "none").string(), song});
    // One unreadable file is enough for status 1, even though the good files are still reported.
    EXPECT_EQ(result.exitStatus, 1);
    // The errors come in argument order, one line each, on standard error only.
    EXPECT_EQ(result.standardError,
              "melvo info: " + (dir / "notes.txt").string() +
                  ": neither a song file (magic \"melv\"), an instrument bank (magic \"meli\") nor a save state of "
                  "ZSNES, Snes9x, RetroArch, Mesen or bsnes\n"
                  "melvo info: " +
                  (dir / "short.mvi").string() + ": file is too short\nmelvo info: " + (dir / "v3.mvs").string() +
                  ": too new version of the format, this version only suports fileformat v2 max\nmelvo info: " +
                  (dir / "none").string() + ": file not found\n");
    // Both reports of the good song, a blank line between them.
    const std::size_t first = result.standardOutput.find(song + ": song file");
    // The second report of the same song follows a blank line.
    const std::size_t second = result.standardOutput.find("\n\n" + song + ": song file");
    EXPECT_EQ(first, 0u);
    EXPECT_NE(second, std::string::npos);
}

}  // namespace
}  // namespace melvo
