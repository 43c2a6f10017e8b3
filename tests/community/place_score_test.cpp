// The shared placement of community scores on our 96 beats: exact beats and
// slots, every drop counted under its reason, parts, splits and arrangements,
// the tempo byte and the summary.
#include "community/place_score.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "community/tempo_mapping.hpp"
#include "player/sequencer.hpp"

namespace melvo::community {
namespace {

// sourceName is the instrument number as text, so it is what the per-name instrument counts show.
ScoreNote Note(int staffStep, int instrument = 0) {
    ScoreNote note;
    note.staffStep = staffStep;
    note.instrument = instrument;
    note.sourceName = std::to_string(instrument);
    return note;
}

// The default tempo of 400 columns a minute maps to tempo byte 124.
Score ScoreOf(std::size_t columns, double tempo = 400.0) {
    Score score;
    score.format = "test format";
    score.title = "Score title";
    score.author = "Score author";
    score.columnsPerMinute = tempo;
    score.columns.resize(columns);
    return score;
}

// at() throws for a column past the score's size.
void Add(Score& score, std::size_t column, const ScoreNote& note) { score.columns.at(column).notes.push_back(note); }

TEST(TempoMapping, EveryByteMapsBackToItself) {
    // Every byte's own speed must map back to that byte with no slowdown, so the mapping and its
    // inverse agree on all 256 bytes.
    for (int byte = 0; byte <= 255; ++byte) {
        const auto tempo = static_cast<std::uint8_t>(byte);
        const TempoChoice choice = NearestTempoByte(ColumnsPerMinute(tempo));
        EXPECT_EQ(choice.byte, tempo);
        EXPECT_EQ(choice.slowdown, 1.0);
    }
    // The beat length is 10 + floor(600000 / (t + 1)) samples at 32004 Hz.
    EXPECT_NEAR(ColumnsPerMinute(0), 60.0 * 32004 / 600010, 1e-9);
    EXPECT_NEAR(ColumnsPerMinute(255), 60.0 * 32004 / (10 + 600000 / 256), 1e-9);
}

TEST(TempoMapping, PicksTheNearestAndSaysHowMuchSlowerWhenTooFast) {
    struct Case {
        double columnsPerMinute;
        std::uint8_t byte;
        double slowdown;
    };
    const double fastest = ColumnsPerMinute(255);
    // Zero and negative tempi go to byte 0. 400 maps to 124, whose beat of 10 + 4800 samples plays
    // 399.2. 358 maps to 111, which plays 357.8. 2400 is faster than byte 255, which plays it 2400
    // / 816.1 = 2.94 times slower.
    const Case cases[] = {
        {0.0, 0, 1.0},     {-5.0, 0, 1.0},      {400.0, 124, 1.0},  // 3.2 (t + 1) columns a minute, near enough
        {358.0, 111, 1.0}, {fastest, 255, 1.0}, {2400.0, 255, 2400.0 / fastest},
    };
    for (const Case& c : cases) {
        const TempoChoice choice = NearestTempoByte(c.columnsPerMinute);
        EXPECT_EQ(choice.byte, c.byte) << c.columnsPerMinute;
        EXPECT_NEAR(choice.slowdown, c.slowdown, 1e-9) << c.columnsPerMinute;
    }
    // Between two bytes the nearer wins.
    const double between = ColumnsPerMinute(100) * 0.7 + ColumnsPerMinute(101) * 0.3;
    EXPECT_EQ(NearestTempoByte(between).byte, 100);
}

TEST(PlaceScores, PutsNotesOnTheirBeatsAndSlotsInFileOrder) {
    // 97 columns make two stretches of 96, and column 96 lies past beat 95 of the first.
    Score score = ScoreOf(97);
    // Pitch is staff step + 1, and notes take slots in the order they were added.
    Add(score, 0, Note(0, 0));    // B3 -> pitch 1
    Add(score, 0, Note(12, 14));  // G5 -> pitch 13
    Add(score, 5, Note(6, 7));
    Add(score, 95, Note(3, 2));
    Add(score, 96, Note(3, 2));  // after beat 95
    const Placement placement = PlaceScores({score}, {});
    ASSERT_EQ(placement.songs.size(), 1u);
    const SongRecord& song = placement.songs[0].song;
    EXPECT_EQ(song.notes[0][0], (NoteSlot{1, 0}));
    EXPECT_EQ(song.notes[0][1], (NoteSlot{13, 14}));
    EXPECT_TRUE(song.notes[0][2].IsEmptyPair());
    EXPECT_EQ(song.notes[5][0], (NoteSlot{7, 7}));
    EXPECT_EQ(song.notes[95][0], (NoteSlot{4, 2}));
    EXPECT_EQ(placement.placed, 4);
    EXPECT_EQ(placement.Dropped(PlaceDrop::AfterLastBeat), 1);
    EXPECT_EQ(placement.stretches, 2);
    EXPECT_EQ(FieldText(song.title), "Score title");
    EXPECT_EQ(FieldText(song.author), "Score author");
    EXPECT_EQ(song.tempo, 124);
}

TEST(PlaceScores, CountsEachDropUnderItsReason) {
    Score score = ScoreOf(4);
    // Column 0 holds five notes on the staff, and only the first three get slots.
    for (int i = 0; i < 5; ++i) {
        Add(score, 0, Note(i));  // two beyond three
    }
    // Staff steps 0 to 12 fit; -1 and 13 are dropped as off the staff.
    Add(score, 1, Note(-1));  // below B3
    Add(score, 1, Note(13));  // above G5
    ScoreNote sharp = Note(4);
    sharp.accidental = Accidental::Sharp;
    ScoreNote flat = Note(5);
    flat.accidental = Accidental::Flat;
    Add(score, 2, sharp);
    Add(score, 2, flat);
    // Instrument -1 is counted by sourceName, so both coins add up under COIN.
    ScoreNote coin = Note(4, -1);
    coin.sourceName = "COIN";
    Add(score, 3, coin);
    Add(score, 3, coin);
    ScoreNote mute = Note(4);
    mute.mute = true;
    Add(score, 3, mute);
    ScoreNote quiet = Note(8);
    quiet.volume = 50;
    ScoreNote loud = Note(9);
    loud.volume = 100;
    Add(score, 3, quiet);
    Add(score, 3, loud);

    // Dropped notes take no slot, so column 3 keeps quiet and loud with nothing beyond three. Only
    // quiet's volume of 50 counts as lost, not loud's 100. That makes 3 + 2 + 2 placed notes, from
    // columns 0, 2 and 3.
    const Placement natural = PlaceScores({score}, {});
    EXPECT_EQ(natural.placed, 3 + 2 + 2);
    EXPECT_EQ(natural.Dropped(PlaceDrop::BeyondThree), 2);
    EXPECT_EQ(natural.Dropped(PlaceDrop::OffStaff), 2);
    EXPECT_EQ(natural.Dropped(PlaceDrop::SharpOrFlat), 0);
    EXPECT_EQ(natural.naturalised, 2);
    EXPECT_EQ(natural.Dropped(PlaceDrop::OtherInstrument), 2);
    EXPECT_EQ(natural.otherInstruments, (std::map<std::string, int>{{"COIN", 2}}));
    EXPECT_EQ(natural.Dropped(PlaceDrop::Mute), 1);
    EXPECT_EQ(natural.volumes, 1);
    // A sharp keeps its staff step, a flat too: the natural on the same line.
    EXPECT_EQ(natural.songs[0].song.notes[2][0], (NoteSlot{5, 0}));
    EXPECT_EQ(natural.songs[0].song.notes[2][1], (NoteSlot{6, 0}));

    PlaceOptions drop;
    // With dropSharps, the sharp and the flat are dropped instead of played natural, which leaves
    // 3 + 2 = 5 placed.
    drop.dropSharps = true;
    const Placement dropped = PlaceScores({score}, drop);
    EXPECT_EQ(dropped.Dropped(PlaceDrop::SharpOrFlat), 2);
    EXPECT_EQ(dropped.naturalised, 0);
    EXPECT_EQ(dropped.placed, 5);
}

TEST(PlaceScores, TransposesInStaffSteps) {
    Score score = ScoreOf(1);
    Add(score, 0, Note(-1));
    Add(score, 0, Note(11));
    Add(score, 0, Note(12));
    // Transposing by 1 moves -1 onto step 0, which is pitch 1, and 11 onto 12, which is pitch 13.
    // Step 12 goes to 13, off the staff, so the two kept notes fill slots 0 and 1.
    PlaceOptions up;
    up.transpose = 1;
    const Placement placement = PlaceScores({score}, up);
    EXPECT_EQ(placement.songs[0].song.notes[0][0], (NoteSlot{1, 0}));
    EXPECT_EQ(placement.songs[0].song.notes[0][1], (NoteSlot{13, 0}));
    EXPECT_EQ(placement.Dropped(PlaceDrop::OffStaff), 1);
}

TEST(PlaceScores, StartsAtABarOfTheScoresOwnMetre) {
    // Bars count from 1, so at three columns a bar, bar 3 starts at column (3 - 1) * 3 = 6. Column
    // 5 then lies before the start, column 6 is beat 0 and column 9 is beat 3.
    Score score = ScoreOf(10);
    score.columnsPerBar = 3;
    Add(score, 5, Note(1));
    Add(score, 6, Note(2));  // bar 3, beat 0
    Add(score, 9, Note(3));
    PlaceOptions options;
    options.startBar = 3;
    const Placement placement = PlaceScores({score}, options);
    EXPECT_EQ(placement.Dropped(PlaceDrop::BeforeStart), 1);
    EXPECT_EQ(placement.songs[0].song.notes[0][0], (NoteSlot{3, 0}));
    EXPECT_EQ(placement.songs[0].song.notes[3][0], (NoteSlot{4, 0}));
}

TEST(PlaceScores, AHugeMetreStartsPastTheEndInsteadOfOverflowing) {
    Score score = ScoreOf(10);
    // (3 - 1) * INT_MAX does not fit in an int, and the start must come out past the score
    // instead, so the note at column 5 counts as before the start.
    score.columnsPerBar = std::numeric_limits<int>::max();
    Add(score, 5, Note(1));
    PlaceOptions options;
    options.startBar = 3;
    const Placement placement = PlaceScores({score}, options);
    EXPECT_EQ(placement.Dropped(PlaceDrop::BeforeStart), 1);
    EXPECT_EQ(placement.placed, 0);
}

// Three stretches, with the tempo changing inside the first and at the
// start of the third.
Score LongScore() {
    // 202 columns make stretches starting at columns 0, 96 and 192, the last one ten columns long.
    Score score = ScoreOf(2 * 96 + 10, 300.0);
    Add(score, 0, Note(0));
    score.columns[40].tempoMark = 500.0;
    Add(score, 40, Note(1));
    Add(score, 96, Note(2));
    Add(score, 97, Note(3));
    score.columns[192].tempoMark = 2000.0;
    Add(score, 195, Note(4));
    return score;
}

TEST(PlaceScores, TakesThePartAskedForWithTheTempoInEffectThere) {
    const Score score = LongScore();
    struct Case {
        int part;
        int placed;
        int before;
        int after;
        double tempo;
        int tempoChanges;
    };
    // Part 1 keeps columns 0 and 40 and loses 96, 97 and 195 after its end, and the mark at 40 is
    // its one tempo change. Part 2 starts at 96 at the 500 set by column 40. Part 3 starts on the
    // mark at 192, which becomes its opening tempo rather than a change.
    const Case cases[] = {
        {1, 2, 0, 3, 300.0, 1},
        {2, 2, 2, 1, 500.0, 0},
        {3, 1, 4, 0, 2000.0, 0},
    };
    for (const Case& c : cases) {
        PlaceOptions options;
        options.part = c.part;
        const Placement placement = PlaceScores({score}, options);
        ASSERT_EQ(placement.songs.size(), 1u);
        EXPECT_EQ(placement.stretches, 3);
        EXPECT_EQ(placement.placed, c.placed) << c.part;
        EXPECT_EQ(placement.Dropped(PlaceDrop::BeforeStart), c.before) << c.part;
        EXPECT_EQ(placement.Dropped(PlaceDrop::AfterLastBeat), c.after) << c.part;
        EXPECT_EQ(placement.songs[0].columnsPerMinute, c.tempo) << c.part;
        // The song's tempo byte is the nearest byte to the tempo in effect at the part's start.
        EXPECT_EQ(placement.songs[0].tempo.byte, NearestTempoByte(c.tempo).byte);
        EXPECT_EQ(placement.tempoChanges, c.tempoChanges) << c.part;
    }
}

TEST(PlaceScores, SplitsEveryStretchIntoASongOfItsOwn) {
    PlaceOptions options;
    options.split = true;
    // Beats restart at 0 in every stretch. Columns 96 and 97 are beats 0 and 1 of song 1, and 195
    // is beat 3 of song 2.
    const Placement placement = PlaceScores({LongScore()}, options);
    ASSERT_EQ(placement.songs.size(), 3u);
    EXPECT_EQ(placement.placed, 5);
    EXPECT_EQ(placement.songs[1].song.notes[0][0], (NoteSlot{3, 0}));
    EXPECT_EQ(placement.songs[1].song.notes[1][0], (NoteSlot{4, 0}));
    EXPECT_EQ(placement.songs[2].song.notes[3][0], (NoteSlot{5, 0}));
    // 2000 is too fast for any byte, so song 2 gets byte 255 and a slowdown of 2000 / 816.1 =
    // 2.45.
    EXPECT_EQ(placement.songs[2].tempo.byte, 255);
    EXPECT_NEAR(placement.songs[2].tempo.slowdown, 2000.0 / ColumnsPerMinute(255), 1e-9);
}

TEST(PlaceScores, PlacesTheSongsOfAnArrangementInOrderEachWithItsTempo) {
    Score first = ScoreOf(3, 200.0);
    first.title = "First";
    Add(first, 2, Note(0));
    Score empty = ScoreOf(0, 250.0);
    empty.title = "Empty";
    Score last = ScoreOf(100, 600.0);
    last.title = "Last";
    Add(last, 99, Note(5));
    const std::vector<Score> scores = {first, empty, last};
    // First has one stretch, Empty has no columns but still counts as one, and Last's 100 columns
    // make two, so 1 + 1 + 2 = 4.
    EXPECT_EQ(CountStretches(scores, {}), 4);

    PlaceOptions options;
    options.split = true;
    // The author option replaces the score's own author in the placed songs, as songs[3] shows.
    options.author = "Arranger";
    const Placement placement = PlaceScores(scores, options);
    ASSERT_EQ(placement.songs.size(), 4u);
    EXPECT_EQ(placement.sources, 3);
    EXPECT_EQ(FieldText(placement.songs[0].song.title), "First");
    EXPECT_EQ(FieldText(placement.songs[1].song.title), "Empty");
    EXPECT_EQ(placement.songs[1].columnsPerMinute, 250.0);
    EXPECT_EQ(FieldText(placement.songs[3].song.title), "Last");
    EXPECT_EQ(FieldText(placement.songs[3].song.author), "Arranger");
    // Last's column 99 is beat 99 - 96 = 3 of its second stretch, and step 5 is pitch 6.
    EXPECT_EQ(placement.songs[3].song.notes[3][0], (NoteSlot{6, 0}));

    PlaceOptions third;
    // Parts count across the whole arrangement, so part 3 is Last's first stretch. First's note
    // then counts as before the start, and Last's column 99 as after the last beat.
    third.part = 3;
    third.title = "Chosen";
    // The title and tempo options override the score's own values, and tempo is taken directly as
    // the song's tempo byte.
    third.tempo = 9;
    const Placement one = PlaceScores(scores, third);
    ASSERT_EQ(one.songs.size(), 1u);
    EXPECT_EQ(FieldText(one.songs[0].song.title), "Chosen");
    EXPECT_EQ(one.songs[0].song.tempo, 9);
    EXPECT_EQ(one.Dropped(PlaceDrop::BeforeStart), 1);
    EXPECT_EQ(one.Dropped(PlaceDrop::AfterLastBeat), 1);
}

TEST(PlaceScores, SummaryNamesEveryCountAndWhatElseWasLost) {
    // 2448.3 columns a minute is 2448.3 / 816.1 = 3.0 times the speed of byte 255, which the
    // summary prints as 3 times slower. The 200 columns make two stretches. The note at column 1
    // is dropped for BOO and the one at column 150 as after beat 95.
    Score score = ScoreOf(200, 2448.3);
    score.format = "Super Mario Paint song";
    score.extras = {"time signature 3/4"};
    Add(score, 0, Note(0));
    ScoreNote boo = Note(0, -1);
    boo.sourceName = "BOO";
    Add(score, 1, boo);
    Add(score, 150, Note(0));
    const Placement placement = PlaceScores({score}, {});
    EXPECT_EQ(PlacementSummary(placement),
              "read a Super Mario Paint song: 2 stretches of 96 beats\n"
              "placed 1 notes (tempo byte 255 for 2448.30 columns a minute)\n"
              "the tempo of 2448.30 columns a minute is faster than any tempo byte: byte 255 plays it 3 times "
              "slower\n"
              "dropped 0 before the start, 1 after beat 95, 0 beyond three in a beat, 0 off the staff, 0 sharps or "
              "flats, 1 on instruments Mario Paint lacks (BOO 1), 0 mute notes\n"
              "lost 0 sharps and flats (played natural), the volume of 0 notes, 0 tempo changes\n"
              "also lost: time signature 3/4\n"
              "the song holds 2 stretches of 96 beats: --part N takes another, --split takes them all\n");
}

}  // namespace
}  // namespace melvo::community
