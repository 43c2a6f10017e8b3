/*
 * Tests the Mario Sequencer JSON reader and writer: notes, accidentals, tempo marks, "end" and
 * extras read from kSong; broken songs refused with a place and a reason; a written Score read
 * back to the same notes; and the format told apart from other text. Results are compared through
 * the text forms from community_test_support (ColumnText, ScoreText, FailureText) rather than raw
 * fields.
 */
#include "community/marioseq_json.hpp"

#include <gtest/gtest.h>

#include "tests/community/community_test_support.hpp"

namespace melvo::community {
namespace {

using test::BrokenCase;
using test::ColumnText;
using test::Expect;
using test::FailureText;
using Notes = std::vector<std::string>;

// Star on row 5 (B4), a sharp Mario on row 12 (B3), a flat Heart on row 0
// (G5); a column whose tempo mark changes nothing; a real change; an
// instrument Mario Paint lacks; one column past "end" that is never played.
constexpr std::string_view kSong = R"({"loop":false,"notes":[
  [773, 140, 3648],
  ["TEMPO=370", 8],
  ["TEMPO=200", 1290],
  [],
  [3850],
  [99]
 ],"end":5,"tempo":"370","beats":3})";

TEST(MarioSequencerJson, ReadsNotesAccidentalsTempoMarksAndEnd) {
    // "end":5 keeps five of the six columns; a mark equal to the tempo already in force adds
    // nothing, so only column 2's change to 200 stays.
    const Score score = Expect(ReadMarioSequencerJson(kSong));
    ASSERT_EQ(score.columns.size(), 5U);
    EXPECT_EQ(ColumnText(score.columns[0]), (Notes{"7/3", "0/0#", "12/14b"}));
    EXPECT_EQ(ColumnText(score.columns[1]), (Notes{"4/0"}));
    EXPECT_FALSE(score.columns[1].tempoMark) << "a mark of the tempo in force changes nothing";
    EXPECT_EQ(score.columns[2].tempoMark, 200.0);
    EXPECT_EQ(ColumnText(score.columns[2]), (Notes{"2/5"}));
    // An instrument the reader does not know keeps the source name "instrument 15" for later
    // reports.
    EXPECT_EQ(ColumnText(score.columns[4]), (Notes{"2/-1"}));
    EXPECT_EQ(score.columns[4].notes[0].sourceName, "instrument 15");
    EXPECT_EQ(score.columnsPerMinute, 370.0);
    EXPECT_EQ(score.columnsPerBar, 3);
    // "beats":3 comes back as 3/4 time and "loop":false as playing once; both go to extras, which
    // the reader cannot keep as notes.
    EXPECT_EQ(score.extras, (Notes{"3/4 time", "playing once without a loop"}));
}

TEST(MarioSequencerJson, TempoMarkInFirstColumnIsTheOpeningTempo) {
    // A tempo mark in column 0 overrides the "tempo" field, 249 instead of 100, and leaves that
    // column without a mark.
    const Score score = Expect(ReadMarioSequencerJson(R"({"notes":[["TEMPO=249",0],[]],"tempo":100})"));
    EXPECT_EQ(score.columnsPerMinute, 249.0);
    EXPECT_FALSE(score.columns[0].tempoMark);
    EXPECT_EQ(score.columns.size(), 2U) << "without \"end\" every column plays";
}

// Each BrokenCase supplies the input and the exact failure text; the instantiation names each test
// from its case name, so names must be unique identifiers.
class MarioSequencerJsonBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(MarioSequencerJsonBroken, IsRefusedWithWhereAndWhy) {
    EXPECT_EQ(FailureText(ReadMarioSequencerJson(GetParam().input)), GetParam().failure);
}

