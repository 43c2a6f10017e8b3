#include "community/ams_xml.hpp"

#include <gtest/gtest.h>

#include "tests/community/community_test_support.hpp"

namespace melvo::community {
namespace {

using test::BrokenCase;
using test::ColumnText;
using test::Expect;
using test::FailureText;
using Notes = std::vector<std::string>;

// Chord 0: Mario on C4, B3 and a flat E5 (d), at half volume; a mute Toad on B3;
// a coin (no Mario Paint instrument) on low A3. Chord 1 is empty but counts.
// Chord 2 changes the tempo, holds a bookmark and a sharp Heart on C6.
constexpr std::string_view kSong = R"(<?xml version="1.0"?>
<MarioSequencerSong tempo="300" measure="3" soundfont="MarioPaintOriginal">
  <channelconfig/>
  <chord volume="8"><mario>CB-d</mario><xtoad>B</xtoad><coin>A</coin></chord>
  <chord/>
  <chord volume="16"><speedmark tempo="450"/><bookmark/><heart>+i</heart></chord>
</MarioSequencerSong>
)";

TEST(AdvancedMarioSequencer, ReadsChordsNotesVolumeMutesAndSpeedmarks) {
    const Score score = Expect(ReadAms(kSong));
    ASSERT_EQ(score.columns.size(), 3U);
    EXPECT_EQ(ColumnText(score.columns[0]), (Notes{"1/0", "0/0", "10/0b", "0/1m", "-1/-1"}));
    EXPECT_EQ(score.columns[0].notes[0].volume, 50);
    EXPECT_EQ(score.columns[0].notes[4].sourceName, "coin");
    EXPECT_TRUE(score.columns[1].notes.empty());
    EXPECT_EQ(ColumnText(score.columns[2]), (Notes{"15/14#"}));
    EXPECT_EQ(score.columns[2].notes[0].volume, 100);
    EXPECT_EQ(score.columns[2].tempoMark, 450.0);
    EXPECT_EQ(score.columnsPerMinute, 300.0);
    EXPECT_EQ(score.columnsPerBar, 3);
    EXPECT_EQ(score.extras, (Notes{"3 columns a bar", "1 bookmark"}));
    EXPECT_TRUE(LooksLikeAms(kSong));
}

// The bar only guides the eye: a number no bar can hold is ignored, so that
// placing from a start bar cannot overflow.
TEST(AdvancedMarioSequencer, MeasureBeyondAnySongIsIgnored) {
    const Score score = Expect(ReadAms("<MarioSequencerSong tempo=\"100\" measure=\"3400000002736548234\"/>"));
    EXPECT_EQ(score.columnsPerBar, 4);
    EXPECT_TRUE(score.extras.empty());
}

class AmsBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(AmsBroken, IsRefusedWithLineAndReason) { EXPECT_EQ(FailureText(ReadAms(GetParam().input)), GetParam().failure); }

INSTANTIATE_TEST_SUITE_P(
    Cases, AmsBroken,
    ::testing::Values(
        BrokenCase{"Unclosed", "<MarioSequencerSong tempo=\"1\">\n<chord>\n",
                   "line 2: not well-formed XML: Start-end tags mismatch"},
        BrokenCase{"OtherRoot", "<song tempo=\"1\"/>", "line 1: the root element is not <MarioSequencerSong>"},
        BrokenCase{"NoTempo", "<MarioSequencerSong/>", "line 1: the song has no tempo"},
        BrokenCase{"UnknownInstrument",
                   "<MarioSequencerSong tempo=\"1\">\n<chord><kazoo>C</kazoo></chord>\n</MarioSequencerSong>",
                   "line 2: <kazoo> is not an instrument"},
        BrokenCase{"BadLetter", "<MarioSequencerSong tempo=\"1\">\n\n<chord><dog>Cz</dog></chord></MarioSequencerSong>",
                   "line 3: 'z' is not a note letter"},
        BrokenCase{"SpeedmarkWithoutTempo",
                   "<MarioSequencerSong tempo=\"1\"><chord><speedmark/></chord></MarioSequencerSong>",
                   "line 1: a speedmark without a tempo"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace melvo::community
