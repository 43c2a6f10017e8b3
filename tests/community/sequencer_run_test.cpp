// melvo export and melvo import run as a user runs them: every export
// format and back, the printed link, several .msq files, the real songs,
// and the refusals.
#include <gtest/gtest.h>

#include "community/msq.hpp"
#include "formats/song_record.hpp"
#include "player/song_file.hpp"
#include "tests/community/community_test_support.hpp"
#include "tests/examples/demo_songs.hpp"
#include "tests/support/fixtures.hpp"
#include "tests/support/test_support.hpp"

namespace melvo::community {
namespace {

namespace fs = std::filesystem;
using melvo::test::ProcessResult;
using melvo::test::TempDir;

// The binary is looked for in the folder that MELVO_BIN_DIR names.
const std::string kMelvo = std::string(MELVO_BIN_DIR) + "/melvo";

// Runs the binary with the given arguments and returns its exit status and both output streams.
ProcessResult Melvo(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {kMelvo};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return melvo::test::RunProcess(argv);
}

// A file that does not parse adds a test failure and gives an empty SongRecord, so later
// comparisons fail instead of std::get throwing.
SongRecord LoadSong(const fs::path& path) {
    const auto loaded = ParseSongFile(melvo::test::ReadFile(path));
    EXPECT_TRUE(std::holds_alternative<SongRecord>(loaded)) << path;
    return std::holds_alternative<SongRecord>(loaded) ? std::get<SongRecord>(loaded) : SongRecord{};
}

// Each beat's notes in slot order, without the empty slots.
std::vector<std::vector<NoteSlot>> BeatNotes(const SongRecord& song) {
    // Comparing these lists ignores which slot a note sat in but keeps the order of notes within a
    // beat. A format that packs notes into the first slots still matches.
    std::vector<std::vector<NoteSlot>> beats;
    for (const auto& beat : song.notes) {
        std::vector<NoteSlot> notes;
        for (const NoteSlot& slot : beat) {
            if (!slot.IsEmptyPair()) {
                notes.push_back(slot);
            }
        }
        beats.push_back(notes);
    }
    return beats;
}

// One export target: the output file's name picks the format by its extension, unless extra passes
// --format.
struct ExportCase {
    const char* name;
    const char* outName;             // the file melvo export writes
    std::vector<std::string> extra;  // options
    const char* label;               // as the summary names the format
};

class ExportAndImport : public ::testing::TestWithParam<std::tuple<std::string, ExportCase>> {};

TEST_P(ExportAndImport, GivesTheSameNotesAndTempoByte) {
    // Exports a demo song, imports the export into back.mvs, and expects the same notes and tempo
    // byte as the original.
    const auto& [demo, format] = GetParam();
    const TempDir dir;
    const std::string songPath = melvo::test::DemoSongPath(demo, ".mvs");
    const std::string outPath = (dir / format.outName).string();
    std::vector<std::string> arguments = {"export", songPath, outPath};
    arguments.insert(arguments.end(), format.extra.begin(), format.extra.end());
    const ProcessResult exported = Melvo(arguments);
    ASSERT_EQ(exported.exitStatus, 0) << exported.standardError;
    // The export's summary goes to standard error, and the absence of any "left out" line shows
    // the demo fits the format with no loss.
    EXPECT_TRUE(exported.standardError.starts_with("melvo export: ")) << exported.standardError;
    EXPECT_NE(exported.standardError.find(std::string("notes written as ") + format.label), std::string::npos)
        << exported.standardError;
    EXPECT_EQ(exported.standardError.find("left out"), std::string::npos);

    const ProcessResult imported = Melvo({"import", outPath, (dir / "back.mvs").string()});
    ASSERT_EQ(imported.exitStatus, 0) << imported.standardError;
    // The import's summary goes to standard output and reports what was placed.
    EXPECT_NE(imported.standardOutput.find("placed"), std::string::npos);
    const SongRecord original = LoadSong(songPath);
    const SongRecord back = LoadSong(dir / "back.mvs");
    EXPECT_EQ(BeatNotes(back), BeatNotes(original));
    // The tempo byte must survive even where a format stores whole columns a minute: byte 100 is
    // written as 323, and 323 must map back to byte 100.
    EXPECT_EQ(back.tempo, original.tempo);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ExportAndImport,
    ::testing::Combine(
        ::testing::ValuesIn(melvo::test::kDemoSongs),
        ::testing::Values(ExportCase{"Msq", "song.msq", {}, "MarioSequencer MSQ song"},
                          ExportCase{"Json", "song.JSON", {}, "MarioSequencer JSON song"},
                          ExportCase{"Smp", "song.txt", {}, "Super Mario Paint"},
                          ExportCase{"Mpc", "song]MarioPaint.txt", {}, "Mario Paint Composer"},
                          ExportCase{"MpcByOption", "song.out", {"--format", "mpc"}, "Mario Paint Composer"},
                          ExportCase{"LinkInAFile", "song.link", {"--format", "link"}, "MarioSequencer score link"})),
    [](const auto& param) {
        // Test names join the demo and the format. The '-' in demo names such as ode-to-joy is
        // replaced, since gtest names take only letters, digits and '_'.
        std::string name = std::get<0>(param.param) + "_" + std::get<1>(param.param).name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(ExportRun, PrintedLinkImportsAsTheArgumentItself) {
    const TempDir dir;
    const std::string songPath = melvo::test::DemoSongPath("ode-to-joy", ".mvs");
    // With --format link and no output path, the link goes to standard output starting with
    // "?SCORE=". Without --format, the same call exits 2, as RefusalsWriteNothing checks.
    const ProcessResult printed = Melvo({"export", songPath, "--format", "link"});
    ASSERT_EQ(printed.exitStatus, 0) << printed.standardError;
    ASSERT_TRUE(printed.standardOutput.starts_with("?SCORE=")) << printed.standardOutput;
    std::string link = printed.standardOutput;
    link.pop_back();  // the line end
    // The import takes the link, placed after an address, as its argument instead of a file.
    const ProcessResult imported =
        Melvo({"import", "https://example.org/sequencer/" + link, (dir / "back.mvs").string()});
    ASSERT_EQ(imported.exitStatus, 0) << imported.standardError;
    EXPECT_EQ(BeatNotes(LoadSong(dir / "back.mvs")), BeatNotes(LoadSong(songPath)));
}

TEST(ExportRun, SaysWhatItLeftOut) {
    const TempDir dir;
    SongRecord song = EmptySong(100);
    // Slot 0 fits, pitch 20 lies off the staff and instrument 99 is outside 0..14. Each reason
    // gets its own "left out" line.
    song.notes[0] = {NoteSlot{1, 0}, NoteSlot{20, 3}, NoteSlot{5, 99}};
    melvo::test::WriteFile(dir / "odd.mvs", melvo::test::SongFileBytes(song));
    const ProcessResult result = Melvo({"export", (dir / "odd.mvs").string(), (dir / "odd.msq").string()});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError,
              "melvo export: 1 notes written as MarioSequencer MSQ song\n"
              "1 left out: off the staff of MarioSequencer MSQ song\n"
              "1 left out: instrument byte outside 0..14\n");
    // Leaving notes out still exits 0 and writes the file.
    EXPECT_TRUE(fs::exists(dir / "odd.msq"));
}

TEST(ExportRun, RefusalsWriteNothing) {
    const TempDir dir;
    const std::string songPath = melvo::test::DemoSongPath("ode-to-joy", ".mvs");
    const std::string out = (dir / "out.xyz").string();
    // Exit 2 covers usage errors: an unknown extension, a format export does not write, and no
    // output path. A missing input gives exit 1 with its file name.
    EXPECT_EQ(Melvo({"export", songPath, out}).exitStatus, 2);
    EXPECT_EQ(Melvo({"export", songPath, out, "--format", "wav"}).exitStatus, 2);
    EXPECT_EQ(Melvo({"export", songPath}).exitStatus, 2);
    const ProcessResult missing = Melvo({"export", (dir / "none.mvs").string(), (dir / "out.msq").string()});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.standardError.find("none.mvs: file not found"), std::string::npos) << missing.standardError;
    // No refusal wrote anything, so the temp folder stays empty.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(ImportRun, NumberedMsqFilesJoinInTheProgramsOrder) {
    const TempDir dir;
    // One note each, in column 0: B3 Mario, C4 Mushroom, D4 Yoshi; the third plays faster.
    const auto piece = [](const char* scoreDigits, int tempo) {
        // END=3 keeps two columns per piece, and each piece's one note is in its column 0.
        return "SCORE=" + std::string(scoreDigits) + "\r\nTEMPO=" + std::to_string(tempo) +
               "\r\nLOOP=TRUE\r\nEND=3\r\nTIME44=TRUE\r\n";
    };
    // The pieces are written and passed in the order 10, 1, 2, but they join by number as 1, 2,
    // 10, so their notes land on beats 0, 2 and 4.
    melvo::test::WriteTextFile(dir / "tune10.msq", piece("D10000", 300));
    melvo::test::WriteTextFile(dir / "tune1.msq", piece("C20000", 200));
    melvo::test::WriteTextFile(dir / "tune2.msq", piece("B30000", 200));
    const ProcessResult result = Melvo({"import", (dir / "tune10.msq").string(), (dir / "tune1.msq").string(),
                                        (dir / "tune2.msq").string(), (dir / "tune.mvs").string()});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    // tune10 at 300, after two pieces at 200, is the one tempo change.
    EXPECT_NE(result.standardOutput.find("1 tempo change"), std::string::npos) << result.standardOutput;
    const SongRecord song = LoadSong(dir / "tune.mvs");
    EXPECT_EQ(song.notes[0][0], (NoteSlot{2, 1}));
    EXPECT_EQ(song.notes[2][0], (NoteSlot{3, 2}));
    EXPECT_EQ(song.notes[4][0], (NoteSlot{1, 0}));
    // The title's first five bytes come from the first piece in number order, tune1.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(song.title.data()), 5), "tune1");
}

// A JSON song that reaches every count: five notes in column 0 (a sharp
// among the three kept), a tempo change and an instrument Mario Paint lacks
// in column 1, a note in column 97 after the 96 beats.
TEST(ImportRun, JsonSongIsPlacedWithEveryDropCounted) {
    const TempDir dir;
    melvo::test::WriteTextFile(dir / "song.json",
                               R"({"notes":[[12,389,512,769,1026],["TEMPO=400",3843])"
                               R"(,[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[])"
                               R"(,[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[])"
                               R"(,[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[])"
                               R"(,[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[],[1286]])"
                               R"(,"end":98,"tempo":300})");
    // The first stretch keeps column 0's three notes and drops the note of column 97 as after beat
    // 95.
    const ProcessResult first = Melvo({"import", (dir / "song.json").string(), (dir / "one.mvs").string()});
    ASSERT_EQ(first.exitStatus, 0) << first.standardError;
    EXPECT_NE(first.standardOutput.find("placed 3 notes"), std::string::npos) << first.standardOutput;
    EXPECT_NE(first.standardOutput.find("dropped 0 before the start, 1 after beat 95, 2 beyond three in a beat, 0 off "
                                        "the staff, 0 sharps or flats, 1 on instruments Mario Paint lacks"),
              std::string::npos)
        << first.standardOutput;
    EXPECT_NE(first.standardOutput.find("lost 1 sharps and flats (played natural), the volume of 0 notes, 1 tempo"),
              std::string::npos)
        << first.standardOutput;
    const SongRecord one = LoadSong(dir / "one.mvs");
    EXPECT_EQ(one.notes[0], (melvo::BeatNotes{NoteSlot{1, 0}, NoteSlot{8, 1}, NoteSlot{13, 2}}));
    // Beat 1 stays empty because its one note is on an instrument the staff program lacks.
    EXPECT_TRUE(one.notes[1][0].IsEmptyPair());

    const ProcessResult second =
        Melvo({"import", (dir / "song.json").string(), (dir / "two.mvs").string(), "--part", "2"});
    ASSERT_EQ(second.exitStatus, 0) << second.standardError;
    EXPECT_EQ(LoadSong(dir / "two.mvs").notes[1][0], (NoteSlot{7, 5}));
}

// An Advanced Mario Sequencer chord below full volume, with a mute mark.
TEST(ImportRun, AmsSongLosesVolumeAndMuteMarks) {
    const TempDir dir;
    melvo::test::WriteTextFile(dir / "song.mss",
                               "<?xml version=\"1.0\"?>\n<MarioSequencerSong tempo=\"240\" measure=\"4\">\n"
                               "<chord volume=\"8\"><mario>C</mario><xtoad>B</xtoad></chord><chord/>\n"
                               "</MarioSequencerSong>\n");
    // The chord's volume below full counts as one lost volume, and its second tag counts as a mute
    // note. So only the first is placed, with C landing as pitch 2.
    const ProcessResult result = Melvo({"import", (dir / "song.mss").string(), (dir / "out.mvs").string()});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_NE(result.standardOutput.find("read a song of Advanced Mario Sequencer"), std::string::npos)
        << result.standardOutput;
    EXPECT_NE(result.standardOutput.find("placed 1 notes"), std::string::npos) << result.standardOutput;
    EXPECT_NE(result.standardOutput.find("1 mute notes"), std::string::npos) << result.standardOutput;
    EXPECT_NE(result.standardOutput.find("the volume of 1 notes"), std::string::npos) << result.standardOutput;
    EXPECT_EQ(LoadSong(dir / "out.mvs").notes[0][0], (NoteSlot{2, 0}));
}

// Files from the Windows program's Japanese users keep Shift-JIS names.
TEST(ImportRun, ShiftJisFileNameBecomesAUtf8Title) {
    const TempDir dir;
    const std::string name = "\x83\x7D\x83\x8A\x83\x49";  // "Mario" in katakana
    melvo::test::WriteTextFile(dir / (name + ".msq"), "SCORE=D10\nTEMPO=200\nLOOP=TRUE\nEND=97\nTIME44=TRUE\n");
    const ProcessResult result = Melvo({"import", (dir / (name + ".msq")).string(), (dir / "out.mvs").string()});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const SongRecord song = LoadSong(dir / "out.mvs");
    // The six Shift-JIS bytes of the name become nine UTF-8 bytes in the title, and the zero after
    // them shows that nothing else follows.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(song.title.data()), 10),
              std::string("\xE3\x83\x9E\xE3\x83\xAA\xE3\x82\xAA\0", 10));
}

TEST(ImportRun, BrokenSongIsReportedWithItsLineAndNothingIsWritten) {
    const TempDir dir;
    melvo::test::WriteTextFile(dir / "bad.msq", "SCORE=000\r\nTEMPO=fast\r\nLOOP=TRUE\r\nEND=97\r\nTIME44=TRUE\r\n");
    melvo::test::WriteTextFile(dir / "bad.mss",
                               "<MarioSequencerSong tempo=\"200\">\n<chord><kazoo>C</kazoo></chord>\n"
                               "</MarioSequencerSong>\n");
    melvo::test::WriteTextFile(dir / "bad.json", "{\"notes\":[[1],[13]],\"tempo\":100}");
    // Each format's refusal names a line or a column in its own terms.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"bad.msq", "line 2: TEMPO is not a number of columns a minute"},
        {"bad.mss", "line 2: <kazoo> is not an instrument"},
        {"bad.json", "column 1: note 13 lies below the lowest row"}};
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        const std::string out = (dir / "out.mvs").string();
        const ProcessResult result = Melvo({"import", (dir / name).string(), out});
        EXPECT_EQ(result.exitStatus, 1);
        // The error joins the command, the input path, the reason and a note that the output was
        // not written.
        EXPECT_EQ(result.standardError,
                  "melvo import: " + (dir / name).string() + ": " + reason + "; " + out + " was not written\n");
        // The loop reuses one output path, so its absence is checked after every case.
        EXPECT_FALSE(fs::exists(out));
    }
}