// Bad JSON is reported by line, faults in the song as a whole at byte 0, and faults in a note or
// column by column index from 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarioSequencerJsonBroken,
    ::testing::Values(
        BrokenCase{"Truncated", "{\"notes\":[[1],\n[2", "line 2: not well-formed JSON"},
        BrokenCase{"NotAnObject", "[1,2]", "byte 0: the song is not a JSON object"},
        BrokenCase{"NoNotes", R"({"tempo":100})", "byte 0: the song has no \"notes\" list"},
        BrokenCase{"RowBelowTheStaff", R"({"notes":[[],[13]],"tempo":100})",
                   "column 1: note 13 lies below the lowest row"},
        BrokenCase{"FractionalNote", R"({"notes":[[1.5]],"tempo":100})", "column 0: a note is not a whole number"},
        BrokenCase{"NegativeNote", R"({"notes":[[-1]],"tempo":100})", "column 0: a note is not a whole number"},
        BrokenCase{"OtherText", R"({"notes":[[],[],["LOUD"]],"tempo":100})",
                   "column 2: \"LOUD\" is neither a note nor a tempo"},
        BrokenCase{"ColumnNotAList", R"({"notes":[5],"tempo":100})", "column 0: a column is not a list of notes"},
        BrokenCase{"TempoWord", R"({"notes":[],"tempo":"fast"})",
                   "byte 0: \"tempo\" is not a number of columns a minute"},
        BrokenCase{"NoTempo", R"({"notes":[[1]]})", "byte 0: the song has no tempo"},
        BrokenCase{"NumberBeyondADouble", R"({"notes":[[3E649]],"tempo":1})", "byte 0: a number too large for JSON"},
        BrokenCase{"NegativeEnd", R"({"notes":[],"tempo":1,"end":-2})", "byte 0: \"end\" is not a column number"},
        BrokenCase{"MikuMikuSequencer", R"({"notes":[[1]],"tempo":100,"lyric":[]})",
                   "byte 0: a MikuMikuSequencer song, whose notes stand for other instruments and keys"}),
    [](const auto& param) { return std::string(param.param.name); });

// 258.9 columns a minute is written as 259, "end" is the column count 96, and "beats" 4 and "loop"
// true are written for a Score that sets neither.
TEST(MarioSequencerJson, WrittenSongReadsBackToTheSameNotesAndTempo) {
    Score score;
    score.columnsPerMinute = 258.9;
    score.columns.resize(96);
    score.columns[0].notes = {{0, Accidental::Natural, 0, "", {}, false}, {12, Accidental::Sharp, 14, "", {}, false}};
    score.columns[95].notes = {{6, Accidental::Flat, 7, "", {}, false}};
    score.columns[40].tempoMark = 500.0;
    const std::string json = WriteMarioSequencerJson(score);
    EXPECT_TRUE(json.starts_with(R"({"loop":true,"notes":[[12,3712],)")) << json;
    // After the last column the writer adds one more empty list, as in "[1862],[]".
    EXPECT_TRUE(json.ends_with(R"([1862],[]],"end":96,"tempo":259,"beats":4})")) << json;
    const Score back = Expect(ReadMarioSequencerJson(json));
    // ScoreText matches although the tempo went from 258.9 to 259, so the tempo and the mark are
    // checked on their own.
    EXPECT_EQ(test::ScoreText(back), test::ScoreText(score));
    EXPECT_EQ(back.columnsPerMinute, 259.0);
    EXPECT_EQ(back.columns[40].tempoMark, 500.0);
}

TEST(MarioSequencerJson, TempoBelowOneColumnAMinuteIsWrittenAsOne) {
    Score score;
    // Both the opening tempo of 0.3 and the mark of 0.2 come out as 1, and the result still reads
    // back as a Score.
    score.columnsPerMinute = 0.3;
    score.columns.resize(2);
    score.columns[1].tempoMark = 0.2;
    const std::string json = WriteMarioSequencerJson(score);
    EXPECT_EQ(json, R"({"loop":true,"notes":[[],["TEMPO=1"],[]],"end":2,"tempo":1,"beats":4})");
    EXPECT_TRUE(std::holds_alternative<Score>(ReadMarioSequencerJson(json)));
}

TEST(MarioSequencerJson, IsToldFromOtherText) {
    // Leading whitespace before the object is accepted; key=value text and an object with no
    // "notes" are not taken.
    EXPECT_TRUE(LooksLikeMarioSequencerJson(" \n{\"loop\":true,\"notes\":[]}"));
    EXPECT_FALSE(LooksLikeMarioSequencerJson("SCORE=0&TEMPO=1"));
    EXPECT_FALSE(LooksLikeMarioSequencerJson("{\"tracks\":[]}"));
}

}  // namespace
}  // namespace melvo::community
