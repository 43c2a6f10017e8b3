// The writers for the other programs: their exact text, what they leave
// out, and songs that come back through the readers of the same formats.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

#include "community/marioseq_json.hpp"
#include "community/mpc_text.hpp"
#include "community/mpc_writer.hpp"
#include "community/msq.hpp"
#include "community/place_score.hpp"
#include "community/score_link.hpp"
#include "community/smp_song.hpp"
#include "community/smp_writer.hpp"
#include "community/song_to_score.hpp"
#include "player/song_file.hpp"
#include "services/failure_text.hpp"
#include "tests/community/community_test_support.hpp"
#include "tests/examples/demo_songs.hpp"
#include "tests/support/test_support.hpp"

namespace melvo::community {
namespace {

using test::Expect;

// Beat 0: Mario B3 in slot 1, Heart G5 in slot 2; beat 1: a pitch byte off
// the staff; beat 2: an instrument byte outside 0..14; beat 5: Pig B4.
SongRecord SmallSong() {
    SongRecord song = EmptySong(100);
    song.notes[0][1] = {1, 0};
    song.notes[0][2] = {13, 14};
    song.notes[1][0] = {14, 3};
    // An instrument byte outside 0..14, which the writers must count as left out instead of
    // writing.
    song.notes[2][0] = {7, 200};
    song.notes[5][0] = {8, 8};
    return song;
}

// Converting gives 96 columns, one per beat, empty beats included. Each staff step is the pitch
// byte minus one (1→0, 14→13, 7→6). Instrument 200 becomes -1 with its byte named in sourceName.
// Empty slot 0 of beat 0 leaves no note.
TEST(SongToScore, KeepsEveryFilledSlotForTheWritersToJudge) {
    const Score score = SongToScore(SmallSong());
    ASSERT_EQ(score.columns.size(), 96U);
    EXPECT_EQ(test::ColumnText(score.columns[0]), (std::vector<std::string>{"0/0", "12/14"}));
    EXPECT_EQ(test::ColumnText(score.columns[1]), (std::vector<std::string>{"13/3"}));
    EXPECT_EQ(test::ColumnText(score.columns[2]), (std::vector<std::string>{"6/-1"}));
    EXPECT_EQ(score.columns[2].notes[0].sourceName, "instrument byte 200");
    EXPECT_NEAR(score.columnsPerMinute, 322.73, 0.01);
}

TEST(SmpWriter, WritesHeaderAndOneLinePerColumnWithNotes) {
    // Lines are labelled bar:column with the bar counted from 1 and the column in the bar from 0.
    // At 4 columns a bar, beat 5 gives "2:1". Beat 2 holds only the instrument-200 note, so it
    // gets no line.
    const WrittenSong written = WriteSmpSong(SongToScore(SmallSong()));
    // Pitch byte 14 is A5, which the program's staff has: only the
    // instrument byte is left out.
    EXPECT_EQ(written.text,
              "TEMPO: 322.729412, EXT: 0, TIME: 4/4, SOUNDSET: \r\n"
              "1:0,MARIO B2,HEART G4,VOL: 96\r\n"
              "1:1,STAR A4,VOL: 96\r\n"
              "2:1,PIG B3,VOL: 96\r\n");
    // The four notes written are Mario, Heart, Star and Pig. The dropped instrument-200 note is
    // counted once under otherInstrument.
    EXPECT_EQ(written.notes, 4);
    EXPECT_EQ(written.offStaff, 0);
    EXPECT_EQ(written.otherInstrument, 1);
}

TEST(SmpWriter, WritesAccidentalsVolumeAndCountsNotesOffItsStaff) {
    Score score;
    score.columnsPerMinute = 400.0;
    score.columnsPerBar = 3;
    score.columns.resize(5);
    // At 3 columns a bar, column 4 is labelled "2:1". Steps -7 and 23 are left out and counted as
    // off the staff. With one note at volume 100 the line reads VOL: 127, while notes without a
    // volume gave VOL: 96 above.
    score.columns[4].notes = {{3, Accidental::Sharp, 1, "", 100, false},
                              {4, Accidental::Flat, 2, "", {}, false},
                              {-7, Accidental::Natural, 2, "", {}, false},
                              {23, Accidental::Natural, 2, "", {}, false}};
    const WrittenSong written = WriteSmpSong(score);
    EXPECT_EQ(written.text,
              "TEMPO: 400.000000, EXT: 0, TIME: 3/4, SOUNDSET: \r\n2:1,MUSHROOM E3#,YOSHI F3b,VOL: 127\r\n");
    EXPECT_EQ(written.offStaff, 2);
}

TEST(MpcWriter, WritesAllColumnsFiveFieldsAndTheRoundedTempo) {
    // Every one of the 96 columns is written, giving 384 colons. The tempo of about 322.73 columns
    // a minute is written rounded, as 323 after the final "%".
    const WrittenSong written = WriteMpcSong(SongToScore(SmallSong()));
    EXPECT_EQ(written.text.substr(0, 4), "4/4*");
    EXPECT_EQ(std::count(written.text.begin(), written.text.end(), ':'), 384);
    EXPECT_TRUE(written.text.starts_with("4/4*ap+od+++++q:dc++++++q::::ii++++++q::")) << written.text.substr(0, 60);
    EXPECT_TRUE(written.text.ends_with(":\"%323"));
    EXPECT_EQ(written.notes, 4);
    EXPECT_EQ(written.otherInstrument, 1);
}

TEST(MpcWriter, KeepsFiveNotesAColumnAndItsSixteenRows) {
    Score score;
    score.columnsPerMinute = 100.0;
    score.columns.resize(400);
    // Column 0 gets steps -1, 2, 5, …, 17. Steps -1 and 17 are off the staff, leaving five notes.
    // Column 1 gets six notes, one too many.
    for (int step = 0; step < 7; ++step) {
        score.columns[0].notes.push_back(
            {step * 3 - 1, step == 1 ? Accidental::Flat : Accidental::Natural, step, "", {}, false});
    }
    for (int instrument = 0; instrument < 6; ++instrument) {
        score.columns[1].notes.push_back({0, Accidental::Natural, instrument, "", {}, false});
    }
    score.columns[399].notes.push_back({0, Accidental::Natural, 0, "", {}, false});
    const WrittenSong written = WriteMpcSong(score);
    // Steps −1 and 17 are off its staff; a sixth note and column 400 have no room.
    EXPECT_TRUE(written.text.starts_with("4/4*bn;+ck+dh+ee+fb++q:ap+bp+cp+dp+ep++q:")) << written.text.substr(0, 50);
    // Five notes from each of the first two columns make 10. beyondRoom counts the sixth note of
    // column 1 and the note in column 399, the 400th column.
    EXPECT_EQ(written.notes, 10);
    EXPECT_EQ(written.offStaff, 2);
    EXPECT_EQ(written.beyondRoom, 2);
}

TEST(ExportSummary, NamesWhatWasLeftOut) {
    WrittenSong written;
    written.notes = 3;
    written.offStaff = 1;
    written.otherInstrument = 2;
    // offStaff and otherInstrument each get a "left out" line. The fields not set here add no line
    // to the expected text.
    EXPECT_EQ(ExportSummary(written, "MarioSequencer MSQ song"),
              "3 notes written as MarioSequencer MSQ song\n"
              "1 left out: off the staff of MarioSequencer MSQ song\n"
              "2 left out: instrument byte outside 0..14\n");
}

// ---- round trips: written, read back by our own readers and placed ----

// Each beat's notes in slot order without the empty slots, kept only where
// they are notes of our staff and instruments.
std::vector<std::vector<NoteSlot>> BeatNotes(const SongRecord& song) {
    // Keeps only non-empty slots whose pitch lies on our staff and whose instrument is below 15.
    // The round trip compares just these, since the writers drop or count the rest.
    std::vector<std::vector<NoteSlot>> beats;
    for (const auto& beat : song.notes) {
        std::vector<NoteSlot> notes;
        for (const NoteSlot& slot : beat) {
            if (!slot.IsEmptyPair() && slot.pitch >= kLowestStaffPitch && slot.pitch <= kHighestStaffPitch &&
                slot.instrument < 15) {
                notes.push_back(slot);
            }
        }
        beats.push_back(notes);
    }
    return beats;
}

// MSQ and link are written straight from the SongRecord, while JSON, SMP and MPC Composer go
// through SongToScore first. SMP and MPC text are parsed under the name "back", and a refusal is
// reported with its place and reason.
Score ThroughFormat(const std::string& format, const SongRecord& song) {
    if (format == "msq") {
        return Expect(ReadMsq(WriteMsq(song).text));
    }
    if (format == "link") {
        return Expect(ReadScoreLink(WriteScoreLink(song).text));
    }
    if (format == "json") {
        return Expect(ReadMarioSequencerJson(WriteMarioSequencerJson(SongToScore(song))));
    }
    const auto parsed = format == "smp" ? ParseSmpSong(WriteSmpSong(SongToScore(song)).text, "back")
                                        : ParseMpcText(WriteMpcSong(SongToScore(song)).text, "back");
    if (const auto* error = std::get_if<ReadFailure>(&parsed)) {
        ADD_FAILURE() << "refused: " << services::WhereText(*error) << ": " << error->reason;
        return {};
    }
    return std::get<Score>(parsed);
}

void ExpectRoundTrip(const SongRecord& song) {
    // Each literal is turned into a std::string, so the format comparisons in ThroughFormat
    // compare text, not pointers.
    for (const std::string format : {"msq", "link", "json", "smp", "mpc"}) {
        SCOPED_TRACE(format);
        // Each format's score is placed with default options. It must give exactly one song, the
        // same kept notes, the same tempo byte and no extras.
        const Placement placement = PlaceScores({ThroughFormat(format, song)}, PlaceOptions{});
        ASSERT_EQ(placement.songs.size(), 1U);
        const SongRecord& back = placement.songs[0].song;
        EXPECT_EQ(BeatNotes(back), BeatNotes(song));
        EXPECT_EQ(back.tempo, song.tempo);
        EXPECT_TRUE(placement.extras.empty());
    }
}

// MSQ, JSON, links and Mario Paint Composer keep the tempo in whole columns
// a minute: every byte must survive that rounding.
TEST(ExportTempo, EveryByteSurvivesWholeColumnsAMinute) {
    // For all 256 tempo bytes, rounding the columns a minute to a whole number and looking up the
    // nearest byte must give the starting byte back.
    for (int tempo = 0; tempo < 256; ++tempo) {
        const auto byte = static_cast<std::uint8_t>(tempo);
        EXPECT_EQ(NearestTempoByte(std::round(ColumnsPerMinute(byte))).byte, byte) << tempo;
    }
}

class DemoSongExport : public ::testing::TestWithParam<std::string> {};

TEST_P(DemoSongExport, ComesBackWithTheSameNotesAndTempo) {
    const auto loaded = ParseSongFile(melvo::test::ReadFile(melvo::test::DemoSongPath(GetParam(), ".mvs")));
    ASSERT_TRUE(std::holds_alternative<SongRecord>(loaded));
    ExpectRoundTrip(std::get<SongRecord>(loaded));
}

INSTANTIATE_TEST_SUITE_P(Examples, DemoSongExport, ::testing::ValuesIn(melvo::test::kDemoSongs), [](const auto& param) {
    // gtest parameter names allow only letters, digits and underscores, so the hyphens in demo
    // song names are replaced.
    std::string name = param.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// Fills every slot of every beat, with pitch bytes cycling through 1..13 and instruments through
// 0..14. For example, beat 0 slot 2 gets pitch 1 + 10 % 13 = 11 and instrument 2.
SongRecord FullSong(std::uint8_t tempo) {
    SongRecord song = EmptySong(tempo);
    for (std::size_t beat = 0; beat < song.notes.size(); ++beat) {
        for (std::size_t slot = 0; slot < 3; ++slot) {
            song.notes[beat][slot] = {static_cast<std::uint8_t>(1 + (beat + 5 * slot) % 13),
                                      static_cast<std::uint8_t>((beat * 3 + slot) % 15)};
        }
    }
    return song;
}

// Only the later slots are filled, so the writers must carry notes that do not start at slot 0, on
// the first, middle and last beats.
SongRecord LastSlotsOnly(std::uint8_t tempo) {
    SongRecord song = EmptySong(tempo);
    song.notes[0][2] = {13, 14};
    song.notes[95][2] = {1, 0};
    song.notes[47][1] = {7, 12};
    return song;
}

SongRecord OddBytes(std::uint8_t tempo) {
    SongRecord song = SmallSong();
    song.tempo = tempo;
    // Beat 3 holds pitch bytes 0 and 255 and instrument byte 223. The round trip compares only
    // what BeatNotes keeps of them.
    song.notes[3] = {NoteSlot{0, 0}, NoteSlot{255, 0}, NoteSlot{5, 223}};
    return song;
}

struct AwkwardSong {
    const char* name;
    // Takes the tempo byte, so EmptySong fits as it stands alongside the song builders here.
    SongRecord (*make)(std::uint8_t);
    std::uint8_t tempo;
};

class AwkwardSongExport : public ::testing::TestWithParam<AwkwardSong> {};

TEST_P(AwkwardSongExport, ComesBackWithTheNotesTheFormatsShow) { ExpectRoundTrip(GetParam().make(GetParam().tempo)); }

// Tempo bytes 0, 1 and 255 cover both ends of the tempo range for the empty and full songs.
INSTANTIATE_TEST_SUITE_P(Songs, AwkwardSongExport,
                         ::testing::Values(AwkwardSong{"EmptySlowest", EmptySong, 0},
                                           AwkwardSong{"FullFastest", FullSong, 255},
                                           AwkwardSong{"FullSlow", FullSong, 1},
                                           AwkwardSong{"LastSlotsOnly", LastSlotsOnly, 150},
                                           AwkwardSong{"OddBytes", OddBytes, 77}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace melvo::community
