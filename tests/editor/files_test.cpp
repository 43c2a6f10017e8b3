// Opening every kind of file the editor takes, saving with its backup, and
// the recovery copies, all on files made by the tests in a scratch directory.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "community/marioseq_json.hpp"
#include "community/song_to_score.hpp"
#include "editor/files/open_file.hpp"
#include "editor/files/song_saving.hpp"
#include "editor/shell/session.hpp"
#include "editor/view/layout.hpp"
#include "formats/byte_source.hpp"
#include "formats/text_field.hpp"
#include "midi/smf_file.hpp"
#include "midi/song_to_midi.hpp"
#include "notation/song_notation.hpp"
#include "services/song_render.hpp"
#include "tests/modconv/module_fixture.hpp"
#include "tests/support/fixtures.hpp"
#include "tests/support/test_support.hpp"

namespace melvo::editor {
namespace {

using test::ByteVector;
using test::TempDir;

// Builds a note slot by narrowing pitch and instrument to std::uint8_t, so values above 255 would
// wrap; the tests pass only small values such as pitch 12 and instrument 7.
NoteSlot Note(int pitch, int instrument) {
    return {static_cast<std::uint8_t>(pitch), static_cast<std::uint8_t>(instrument)};
}

// Reference song used throughout: tempo 120 from EmptySong, a title, a bank name, and notes in
// slot 0 of beats 0, 4 and 8 with pitches 5, 8 and 10 on instrument 0.
SongRecord Tune() {
    SongRecord song = EmptySong(120);
    song.title = MakeTextField("Tune");
    song.bankName = MakeTextField("default.mvi");
    song.notes[0][0] = Note(5, 0);
    song.notes[4][0] = Note(8, 0);
    song.notes[8][0] = Note(10, 0);
    return song;
}

// Derives a version 1 image from the version 2 encoding: header bytes 0 to 6 with byte 4, the
// version, set to 1, then bytes 7 to 70, then everything from byte 103, so the 32 bytes at 71 to
// 102 are dropped; the SongVersion1 case checks only notes and tempo.
ByteVector VersionOneFile(const SongRecord& song) {
    const SongFileImage v2 = EncodeSongFileV2(song);
    ByteVector file(v2.begin(), v2.begin() + 7);
    file[4] = 1;
    file.insert(file.end(), v2.begin() + 7, v2.begin() + 71);  // title, author
    file.insert(file.end(), v2.begin() + 103, v2.end());       // notes, tempo
    return file;
}

// One row of the OpenAny table; name becomes the test name, and fileName is created inside a fresh
// temporary directory.
struct OpenCase {
    std::string name;
    std::string fileName;
    // A missing .mvs opens as NewSong while a missing .mid is refused, so the extension decides
    // how an absent file is treated.
    std::function<void(const std::filesystem::path&)> make;  // nothing: the path stays free
    std::optional<SourceKind> kind;                          // none: refused
    std::string messageEnd;                                  // the refusal's reason
};

// Parameterized over OpenCase so each file kind runs as its own named test.
class OpenAny : public ::testing::TestWithParam<OpenCase> {};

// Creates the case's file if any, opens it, then checks either the refusal message or the kind and
// contents of the opened song.
TEST_P(OpenAny, OpensOrGivesTheProgramsReason) {
    const OpenCase& c = GetParam();
    TempDir dir;
    const auto path = dir / c.fileName;
    if (c.make) {
        c.make(path);
    }
    const auto opened = OpenAnyFile(path.string());
    if (!c.kind) {
        ASSERT_TRUE(std::holds_alternative<OpenFailure>(opened));
        const std::string& message = std::get<OpenFailure>(opened).message;
        // Every refusal must begin with the full path that was given.
        EXPECT_EQ(message.substr(0, path.string().size()), path.string());
        // Suffix check; std::min keeps substr in range when the message is shorter than
        // messageEnd, and an empty messageEnd compares an empty tail, so those cases only check
        // the refusal and the path prefix.
        EXPECT_EQ(message.substr(message.size() - std::min(message.size(), c.messageEnd.size())), c.messageEnd);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<OpenedFile>(opened)) << std::get<OpenFailure>(opened).message;
    const OpenedFile& file = std::get<OpenedFile>(opened);
    EXPECT_EQ(file.kind, *c.kind);
    // A missing .mvs path opens as EmptySong(150), the same song a fresh session starts from.
    if (file.kind == SourceKind::NewSong) {
        EXPECT_EQ(file.song, EmptySong(150));
    } else if (file.kind == SourceKind::SongFile || file.kind == SourceKind::SongText ||
               file.kind == SourceKind::OtherProgram) {
        // Only notes and tempo are compared for these kinds; title and bank name are not checked
        // after MIDI, text or JSON round trips.
        SongRecord expected = Tune();
        EXPECT_EQ(file.song.notes, expected.notes);
        EXPECT_EQ(file.song.tempo, expected.tempo);
    } else {
        // Modules are checked loosely: summing NoteCount over every beat must give at least one
        // note.
        int notes = 0;
        for (const BeatNotes& beat : file.song.notes) {
            notes += NoteCount(beat);
        }
        EXPECT_GE(notes, 1) << "converted with the default options: " << file.summary;
    }
}

// The last lambda names each instance after OpenCase::name, so names must be unique and usable as
// test names.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenAny,
    ::testing::Values(
        OpenCase{"SongVersion2", "a.mvs", [](const auto& p) { test::WriteFile(p, test::SongFileBytes(Tune())); },
                 SourceKind::SongFile, ""},
        OpenCase{"SongVersion1", "a.mvs", [](const auto& p) { test::WriteFile(p, VersionOneFile(Tune())); },
                 SourceKind::SongFile, ""},
        OpenCase{"MissingSongIsNew", "new.mvs", {}, SourceKind::NewSong, ""},
        OpenCase{"MissingMidiRefused", "gone.mid", {}, std::nullopt, ": file not found"},
        OpenCase{"DirectoryRefused", "dir.mvs", [](const auto& p) { std::filesystem::create_directory(p); },
                 std::nullopt, ": file not found"},
        OpenCase{"BadMagic", "b.mvs", [](const auto& p) { test::WriteTextFile(p, "MELV and more"); }, std::nullopt,
                 ": not a valid .mvs file"},
        OpenCase{"TooNewVersion", "c.mvs",
                 [](const auto& p) {
                     // A valid version 2 file with byte 4 raised to 3 must be refused with the
                     // too-new message, not read as version 2.
                     ByteVector bytes = test::SongFileBytes(Tune());
                     bytes[4] = 3;
                     test::WriteFile(p, bytes);
                 },
                 std::nullopt, ": too new version of the format, this version only suports fileformat v2 max"},
        OpenCase{"Midi", "t.mid",
                 [](const auto& p) { test::WriteFile(p, midi::EncodeSmf(midi::SongToMidi(Tune()).file)); },
                 SourceKind::Midi, ""},
        OpenCase{"BrokenMidi", "t.mid", [](const auto& p) { test::WriteTextFile(p, "MThd"); }, std::nullopt, ""},
        OpenCase{"SongText", "t.txt", [](const auto& p) { test::WriteTextFile(p, notation::SongText(Tune())); },
                 SourceKind::SongText, ""},
        OpenCase{"MarioSequencerSong", "t.json",
                 [](const auto& p) {
                     // Writes Tune as the other program's JSON through the score conversion, so
                     // opening it is a round trip back to Tune's notes and tempo.
                     test::WriteTextFile(p, community::WriteMarioSequencerJson(community::SongToScore(Tune())));
                 },
                 SourceKind::OtherProgram, ""},
        OpenCase{"BrokenMarioSequencerSong", "b.json",
                 [](const auto& p) { test::WriteTextFile(p, "{\"notes\": [1, 2"); }, std::nullopt, ""},
        OpenCase{"BrokenSongText", "u.txt", [](const auto& p) { test::WriteTextFile(p, "this is no song\n"); },
                 std::nullopt, ""},
        OpenCase{"Module", "m.mod",
                 [](const auto& p) {
                     // A module holding one note from the test builder, enough for the one-note
                     // check above.
                     test::ModuleBuilder module;
                     module.Note(0, 4, 0, "B-2", 1);
                     test::WriteFile(p, module.Build());
                 },
                 SourceKind::Module, ""}),
    [](const ::testing::TestParamInfo<OpenCase>& param) { return param.param.name; });

TEST(OpenAny, ABrokenTextNamesLineAndColumnAsMelvoCompileDoes) {
    TempDir dir;
    test::WriteTextFile(dir / "u.txt", "this is no song\n");
    const auto opened = OpenAnyFile((dir / "u.txt").string());
    ASSERT_TRUE(std::holds_alternative<OpenFailure>(opened));
    // rfind with position 0 only matches at the start, so this is a prefix test; a value of 0
    // means the prefix is there.
    EXPECT_EQ(std::get<OpenFailure>(opened).message.rfind((dir / "u.txt").string() + ":1:", 0), 0u)
        << std::get<OpenFailure>(opened).message;
}

// SaveSong returns an error message on failure and nothing on success, which is why ASSERT_FALSE
// means the save worked.
TEST(SaveSong, KeepsTheFirstStateOfTheSessionAsBak) {
    TempDir dir;
    const std::string path = (dir / "song.mvs").string();
    // The original file holds EmptySong(7), so its bytes differ from Tune and a stale or missing
    // backup would show.
    const ByteVector original = test::SongFileBytes(EmptySong(7));
    test::WriteFile(path, original);
    // With true, the file already on disk is kept at BackupPath before being replaced.
    ASSERT_FALSE(SaveSong(path, Tune(), true));
    EXPECT_EQ(test::ReadFile(BackupPath(path)), original);
    SongRecord later = Tune();
    later.tempo = 200;
    // With false, the backup from the first save stays as it was while the song file itself is
    // rewritten.
    ASSERT_FALSE(SaveSong(path, later, false));
    EXPECT_EQ(test::ReadFile(BackupPath(path)), original) << "only the first save of a session makes the backup";
    const SongFileImage expected = EncodeSongFileV2(later);
    EXPECT_EQ(test::ReadFile(path), ByteVector(expected.begin(), expected.end()));
    // The backup name appends .bak to the whole file name, keeping its extension and case.
    EXPECT_EQ(BackupPath("x/NAME.mvs"), "x/NAME.mvs.bak");
}

TEST(SaveSong, AFailedSaveLeavesTheFileAndSaysSo) {
    TempDir dir;
    // The parent directory does not exist, so the write must fail and report it.
    const auto error = SaveSong((dir / "missing-dir" / "s.mvs").string(), Tune(), true);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("cannot be written"), std::string::npos);
}

