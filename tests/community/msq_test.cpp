/*
 * Tests the line-based song with its SCORE, TEMPO, LOOP, END and TIME44 lines, the joining of
 * numbered pieces into one score, and the same fields carried in a link query. Each reader turns
 * text into a Score, and the shared ColumnText helper shows each column's notes as staff step and
 * instrument pairs. A refused text comes back as a failure, and FailureText names its line or
 * byte. Each writer takes a SongRecord and counts the notes it wrote and left out, and every
 * written text is read back to check it.
 */
#include "community/msq.hpp"

#include <gtest/gtest.h>

#include "community/score_link.hpp"
#include "tests/community/community_test_support.hpp"

namespace melvo::community {
namespace {

using test::BrokenCase;
using test::ColumnText;
using test::Expect;
using test::FailureText;
using Notes = std::vector<std::string>;

// Column 0: empty, Mario on D (B3), Heart on 1 (G5); column 1: a Pig on 6
// (B4) then two empty slots; then an unfinished column the program drops.
TEST(Msq, ReadsSlotsTempoEndLoopAndMetre) {
    // In SCORE, a '0' is an empty slot, and two hex digits, scale then tone, fill one slot. So
    // "0D11F" is column 0: empty, D1 and 1F. Scale D gives step 13 - 13 = 0 and tone 1 gives
    // instrument 0, while 1F gives step 12 and instrument 14. "69" then gives 7/8. The EXTRA line
    // after TIME44 does not stop the read.
    const Score score =
        Expect(ReadMsq("SCORE=0D11F69000A\r\nTEMPO=314\r\nLOOP=FALSE\r\nEND=3\r\nTIME44=FALSE\r\n"
                       "EXTRA=ignored\r\n"));
    // END counts from 1 and marks the column after the last one played, so END=3 keeps columns 0
    // and 1.
    ASSERT_EQ(score.columns.size(), 2U) << "END=3 plays two columns";
    EXPECT_EQ(ColumnText(score.columns[0]), (Notes{"0/0", "12/14"}));
    EXPECT_EQ(ColumnText(score.columns[1]), (Notes{"7/8"}));
    EXPECT_EQ(score.columnsPerMinute, 314.0);
    // TIME44=FALSE means three columns a bar.
    EXPECT_EQ(score.columnsPerBar, 3);
    // Each setting that differs from END=97, LOOP=TRUE and TIME44=TRUE is listed in extras, in
    // this order.
    EXPECT_EQ(score.extras, (Notes{"an end mark after column 2", "playing once without a loop", "3/4 time"}));
}

TEST(Msq, EndBeyondTheScoreAddsSilentColumnsAndAnyLineEndWorks) {
    // Lines may end in CR, LF or both, and a blank line is skipped. END=97 pads the one-slot score
    // with silent columns up to 96.
    const Score score = Expect(ReadMsq("SCORE=0D1\rTEMPO=100\n\nLOOP=TRUE\nEND=97\rTIME44=TRUE"));
    EXPECT_EQ(score.columns.size(), 96U);
    EXPECT_EQ(ColumnText(score.columns[0]), (Notes{}));
    EXPECT_TRUE(score.extras.empty());
    EXPECT_EQ(score.columnsPerBar, 4);
}

class MsqBroken : public ::testing::TestWithParam<BrokenCase> {};

// SCORE digits are counted from 0 within the value. So "0E1" fails at digit 1, because scale E
// gives step 13 - 14 = -1, and "0D0" fails at digit 2, because tone 0 gives no instrument.
TEST_P(MsqBroken, IsRefusedWithLineAndReason) { EXPECT_EQ(FailureText(ReadMsq(GetParam().input)), GetParam().failure); }

INSTANTIATE_TEST_SUITE_P(
    Cases, MsqBroken,
    ::testing::Values(BrokenCase{"KeysOutOfOrder", "SCORE=000\nLOOP=TRUE\nTEMPO=1\nEND=97\nTIME44=TRUE\n",
                                 "line 2: expected the line TEMPO=…"},
                      BrokenCase{"NotHex", "SCORE=00G\nTEMPO=1\nLOOP=TRUE\nEND=97\nTIME44=TRUE\n",
                                 "line 1: SCORE holds 'G', not a hexadecimal digit"},
                      BrokenCase{"ScaleBelowTheStaff", "SCORE=0E1\nTEMPO=1\nLOOP=TRUE\nEND=97\nTIME44=TRUE\n",
                                 "line 1: SCORE digit 1 is no staff row"},
                      BrokenCase{"ToneZero", "SCORE=0D0\nTEMPO=1\nLOOP=TRUE\nEND=97\nTIME44=TRUE\n",
                                 "line 1: SCORE digit 2 is no instrument"},
                      BrokenCase{"TempoWord", "SCORE=000\n\nTEMPO=fast\nLOOP=TRUE\nEND=97\nTIME44=TRUE\n",
                                 "line 3: TEMPO is not a number of columns a minute"},
                      BrokenCase{"EndZero", "SCORE=000\nTEMPO=1\nLOOP=TRUE\nEND=0\nTIME44=TRUE\n",
                                 "line 4: END is not a column number"},
                      BrokenCase{"NoTime", "SCORE=000\nTEMPO=1\nLOOP=TRUE\nEND=97\n",
                                 "line 5: the file ends before its TIME44 line"}),
    [](const auto& param) { return std::string(param.param.name); });

// Builds a piece whose LOOP, END and TIME44 add no extras; END=3 keeps two columns per piece.
std::string MsqText(std::string_view score, int tempo) {
    return "SCORE=" + std::string(score) + "\r\nTEMPO=" + std::to_string(tempo) +
           "\r\nLOOP=TRUE\r\nEND=3\r\nTIME44=TRUE\r\n";
}

TEST(Msq, NumberedPiecesJoinInTheProgramsOrderWithTempoChanges) {
    const std::string first = MsqText("00D1000", 200);
    const std::string second = MsqText("00C2000", 200);
    const std::string third = MsqText("00B3000", 300);
    // Pieces are sorted by the number in their file names, 2, 15, then 15.5, whatever order they
    // are given in, and a path with '\\' works too. Each piece adds two columns, so its single
    // note lands at column 0, 2 or 4.
    const auto joined =
        ReadMsqPieces({{"songs4/suite15.5.msq", third}, {"songs4/suite2.msq", first}, {"songs4\\suite15.msq", second}});
    ASSERT_TRUE(std::holds_alternative<Score>(joined));
    const Score& score = std::get<Score>(joined);
    ASSERT_EQ(score.columns.size(), 6U);
    EXPECT_EQ(ColumnText(score.columns[0]), (Notes{"0/0"}));
    EXPECT_EQ(ColumnText(score.columns[2]), (Notes{"1/1"}));
    EXPECT_EQ(ColumnText(score.columns[4]), (Notes{"2/2"}));
    // The score starts at the first piece's tempo, and a piece whose tempo differs sets tempoMark
    // on its first column.
    EXPECT_EQ(score.columnsPerMinute, 200.0);
    EXPECT_FALSE(score.columns[2].tempoMark) << "the same tempo is no change";
    EXPECT_EQ(score.columns[4].tempoMark, 300.0);
}

TEST(Msq, BrokenPieceIsNamed) {
    const auto joined =
        ReadMsqPieces({{"a1.msq", MsqText("000", 1)}, {"a2.msq", "SCORE=0\nTEMPO=x\nLOOP=T\nEND=2\nTIME44=T\n"}});
    ASSERT_TRUE(std::holds_alternative<MsqPieceFailure>(joined));
    EXPECT_EQ(std::get<MsqPieceFailure>(joined).name, "a2.msq");
    EXPECT_EQ(std::get<MsqPieceFailure>(joined).failure.position, 2U);
}

// NoteSlot pairs pitch then instrument. Pitch 1 is staff step 0, so pitch 14 lies one step above
// the staff.
SongRecord SlotSong() {
    SongRecord song = EmptySong(100);
    song.notes[0][1] = {1, 0};    // B3 Mario in the middle slot
    song.notes[0][2] = {13, 14};  // G5 Heart
    song.notes[1][0] = {14, 3};   // a pitch byte off the staff
    song.notes[2][0] = {7, 200};  // an instrument byte outside 0..14
    song.notes[95][0] = {7, 8};
    return song;
}

TEST(Msq, WrittenSlotForSlotWithTheNearestWholeTempo) {
    // Column 0 writes 0 for its empty slot, D1 for pitch 1 on instrument 0 and 1F for pitch 13 on
    // instrument 14. Columns 1 and 2 lose their notes and write 000 each, and column 95 writes 79
    // then 00. Tempo byte 100 plays 60 * 32004 / (10 + 5940) = 322.7 columns a minute, which is
    // written as 323.
    const WrittenSong written = WriteMsq(SlotSong());
    EXPECT_TRUE(written.text.starts_with("SCORE=0D11F000000")) << written.text;
    EXPECT_TRUE(written.text.ends_with("7900\r\nTEMPO=323\r\nLOOP=TRUE\r\nEND=97\r\nTIME44=TRUE\r\n")) << written.text;
    EXPECT_EQ(written.notes, 3);
    EXPECT_EQ(written.offStaff, 1);
    EXPECT_EQ(written.otherInstrument, 1);
    // The read-back has 96 columns and no extras, since the writer puts the END, LOOP and TIME44
    // values that add none.
    const Score back = Expect(ReadMsq(written.text));
    EXPECT_EQ(back.columns.size(), 96U);
    EXPECT_EQ(ColumnText(back.columns[0]), (Notes{"0/0", "12/14"}));
    EXPECT_EQ(ColumnText(back.columns[95]), (Notes{"6/8"}));
    EXPECT_TRUE(back.extras.empty());
}

TEST(ScoreLink, ReadsQueryAddressShortKeysAndAnyCase) {
    // The same score is given three ways: with full keys, with one-letter keys after '?' and a
    // line end, and inside an address with its keys in another order and with words such as f, no
    // and true.
    for (const std::string_view link :
         {std::string_view("SCORE=0D1000&TEMPO=120&LOOP=FALSE&END=3&TIME44=TRUE"),
          std::string_view("?S=0D1000&T=120&L=f&E=3&B=t\n"),
          std::string_view("https://example.org/seq/index.html?TEMPO=120&SCORE=0D1000&LOOP=no&END=3&TIME44=true")}) {
        SCOPED_TRACE(link);
        ASSERT_TRUE(LooksLikeScoreLink(link));
        const Score score = Expect(ReadScoreLink(link));
        ASSERT_EQ(score.columns.size(), 2U);
        EXPECT_EQ(ColumnText(score.columns[0]), (Notes{"0/0"}));
        EXPECT_EQ(score.columnsPerMinute, 120.0);
        EXPECT_EQ(score.columnsPerBar, 4);
        EXPECT_EQ(score.format, kScoreLinkFormat);
    }
}

TEST(ScoreLink, FailuresCountBytesOfTheLink) {
    // Positions count bytes of the link text, and a missing key is reported at byte 34, which is
    // the length of this link.
    EXPECT_EQ(FailureText(ReadScoreLink("?SCORE=000&TEMPO=1&LOOP=T&TIME44=T")), "byte 34: the link has no END=");
    EXPECT_EQ(FailureText(ReadScoreLink("  SCORE=0Z0&TEMPO=1&LOOP=T&END=2&TIME44=T")),
              "byte 8: SCORE holds 'Z', not a hexadecimal digit");
}

// A text whose fields sit on separate lines is taken for a file, not for a link.
TEST(ScoreLink, IsToldFromFilesOfLines) {
    EXPECT_FALSE(LooksLikeScoreLink("SCORE=000\r\nTEMPO=1\r\n"));
    EXPECT_FALSE(LooksLikeScoreLink("{\"notes\":[]}"));
    EXPECT_TRUE(LooksLikeMsq("SCORE=000\r\nTEMPO=1\r\n"));
}

TEST(ScoreLink, WrittenLinkReadsBack) {
    const WrittenSong written = WriteScoreLink(SlotSong());
    // The written link starts with '?', joins its fields with '&' and ends in a line end, and its
    // tempo reads back as exactly 323.
    EXPECT_TRUE(written.text.starts_with("?SCORE=0D11F000000")) << written.text;
    EXPECT_TRUE(written.text.ends_with("&TEMPO=323&LOOP=TRUE&END=97&TIME44=TRUE\n")) << written.text;
    const Score back = Expect(ReadScoreLink(written.text));
    EXPECT_EQ(ColumnText(back.columns[0]), (Notes{"0/0", "12/14"}));
    EXPECT_EQ(back.columnsPerMinute, 323.0);
}

}  // namespace
}  // namespace melvo::community