// Every real song of these formats imports with a summary; the
// MikuMikuSequencer song, another program's variant, is refused.
TEST(ImportRun, RealSongsImport) {
    MELVO_REQUIRE_CORPUS();
    const TempDir dir;
    int read = 0;
    for (const char* folder : {"marioseq-json", "msq-url"}) {
        for (const auto& entry : fs::directory_iterator(test::kCommunityCorpus / folder)) {
            SCOPED_TRACE(entry.path().string());
            const ProcessResult result = Melvo({"import", entry.path().string(), (dir / "out.mvs").string()});
            // miku_ files are the refused variant; they must exit 1 and are not counted.
            if (entry.path().filename().string().starts_with("miku_")) {
                EXPECT_EQ(result.exitStatus, 1);
                EXPECT_NE(result.standardError.find("a MikuMikuSequencer song"), std::string::npos);
                continue;
            }
            EXPECT_EQ(result.exitStatus, 0) << result.standardError;
            EXPECT_NE(result.standardOutput.find("placed "), std::string::npos) << result.standardOutput;
            EXPECT_NE(result.standardOutput.find("dropped "), std::string::npos) << result.standardOutput;
            ++read;
        }
    }
    // Counts each accepted file, so adding a file to or removing one from either folder changes
    // this count.
    EXPECT_EQ(read, 8);
}

}  // namespace
}  // namespace melvo::community