TEST(Export, WritesWhatMelvoMidiAndMelvoRenderWrite) {
    TempDir dir;
    // A bank of 16 slots, each 500 samples of the constant value 3000.
    std::vector<std::vector<std::int16_t>> slots(16, std::vector<std::int16_t>(500, 3000));
    const ByteVector bankBytes = test::BankFileBytes(slots);
    // ParseInstrumentBank returns a variant; std::get throws if the bank failed to parse, which
    // would fail the test.
    const auto bank = ParseInstrumentBank(MemoryByteSource(bankBytes));
    const InstrumentBank& instruments = std::get<InstrumentBank>(bank);
    ASSERT_FALSE(ExportSong((dir / "t.mid").string(), Tune(), instruments));
    EXPECT_EQ(test::ReadFile(dir / "t.mid"), midi::EncodeSmf(midi::SongToMidi(Tune()).file));
    // An upper-case .WAV extension is still accepted as a WAV export.
    ASSERT_FALSE(ExportSong((dir / "t.WAV").string(), Tune(), instruments));
    std::uint64_t samples = 0;
    // Renders the same song again with a callback that counts every sample and returns true for
    // every block, giving the expected length of the WAV data.
    services::RenderSong(Tune(), instruments, 1, [&samples](std::span<const std::int16_t> block) {
        samples += block.size();
        return true;
    });
    // 16-bit samples take 2 bytes each after a 44-byte header, so 10000 rendered samples would
    // give a 20044-byte file.
    EXPECT_EQ(std::filesystem::file_size(dir / "t.WAV"), 44 + 2 * samples) << "one pass and the ring-out, 16-bit";
    // An unknown extension is refused before anything is written, as the exists check below
    // confirms.
    const auto refused = ExportSong((dir / "t.mp3").string(), Tune(), instruments);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, (dir / "t.mp3").string() + ": unknown file extension; expected .wav, .flac, .ogg or .mid");
    EXPECT_FALSE(std::filesystem::exists(dir / "t.mp3"));
}

