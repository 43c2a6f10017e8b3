// The song notation: what it reads, every mistake it reports, and the round
// trip from any song record to text and back.
#include "notation/song_notation.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "player/song_file.hpp"
#include "tests/examples/demo_songs.hpp"
#include "tests/support/test_support.hpp"

namespace melvo::notation {
namespace {

std::string Header() { return "title T\nauthor A\ntempo 10\n"; }

// A voice line of `count` beats, all rests.
std::string Rests(int count) {
    // Each rest is followed by a space, including the last one before the newline.
    std::string line;
    for (int i = 0; i < count; ++i) {
        line += ". ";
    }
    return line + "\n";
}

// The compiled song, or an empty record and a failure naming the first mistake.
SongRecord Compiled(const CompileResult& result) {
    if (const auto* errors = std::get_if<std::vector<NotationError>>(&result)) {
        // Only the first mistake is reported; the empty record lets the calling test carry on and
        // fail its own checks.
        ADD_FAILURE() << errors->front().line << ":" << errors->front().column << ": " << errors->front().message;
        return SongRecord{};
    }
    return std::get<SongRecord>(result);
}

TEST(SongNotation, CompilesNotesInstrumentsRawSlotsAndHeaderFields) {
    // Voice 2 counts 7 beats on its first line (bar lines and '@' changes take none) plus 89
    // rests, making 96; voice 1 is all rests and voice 3 is left out.
    const std::string text =
        "# a comment\n"
        "title  Two  words   # comments end lines\n"
        "author \"#1 \\\"fan\\\" \\x1b\\\\\"  # quoted, with escapes\n"
        "tempo  255\n"
        "voice 2\n"
        "B3 @snare G5 | . @7 C4 [0,3] [255,0] [13,223]\n" +
        Rests(89) + "voice 1\n" + Rests(96);
    const SongRecord song = Compiled(CompileSong(text));
    // Spaces inside the unquoted title are kept, while those around it and the comment are
    // dropped.
    EXPECT_EQ(FieldText(song.title), "Two  words");
    // Inside quotes '#' is plain text, and the backslash escapes decode to a quote, the byte 0x1b
    // and a backslash.
    EXPECT_EQ(FieldText(song.author), "#1 \"fan\" \x1b\\");
    EXPECT_EQ(FieldText(song.bankName), "default.mvi");  // no bank line
    EXPECT_EQ(song.tempo, 255);
    EXPECT_EQ(song.notes[0][1], (NoteSlot{1, 0}));    // B3 is pitch 1; piano until told otherwise
    EXPECT_EQ(song.notes[1][1], (NoteSlot{13, 11}));  // G5 the top pitch, on the snare
    // '.' leaves the slot as the empty pair.
    EXPECT_TRUE(song.notes[2][1].IsEmptyPair());
    EXPECT_EQ(song.notes[3][1], (NoteSlot{2, 7}));  // middle C on instrument 7
    EXPECT_EQ(song.notes[4][1], (NoteSlot{0, 3}));
    // Raw slots are stored exactly as written, even with pitch 255 or instrument 223.
    EXPECT_EQ(song.notes[5][1], (NoteSlot{255, 0}));
    EXPECT_EQ(song.notes[6][1], (NoteSlot{13, 223}));
    // Voice 1 was all rests and voice 3 never appeared; both must be empty throughout.
    for (const auto& beat : song.notes) {
        EXPECT_TRUE(beat[0].IsEmptyPair());
        EXPECT_TRUE(beat[2].IsEmptyPair());
    }
}

TEST(SongNotation, AnEmptyBankLineLeavesTheBankNameEmpty) {
    // A bare keyword, an empty quoted text and a comment alone all leave the field as a default
    // TextField.
    for (const char* line : {"bank\n", "bank \"\"\n", "bank   # none\n"}) {
        const SongRecord song = Compiled(CompileSong(Header() + line));
        EXPECT_EQ(song.bankName, TextField{}) << line;
    }
}

TEST(SongNotation, NamesEveryStaffPitchAndInstrument) {
    const char* const notes[] = {"B3", "C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5", "D5", "E5", "F5", "G5"};
    // Staff pitches run 1 to 13, so B3 is pitch 1 and G5 is pitch 13.
    for (std::uint8_t pitch = 1; pitch <= 13; ++pitch) {
        EXPECT_EQ(StaffPitch(notes[pitch - 1]), pitch);
        EXPECT_EQ(StaffNoteName(pitch), notes[pitch - 1]);
    }
    EXPECT_EQ(StaffPitch("A3"), std::nullopt);
    EXPECT_EQ(StaffPitch("A5"), std::nullopt);
    EXPECT_EQ(StaffNoteName(0), "");
    EXPECT_EQ(StaffNoteName(14), "");
    // Each of the instruments is accepted both by name and by its decimal number.
    for (std::uint8_t instrument = 0; instrument < kInstrumentCount; ++instrument) {
        EXPECT_EQ(InstrumentNumber(InstrumentName(instrument)), instrument);
        EXPECT_EQ(InstrumentNumber(std::to_string(instrument)), instrument);
    }
    EXPECT_EQ(InstrumentNumber("epiano"), 12);
    // 15 is one past the last instrument, so neither number nor name exists for it.
    EXPECT_EQ(InstrumentNumber("15"), std::nullopt);
    EXPECT_EQ(InstrumentNumber(""), std::nullopt);
    EXPECT_EQ(InstrumentNumber("Piano"), std::nullopt);
    EXPECT_EQ(InstrumentName(15), "");
}

struct ErrorCase {
    const char* name;
    std::string text;
    int line;
    int column;
    std::string message;
};

void PrintTo(const ErrorCase& testCase, std::ostream* out) { *out << testCase.name; }

class SongNotationErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SongNotationErrors, NameTheLineTheColumnAndWhatWasExpected) {
    const CompileResult result = CompileSong(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<std::vector<NotationError>>(result));
    const auto& errors = std::get<std::vector<NotationError>>(result);
    // Each case holds exactly one mistake; if there are more, the last message shows which.
    ASSERT_EQ(errors.size(), 1u) << errors.back().message;
    // Lines and columns count from 1; columns are where the offending word starts.
    EXPECT_EQ(errors[0], (NotationError{GetParam().line, GetParam().column, GetParam().message}));
}

// Worked columns: in "C4 A5" the A sits at column 4, and in "  [256,0]" two spaces push the slot
// to column 3; the quoted title holds 30 't' plus three escaped bytes, 33 in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SongNotationErrors,
    ::testing::Values(
        ErrorCase{"ShortVoice", Header() + "voice 1\n" + Rests(95), 4, 1, "expected 96 beats in voice 1, found 95"},
        ErrorCase{"LongVoice", Header() + "voice 3\n" + Rests(96) + ". E4 .\n", 6, 1,
                  "expected at most 96 beats in voice 3, found more from \".\""},
        ErrorCase{"OffTheStaff", Header() + "voice 1\nC4 A5\n" + Rests(94), 5, 4,
                  "expected a note B3 to G5, '.', '[pitch,instrument]', '@instrument' or '|', found \"A5\""},
        ErrorCase{"RawSlotOutOfRange", Header() + "voice 1\n  [256,0]\n" + Rests(95), 5, 3,
                  "expected a raw slot [pitch,instrument] of two numbers 0 to 255, found \"[256,0]\""},
        ErrorCase{"RawSlotWithoutComma", Header() + "voice 1\n[12]\n" + Rests(95), 5, 1,
                  "expected a raw slot [pitch,instrument] of two numbers 0 to 255, found \"[12]\""},
        ErrorCase{"UnknownInstrument", Header() + "voice 1\n. @kazoo\n" + Rests(95), 5, 3,
                  "expected an instrument name or a number 0 to 14 after '@', found \"kazoo\""},
        ErrorCase{"BeatsBeforeAVoice", Header() + "  C4\n", 4, 3,
                  "expected title, author, bank, tempo or voice, found \"C4\""},
        ErrorCase{"VoiceFour", Header() + "voice 4\nC4\n", 4, 7, "expected a voice number 1, 2 or 3, found \"4\""},
        ErrorCase{"VoiceWithoutNumber", Header() + "voice\n", 4, 6,
                  "expected a voice number 1, 2 or 3, found the end of the line"},
        ErrorCase{"TempoTooLarge", "title T\nauthor A\ntempo 256\n", 3, 7,
                  "expected a tempo from 0 to 255, found \"256\""},
        ErrorCase{"TempoFollowedByMore", "title T\nauthor A\ntempo 1 2\n", 3, 9,
                  "expected the end of the line after the tempo, found \"2\""},
        ErrorCase{"TitleTooLong", "title " + std::string(33, 't') + "\nauthor A\ntempo 1\n", 1, 7,
                  "expected a text of at most 32 bytes, found 33"},
        ErrorCase{"QuotedTitleTooLong", "title \"" + std::string(30, 't') + "\\x00\\x00\\x00\"\nauthor A\ntempo 1\n", 1,
                  7, "expected a text of at most 32 bytes, found 33"},
        ErrorCase{"UnclosedQuote", "title \"T\nauthor A\ntempo 1\n", 1, 7,
                  "expected a closing '\"' before the end of the line"},
        ErrorCase{"BadEscape", "title \"a\\q\"\nauthor A\ntempo 1\n", 1, 9,
                  "expected \\\\, \\\" or \\x and two hex digits after a backslash"},
        ErrorCase{"ShortHexEscape", "title \"a\\x4\"\nauthor A\ntempo 1\n", 1, 9,
                  "expected \\\\, \\\" or \\x and two hex digits after a backslash"},
        ErrorCase{"TextAfterTheQuote", "title \"T\" x\nauthor A\ntempo 1\n", 1, 11,
                  "expected the end of the line after the closing '\"', found \"x\""},
        ErrorCase{"TwoTitles", "title T\nauthor A\n title U\ntempo 1\n", 3, 2,
                  "expected one 'title' line; the first is on line 1"},
        ErrorCase{"NoTempo", "title T\nauthor A\n", 1, 1, "expected the 'tempo' line; the song has none"},
        ErrorCase{"ControlBytesInAWrongWordAreShownEscaped", Header() + "voice 1\n\x1b[2J\n" + Rests(95), 5, 1,
                  "expected a note B3 to G5, '.', '[pitch,instrument]', '@instrument' or '|', found \"\\x1B[2J\""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(SongNotation, ReportsEveryMistakeInTextOrder) {
    const std::string text =
        "title\n"
        "tempo x\n"
        "voice 2\n"
        "C4 H4 . @kazoo D4\n" +
        Rests(92) + "voice 7\nC4 C4\n";
    // Unlike the single-error cases, compiling continues past each mistake and collects all of
    // them.
    const CompileResult result = CompileSong(text);
    ASSERT_TRUE(std::holds_alternative<std::vector<NotationError>>(result));
    std::vector<std::pair<int, int>> places;
    for (const NotationError& error : std::get<std::vector<NotationError>>(result)) {
        places.emplace_back(error.line, error.column);
    }
    // The missing author (reported at the top), the tempo, the wrong note and
    // instrument, the wrong voice; the beats after it are not blamed again,
    // and voice 2 still counts 96 beats because the wrong note took its beat.
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {2, 7}, {4, 4}, {4, 9}, {6, 7}};
    EXPECT_EQ(places, expected);
}

// Songs that the notation's plain words cannot say, each of which must still
// come back byte for byte.
SongRecord AwkwardSong(const std::string& name) {
    // Starts from an ordinary song; each name changes one aspect, and an unlisted name returns it
    // unchanged.
    SongRecord song = EmptySong(150);
    song.title = MakeTextField("Awkward");
    song.author = MakeTextField("Tester");
    song.bankName = MakeTextField("default.mvi");
    if (name == "AllEmpty") {
        song.title = {};
        song.author = {};
        song.bankName = {};
    } else if (name == "TempoZero") {
        song.tempo = 0;
    } else if (name == "TempoTop") {
        song.tempo = 255;
    } else if (name == "FullFieldsWithoutZeroBytes") {
        song.title = MakeTextField(std::string(32, 'T'));
        song.author = MakeTextField(std::string(31, 'a') + "#");
        song.bankName = MakeTextField(std::string(32, ' '));
    } else if (name == "TextsNeedingQuotes") {
        song.title = MakeTextField("  spaced  ");
        song.author = MakeTextField("\"quoted\" \\ # not a comment");
        song.bankName = MakeTextField("\x1b[31mred\x7f\xff\x80");
    } else if (name == "BytesAfterTheFirstZero") {
        // The zero in the middle and the bytes after it must survive the trip.
        song.title = MakeTextField(std::string("ab\0cd", 5));
        song.author[31] = 'z';
        song.bankName[0] = '\t';
    } else if (name == "OffStaffAndOffBankNotes") {
        // Each slot is either off the staff or has an instrument outside the named ones, so only a
        // raw slot can write it.
        const NoteSlot raw[] = {{0, 0},   {14, 1},  {15, 14}, {1, 15},   {13, 222},
                                {255, 0}, {7, 223}, {0, 255}, {254, 254}};
        for (std::size_t i = 0; i < std::size(raw); ++i) {
            // Puts the nine slots at beats 0, 7, ..., 56 and rotates them through voices 1 to 3.
            song.notes[i * 7][i % 3] = raw[i];
        }
    } else if (name == "EmptySlotsInEveryVoice") {
        for (std::size_t beat = 0; beat < song.notes.size(); ++beat) {
            for (std::size_t k = 0; k < 3; ++k) {
                // Beats where beat + k is a multiple of 4 stay empty, so each voice has gaps at
                // its own offset.
                if ((beat + k) % 4 != 0) {
                    // Pitch 1 to 13 and instrument 0 to 14: every filled slot is a staff note.
                    song.notes[beat][k] = NoteSlot{static_cast<std::uint8_t>(1 + (beat + k) % 13),
                                                   static_cast<std::uint8_t>((beat * 3 + k) % 15)};
                }
            }
        }
    } else if (name == "OnlyTheLastVoice") {
        song.notes[95][2] = NoteSlot{13, 14};
    }
    return song;
}

class AwkwardSongs : public ::testing::TestWithParam<std::string> {};

TEST_P(AwkwardSongs, ComeBackByteForByte) {
    const SongRecord song = AwkwardSong(GetParam());
    const std::string text = SongText(song);
    const SongRecord back = Compiled(CompileSong(text));
    // The whole encoded file is compared, so every byte of the record counts, including bytes
    // after a zero in a text field.
    EXPECT_EQ(EncodeSongFileV2(back), EncodeSongFileV2(song)) << text;
    // The text itself is plain printable ASCII, whatever the song holds.
    for (const char c : text) {
        // Any non-printable byte in the song must have been written as an escape.
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AwkwardSongs,
                         ::testing::Values("AllEmpty", "TempoZero", "TempoTop", "FullFieldsWithoutZeroBytes",
                                           "TextsNeedingQuotes", "BytesAfterTheFirstZero", "OffStaffAndOffBankNotes",
                                           "EmptySlotsInEveryVoice", "OnlyTheLastVoice"));

TEST(SongNotation, AnyRecordBytesComeBack) {
    // A fixed seed makes every run test the same 200 bodies.
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        SongBodyV2 body{};
        for (std::uint8_t& b : body) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        // Any body bytes at all decode to a record, and encoding it back must give the same bytes.
        const SongRecord song = DecodeSongBodyV2(body);
        const SongRecord back = Compiled(CompileSong(SongText(song)));
        ASSERT_EQ(EncodeSongBodyV2(back), body) << "round " << round;
    }
}

TEST(SongNotation, WritesStaffNotesWithInstrumentChangesAndBarLines) {
    SongRecord song = EmptySong(74);
    song.title = MakeTextField("Ode");
    song.author = MakeTextField("Melvo");
    song.bankName = MakeTextField("default.mvi");
    // Pitch 11 on instrument 3 prints as E5 after an @flute change.
    song.notes[0][0] = NoteSlot{11, 3};  // E5 on the flute
    song.notes[2][0] = NoteSlot{11, 3};
    song.notes[9][0] = NoteSlot{1, 0};  // B3 back on the piano
    // Pitch 14 is off the staff, so it is written as a raw slot.
    song.notes[10][0] = NoteSlot{14, 0};
    // Voices that are wholly empty are left out; the one voice is written as 12 bars of 8 beats, 4
    // bars to a line, and '@' appears only where the instrument changes.
    const std::string expected =
        "title  Ode\n"
        "author Melvo\n"
        "bank   default.mvi\n"
        "tempo  74\n"
        "\n"
        "voice 1\n"
        "@flute E5 . E5 . . . . . | . @piano B3 [14,0] . . . . . | . . . . . . . . | . . . . . . . . |\n"
        ". . . . . . . . | . . . . . . . . | . . . . . . . . | . . . . . . . . |\n"
        ". . . . . . . . | . . . . . . . . | . . . . . . . . | . . . . . . . . |\n";
    EXPECT_EQ(SongText(song), expected);
}

class DemoSongText : public ::testing::TestWithParam<std::string> {};

// The demo file is parsed, turned into text, compiled and encoded again; the result must match the
// file on disk byte for byte.
TEST_P(DemoSongText, ComesBackAsTheCommittedSongFile) {
    const test::ByteVector file = test::ReadFile(test::DemoSongPath(GetParam(), ".mvs"));
    const SongLoadResult loaded = ParseSongFile(file);
    ASSERT_TRUE(std::holds_alternative<SongRecord>(loaded));
    const SongRecord back = Compiled(CompileSong(SongText(std::get<SongRecord>(loaded))));
    const SongFileImage image = EncodeSongFileV2(back);
    EXPECT_EQ(test::ByteVector(image.begin(), image.end()), file);
}

INSTANTIATE_TEST_SUITE_P(Examples, DemoSongText, ::testing::ValuesIn(test::kDemoSongs), [](const auto& caseInfo) {
    std::string name = caseInfo.param;
    // gtest allows only letters, digits and underscores in parameter names, so the dashes in the
    // song names are replaced.
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
}  // namespace melvo::notation
