// Super Mario Paint songs of every version: the header's tempo in either
// locale, metres, accidentals, mute marks, extra instruments, volume, and the
// line of each broken song.
#include "community/smp_song.hpp"
#include "services/failure_text.hpp"

#include <gtest/gtest.h>

#include "community/place_score.hpp"

namespace melvo::community {
namespace {

// Returns the parsed score, or records the failure's place and reason and returns an empty Score,
// so the caller's ASSERTs on sizes fail instead of std::get throwing on the wrong alternative.
Score Parse(const std::string& text) {
    auto parsed = ParseSmpSong(text, "Song");
    if (const auto* error = std::get_if<ReadFailure>(&parsed)) {
        ADD_FAILURE() << services::WhereText(*error) << ": " << error->reason;
        return {};
    }
    return std::get<Score>(parsed);
}

TEST(SmpSong, ReadsEveryNoteWithItsStepAccidentalAndInstrument) {
    // Columns count from (bar - 1) * columnsPerBar + beat, so with 4/4 "1:3" is column 3 and "3:1"
    // is column 2 * 4 + 1 = 9, which makes ten columns. Each line's VOL applies to every note on
    // that line.
    const Score score = Parse(
        "TEMPO: 400.000000, EXT: 0, TIME: 4/4, SOUNDSET: \r\n"
        "1:0,MARIO B2,HEART G4,VOL: 127\r\n"
        "1:3,YOSHI C3#,STAR D3b,DOG E3X,CAT F3B,VOL: 64\r\n"
        "3:1,COIN A3,GNOME C6,PIG C2,SWAN G3m1,BOAT A3#m2,CAR A3,VOL: 0\r\n");
    EXPECT_EQ(score.format, "Super Mario Paint song");
    EXPECT_EQ(score.title, "Song");
    EXPECT_EQ(score.columnsPerMinute, 400.0);
    EXPECT_EQ(score.columnsPerBar, 4);
    EXPECT_TRUE(score.extras.empty());
    ASSERT_EQ(score.columns.size(), 10u);  // bar 3, beat 1

    const auto& first = score.columns[0].notes;
    ASSERT_EQ(first.size(), 2u);
    // Staff steps move one per note letter and seven per octave, with "B2" at 0: C3 is 1, C4 is 8
    // and G4 is 12.
    EXPECT_EQ(first[0].staffStep, 0);  // "B2" is our B3
    EXPECT_EQ(first[0].instrument, 0);
    // The expected volumes show VOL being rescaled: 127 gives 100, 64 gives 50 and 0 stays 0.
    EXPECT_EQ(first[0].volume, 100);
    EXPECT_EQ(first[1].staffStep, 12);  // "G4" is our G5
    EXPECT_EQ(first[1].instrument, 14);

    const auto& accidentals = score.columns[3].notes;
    ASSERT_EQ(accidentals.size(), 4u);
    // Both "#" and "X" read as sharp, and both "b" and "B" read as flat.
    const Accidental expected[] = {Accidental::Sharp, Accidental::Flat, Accidental::Sharp, Accidental::Flat};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(accidentals[i].accidental, expected[i]) << i;
        EXPECT_EQ(accidentals[i].staffStep, 1 + static_cast<int>(i));  // "C3" is our C4
        EXPECT_EQ(accidentals[i].volume, 50);
    }

    const auto& odd = score.columns[9].notes;
    ASSERT_EQ(odd.size(), 6u);
    // Names outside the known set get instrument -1 and keep their text in sourceName.
    EXPECT_EQ(odd[0].instrument, -1);
    EXPECT_EQ(odd[0].sourceName, "COIN");
    EXPECT_EQ(odd[0].staffStep, 6);
    EXPECT_EQ(odd[1].sourceName, "GNOME");
    EXPECT_EQ(odd[1].staffStep, 22);  // C6
    EXPECT_EQ(odd[2].staffStep, -6);  // C2
    // A trailing "m1" or "m2" marks the note as muted but still keeps its accidental and volume.
    EXPECT_TRUE(odd[3].mute);
    EXPECT_TRUE(odd[4].mute);
    EXPECT_EQ(odd[4].accidental, Accidental::Sharp);
    EXPECT_EQ(odd[4].volume, 0);