TEST(Recovery, NamesKeepSongsApartAndCopiesComeBackWhole) {
    // An empty path, meaning an unsaved song, gets the fixed name untitled.mvs.
    EXPECT_EQ(RecoveryFileName(""), "untitled.mvs");
    // The same file name in different directories must give different recovery names, or one
    // song's copy would overwrite another's.
    EXPECT_NE(RecoveryFileName("/a/song.mvs"), RecoveryFileName("/b/song.mvs"));
    // A space becomes an underscore, and the name is followed by '-' and a suffix that keeps paths
    // apart.
    EXPECT_EQ(RecoveryFileName("/a/so ng.mvs").rfind("so_ng.mvs-", 0), 0u);
    TempDir dir;
    // The recovery functions take the directory as a prefix ending in '/'.
    const std::string directory = dir.path().string() + "/";
    ASSERT_TRUE(WriteRecoveryCopy(directory, "/a/song.mvs", Tune()));
    EXPECT_EQ(ReadRecoveryCopy(directory, "/a/song.mvs"), Tune());
    // A copy is found only under the path it was written for.
    EXPECT_FALSE(ReadRecoveryCopy(directory, "/b/song.mvs"));
    RemoveRecoveryCopy(directory, "/a/song.mvs");
    EXPECT_FALSE(ReadRecoveryCopy(directory, "/a/song.mvs"));
}