    const Placement placement = PlaceScores({score}, {});
    // Two notes from column 0, three of the four in column 3, and only CAR A3 in column 9. The
    // drop counts below add up to each remaining note counted once: the fourth note of column 3,
    // COIN and GNOME, the off-staff C2, and the two muted notes.
    EXPECT_EQ(placement.placed, 2 + 3 + 1);
    EXPECT_EQ(placement.volumes, 4);  // all but the first column, below full volume
    EXPECT_EQ(placement.Dropped(PlaceDrop::BeyondThree), 1);
    EXPECT_EQ(placement.Dropped(PlaceDrop::OtherInstrument), 2);
    EXPECT_EQ(placement.Dropped(PlaceDrop::OffStaff), 1);
    EXPECT_EQ(placement.Dropped(PlaceDrop::Mute), 2);
    EXPECT_EQ(placement.songs[0].song.notes[3][0], (NoteSlot{2, 2}));
    EXPECT_EQ(placement.songs[0].song.notes[9][0], (NoteSlot{7, 13}));
}

TEST(SmpSong, ReadsTheHeaderOfEveryVersionAndLocale) {
    struct Case {
        std::string header;
        double tempo;
        int columnsPerBar;
        std::vector<std::string> extras;
    };
    const Case cases[] = {
        {"TEMPO: 400.000000, EXT: 0, TIME: 4/4, SOUNDSET: soundset3.sf2", 400.0, 4, {"soundset soundset3.sf2"}},
        {"TEMPO: 812,500000, EXT: 0, TIME: 4/4, SOUNDSET: ", 812.5, 4, {}},           // a decimal comma
        {"TEMPO: 150.250000, EXT: 0, TIME: 3/4", 150.25, 3, {"time signature 3/4"}},  // before SOUNDSET
        {"TEMPO: 90.000000, EXT: 3, TIME: 6/8, SOUNDSET: ",
         90.0,
         6,
         {"time signature 6/8", "sustained instruments (EXT 3)"}},
        {"TEMPO: 90.000000, EXT: 0, TIME: 3+3/8, SOUNDSET: ", 90.0, 6, {"time signature 3+3/8"}},
        {"TEMPO: 90.000000, EXT: 0, TIME: 2+3, SOUNDSET: ", 90.0, 5, {"time signature 2+3"}},
        {"TEMPO: 90.000000, EXT: 0, TIME: 12/8, SOUNDSET: ", 90.0, 12, {"time signature 12/8"}},
        {"TEMPO: 2400.000000, EXT: 2147483648, TIME: 4/4, SOUNDSET: ",
         2400.0,
         4,
         {"sustained instruments (EXT 2147483648)"}},
    };
    for (const Case& c : cases) {
        // The column numbers follow the bar: bar 2, beat 1 is column bar + 1.
        const Score score = Parse(c.header + "\n2:1,MARIO C3\n");
        EXPECT_DOUBLE_EQ(score.columnsPerMinute, c.tempo) << c.header;
        EXPECT_EQ(score.columnsPerBar, c.columnsPerBar) << c.header;
        EXPECT_EQ(score.extras, c.extras) << c.header;
        // "2:1" lands on column columnsPerBar + 1, so for 3/4 it is column 4, which gives five
        // columns. Composite metres sum their numerators: "3+3/8" gives 6 and "2+3" gives 5.
        EXPECT_EQ(score.columns.size(), static_cast<std::size_t>(c.columnsPerBar + 2)) << c.header;
    }
}

TEST(SmpSong, TellsWhichLineIsBrokenAndWhy) {
    struct Case {
        std::string text;
        std::string where;
        std::string reason;
    };
    const std::string header = "TEMPO: 400.000000, EXT: 0, TIME: 4/4, SOUNDSET: \r\n";
    const Case cases[] = {
        {"", "line 1", "expected the header \"TEMPO: ..., EXT: ..., TIME: ...\""},
        {"1:0,MARIO C4\n", "line 1", "expected the header \"TEMPO: ..., EXT: ..., TIME: ...\""},
        {"TEMPO: fast, EXT: 0, TIME: 4/4\n", "line 1", "the header has no TEMPO: followed by a number"},
        {"TEMPO: 100.0, EXT: 0, TIME: 4/0x\n", "line 1", "TIME: 4/0x is not a time signature"},
        {"TEMPO: 100.0, EXT: -1, TIME: 4/4\n", "line 1", "EXT: -1 is not a number"},
        {header + "1:0,MARIO C4\r\n0:1,MARIO C4\r\n", "line 3",
         "expected BAR:BEAT (bar from 1) before the first comma"},
        {header + "\r\n1-0,MARIO C4\r\n", "line 3", "expected BAR:BEAT (bar from 1) before the first comma"},
        {header + "1:0,MARIO H4\r\n", "line 2", "\"MARIO H4\" is not a note such as MARIO C4"},
        {header + "1:0,MARIO D6\r\n", "line 2", "\"MARIO D6\" is not a note such as MARIO C4"},
        {header + "1:0,MARIO C4m3\r\n", "line 2", "\"MARIO C4m3\" is not a note such as MARIO C4"},
        {header + "1:0,mario C4\r\n", "line 2", "\"mario C4\" is not a note such as MARIO C4"},
        {header + "1:0,MARIO C4,VOL: 128\r\n", "line 2", "VOL: takes a number from 0 to 127, not \"VOL: 128\""},
        {header + "60000:0,MARIO C4\r\n", "line 2", "bar 60000 lies beyond any song's length"},
        {std::string("\xAC\xED\x00\x05sr", 6), "byte 0",
         "a song saved before 2015 as a Java object; open it in Super Mario Paint and save it again"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseSmpSong(c.text, "Song");
        const auto* error = std::get_if<ReadFailure>(&parsed);
        // An ASSERT inside the loop returns from the whole test, so any cases after an unexpected
        // success go unchecked.
        ASSERT_NE(error, nullptr) << c.text;
        EXPECT_EQ(services::WhereText(*error), c.where) << c.text;
        EXPECT_EQ(error->reason, c.reason) << c.text;
    }
}

}  // namespace
}  // namespace melvo::community