// Key press with no modifiers unless given.
InputEvent Key(int key, unsigned modifiers = kModNone) { return InputEvent::KeyPress(key, modifiers); }

// A recovery interval of zero lets any Tick write the copy at once, and sound is turned off so
// tests make none.
SessionOptions SilentOptions(const std::optional<std::string>& recoveryDirectory) {
    SessionOptions options;
    options.programPath = "melvoedit";
    options.recoveryDirectory = recoveryDirectory;
    options.recoveryInterval = std::chrono::milliseconds(0);
    options.sound = false;
    return options;
}

// Keys as a user types them, and the bytes of the file they save.
TEST(ScriptedSession, KeysAndClicksGiveTheSavedBytes) {
    TempDir dir;
    const std::string path = (dir / "new.mvs").string();
    Session session(path, SilentOptions(std::nullopt));
    EXPECT_EQ(session.WindowTitle(), "new.mvs - melvoedit");
    // Five pixels inside the left edge of beat 3's column, so the click below lands on beat 3.
    const int x = BeatLeftX(3, 0) + 5;
    // Going by the expected song: 'c' and Enter place pitch 7 on instrument 2 at beat 0; Right,
    // Up, 'h' and Enter place pitch 8 on instrument 7 at beat 1; two '=' and one '-' take the
    // tempo from 150 to 151; the click adds pitch 12 at beat 3; F2 and F4 set the title and bank
    // name.
    for (const InputEvent& event :
         {Key('c'), Key(kKeyEnter), Key(kKeyRight), Key(kKeyUp), Key('h'), Key(kKeyEnter), Key('='), Key('='), Key('-'),
          PointerEventAt(EventKind::PointerDown, x, PitchCentreY(12), 0),
          PointerEventAt(EventKind::PointerUp, x, PitchCentreY(12), 0), Key(kKeyF2), InputEvent::Typed("Tune"),
          Key(kKeyEnter), Key(kKeyF4), InputEvent::Typed("drums.mvi"), Key(kKeyEnter)}) {
        session.Handle(event);
    }
    // A leading '*' in the title marks unsaved changes.
    EXPECT_EQ(session.WindowTitle(), "*new.mvs - melvoedit");
    session.Handle(Key('s', kModCtrl));
    SongRecord expected = EmptySong(151);
    expected.title = MakeTextField("Tune");
    expected.bankName = MakeTextField("drums.mvi");
    expected.notes[0][0] = Note(7, 2);
    expected.notes[1][0] = Note(8, 7);
    expected.notes[3][0] = Note(12, 7);
    const SongFileImage bytes = EncodeSongFileV2(expected);
    EXPECT_EQ(test::ReadFile(path), ByteVector(bytes.begin(), bytes.end()));
    EXPECT_EQ(session.WindowTitle(), "new.mvs - melvoedit");
    // The file did not exist before the first save, so no backup is made.
    EXPECT_FALSE(std::filesystem::exists(path + ".bak")) << "nothing was there to keep";
}

TEST(ScriptedSession, AnImportedSongIsSavedAsANewFileNeverOverItsSource) {
    TempDir dir;
    const auto source = dir / "t.txt";
    const std::string text = notation::SongText(Tune());
    test::WriteTextFile(source, text);
    Session session(source.string(), SilentOptions(std::nullopt));
    session.Handle(Key('s', kModCtrl));
    // A song imported from text has no .mvs file yet, so Ctrl+S asks for a name instead of writing
    // over the source.
    EXPECT_EQ(session.View().prompt, "Save as: ") << "no file to save to yet";
    session.Handle(InputEvent::Typed((dir / "t.mvs").string()));
    session.Handle(Key(kKeyEnter));
    const SongFileImage bytes = EncodeSongFileV2(Tune());
    EXPECT_EQ(test::ReadFile(dir / "t.mvs"), ByteVector(bytes.begin(), bytes.end()));
    // The source text is left byte for byte as it was.
    EXPECT_EQ(test::ReadFile(source), test::BytesOf(text));
}

TEST(ScriptedSession, AFileThatCannotBeOpenedKeepsTheSongAndSaysWhy) {
    TempDir dir;
    test::WriteTextFile(dir / "bad.mvs", "nope");
    Session session((dir / "new.mvs").string(), SilentOptions(std::nullopt));
    // Places pitch 7 on instrument 0 at beat 0, the change that must survive the failed open.
    session.Handle(Key(kKeyEnter));
    session.Handle(Key('o', kModCtrl));
    session.Handle(InputEvent::Typed((dir / "bad.mvs").string()));
    session.Handle(Key(kKeyEnter));
    EXPECT_EQ(session.View().message, (dir / "bad.mvs").string() + ": not a valid .mvs file");
    EXPECT_EQ(session.controller().song().notes[0][0], Note(7, 0));
}

TEST(RecoverySession, ACopyWhileUnsavedIsOfferedNextTimeAndGoesAfterASave) {
    TempDir dir;
    const std::string recovery = dir.path().string() + "/";
    const std::string path = (dir / "song.mvs").string();
    test::WriteFile(path, test::SongFileBytes(Tune()));
    {
        Session session(path, SilentOptions(recovery));
        session.Handle(Key(kKeyEnter));
        // An hour ahead is past any interval, so this Tick writes the recovery copy of the unsaved
        // change.
        session.Tick(Session::Clock::now() + std::chrono::hours(1));
        SongRecord changed = Tune();
        // Enter on the opened Tune lands in slot 1, because slot 0 of beat 0 already holds Tune's
        // first note.
        changed.notes[0][1] = Note(7, 0);
        EXPECT_EQ(ReadRecoveryCopy(recovery, path), changed);
    }  // the editor goes without saving
    EXPECT_EQ(test::ReadFile(path), test::SongFileBytes(Tune())) << "the recovery copy never touches the user's file";
    // A new session on the same path and recovery directory finds the copy and asks before
    // restoring it.
    Session session(path, SilentOptions(recovery));
    EXPECT_NE(session.View().prompt.find("Restore them? (y/n)"), std::string::npos);
    session.Handle(Key('y'));
    EXPECT_EQ(session.controller().song().notes[0][1], Note(7, 0));
    // A restored song counts as unsaved, since the file on disk still holds the old version.
    EXPECT_TRUE(session.controller().dirty());
    session.Handle(Key('s', kModCtrl));
    EXPECT_FALSE(ReadRecoveryCopy(recovery, path)) << "a successful save removes the copy";
}

TEST(RecoverySession, AFailingRecoveryWriteIsReportedAndTheFileIsUntouched) {
    TempDir dir;
    const std::string path = (dir / "song.mvs").string();
    test::WriteFile(path, test::SongFileBytes(Tune()));
    // The recovery directory does not exist, so writing the copy fails.
    Session session(path, SilentOptions((dir / "no" / "such" / "dir").string() + "/"));
    session.Handle(Key(kKeyEnter));
    session.Tick(Session::Clock::now() + std::chrono::hours(1));
    EXPECT_EQ(session.View().message, "the recovery copy cannot be written; save your work");
    EXPECT_EQ(test::ReadFile(path), test::SongFileBytes(Tune()));
    // A failing recovery write creates none of the missing directories.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

}  // namespace
}  // namespace melvo::editor
