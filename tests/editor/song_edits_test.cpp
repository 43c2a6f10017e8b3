// The song edits one by one, each through the document so that its undo and
// redo are checked with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/core/document.hpp"

namespace melvo::editor {
namespace {

// Values are narrowed to std::uint8_t, so callers keep them below 256.
NoteSlot Note(int pitch, int instrument) {
    return {static_cast<std::uint8_t>(pitch), static_cast<std::uint8_t>(instrument)};
}

// A song with a few notes: beat 0 full (three notes), beat 1 one note, beat 95 one note.
SongRecord Sample() {
    // The argument becomes the tempo, as the TempoUp case's expected 151 shows.
    SongRecord song = EmptySong(150);
    // Three notes fill a beat, which the FourthNoteRefused case relies on.
    song.notes[0] = {Note(1, 0), Note(5, 1), Note(13, 2)};
    song.notes[1][0] = Note(7, 3);
    song.notes[95][1] = Note(2, 4);
    return song;
}

// One parameterised case: the edit to run through the document, the refusal it must report, a
// function that turns a fresh Sample into the expected song (left empty when nothing may change),
// and the expected number of notes pushed off the end.
struct EditCase {
    std::string name;
    std::function<EditResult(SongRecord&)> edit;
    EditRefusal refusal;
    std::function<void(SongRecord&)> expect;  // turns the sample into the expected song
    int pushedOut = 0;
};

class SongEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(SongEditTest, AppliesUndoesAndRedoes) {
    const EditCase& edit = GetParam();
    Document document(Sample());
    // The cursor is set before the edit so that the undo below can be checked for restoring it.
    document.SetCursor({10, 3});
    const EditResult result = document.Apply(edit.edit);
    EXPECT_EQ(result.refusal, edit.refusal);
    EXPECT_EQ(result.notesPushedOut, edit.pushedOut);
    SongRecord expected = Sample();
    if (edit.expect) {
        edit.expect(expected);
    }
    // For refused cases whose lambda changes the song before calling the edit
    // (TempoBelowZeroRefused, ChangeInstrumentMakingTwinsRefused), this check requires that Apply
    // also drop those earlier changes.
    ASSERT_EQ(document.song(), expected);
    // An unchanged song must leave no undo step and no dirty flag, whether the edit was refused or
    // simply did nothing.
    if (expected == Sample()) {
        EXPECT_FALSE(document.history().CanUndo()) << "a refused or empty change makes no step";
        EXPECT_FALSE(document.dirty());
        return;
    }
    EXPECT_TRUE(document.dirty());
    // Moving the cursor away first shows that Undo really restores the cursor saved with the step,
    // not the one it finds.
    document.SetCursor({50, 9});
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.song(), Sample());
    EXPECT_EQ(document.cursor(), (Cursor{10, 3})) << "undo puts the cursor back where the change was made";
    EXPECT_FALSE(document.dirty());
    ASSERT_TRUE(document.Redo());
    EXPECT_EQ(document.song(), expected);
    // The single step has been redone, so nothing is left to redo.
    EXPECT_FALSE(document.Redo());
}

// Value-initialised slot, used below to write a slot that holds no note.
const NoteSlot kEmpty{};

INSTANTIATE_TEST_SUITE_P(
    Edits, SongEditTest,
    ::testing::Values(
        EditCase{"PlaceInFirstFreeSlot", [](SongRecord& s) { return PlaceNote(s, 1, 9, 6); }, EditRefusal::None,
                 [](SongRecord& s) { s.notes[1][1] = Note(9, 6); }},
        EditCase{"PlaceFillsAGapBeforeLaterSlots", [](SongRecord& s) { return PlaceNote(s, 95, 3, 14); },
                 EditRefusal::None, [](SongRecord& s) { s.notes[95][0] = Note(3, 14); }},
        EditCase{"FourthNoteRefused", [](SongRecord& s) { return PlaceNote(s, 0, 8, 9); }, EditRefusal::BeatFull, {}},
        EditCase{"SameInstrumentTwiceOnAPitchRefused",
                 [](SongRecord& s) { return PlaceNote(s, 1, 7, 3); },
                 EditRefusal::SameNoteThere,
                 {}},
        EditCase{"OtherInstrumentOnThatPitchAllowed", [](SongRecord& s) { return PlaceNote(s, 1, 7, 4); },
                 EditRefusal::None, [](SongRecord& s) { s.notes[1][1] = Note(7, 4); }},
        EditCase{
            "PitchOffStaffRefused", [](SongRecord& s) { return PlaceNote(s, 2, 14, 0); }, EditRefusal::OffStaff, {}},
        EditCase{"EraseTakesTheLastPlacedOnThatPitch",
                 [](SongRecord& s) {
                     // Pitch 4 now holds instruments 0 and 1 in slots 0 and 1; erasing must clear
                     // slot 1, the later one. Because this setup runs inside the edit, undo
                     // returns to the plain Sample without it.
                     s.notes[3] = {Note(4, 0), Note(4, 1), kEmpty};
                     return EraseNote(s, 3, 4);
                 },
                 EditRefusal::None, [](SongRecord& s) { s.notes[3][0] = Note(4, 0); }},
        EditCase{"EraseNothingThere", [](SongRecord& s) { return EraseNote(s, 1, 8); }, EditRefusal::NothingThere, {}},
        EditCase{"InsertBeatPushesBeat95Out", [](SongRecord& s) { return InsertBeat(s, 1); }, EditRefusal::None,
                 [](SongRecord& s) {
                     // Inserting at beat 1 moves beat 1's note to beat 2 and leaves beat 1 empty.
                     // Beat 95's single note falls off the end, hence the pushed-out count of 1.
                     s.notes[2][0] = Note(7, 3);
                     s.notes[1] = BeatNotes{};
                     s.notes[95] = BeatNotes{};
                 },
                 1},
        EditCase{"DeleteBeatPullsLaterBeatsBack", [](SongRecord& s) { return DeleteBeat(s, 0); }, EditRefusal::None,
                 [](SongRecord& s) {
                     // Deleting beat 0 moves each later beat back by one: beat 1 becomes beat 0,
                     // and beat 95's note lands on 94, leaving 95 empty.
                     s.notes[0] = {Note(7, 3), kEmpty, kEmpty};
                     s.notes[1] = BeatNotes{};
                     s.notes[94] = {kEmpty, Note(2, 4), kEmpty};
                     s.notes[95] = BeatNotes{};
                 }},
        EditCase{"TransposeUp",
                 [](SongRecord& s) {
                     // The range is inclusive: beats 1 and 95 both move up 2 (7 to 9, 2 to 4).
                     // Beat 0 is outside the range and keeps its pitches.
                     return Transpose(s, {1, 95}, 2);
                 },
                 EditRefusal::None,
                 [](SongRecord& s) {
                     s.notes[1][0].pitch = 9;
                     s.notes[95][1].pitch = 4;
                 }},
        EditCase{"TransposeOffTheTopRefusedWhole",
                 [](SongRecord& s) {
                     // Beat 0's pitch 13 would become 14, which is off the staff as in
                     // PitchOffStaffRefused. The whole edit is refused, so beat 1's note does not
                     // move either.
                     return Transpose(s, {0, 1}, 1);
                 },
                 EditRefusal::OffStaff,
                 {}},
        EditCase{"ChangeInstrument",
                 [](SongRecord& s) {
                     // Every note in beats 0 and 1 takes instrument 9, whatever its pitch.
                     return ChangeInstrument(s, {0, 1}, 9);
                 },
                 EditRefusal::None,
                 [](SongRecord& s) {
                     s.notes[0] = {Note(1, 9), Note(5, 9), Note(13, 9)};
                     s.notes[1][0] = Note(7, 9);
                 }},
        EditCase{"ChangeInstrumentMakingTwinsRefused",
                 [](SongRecord& s) {
                     // Both notes are at pitch 6; changing instrument 2 to 1 would leave two
                     // identical Note(6, 1) in one beat.
                     s.notes[4] = {Note(6, 1), Note(6, 2), kEmpty};
                     return ChangeInstrument(s, {4, 4}, 1);
                 },
                 EditRefusal::SameNoteThere,
                 {}},
        EditCase{"ClearSongKeepsTextsAndTempo", [](SongRecord& s) { return ClearSong(s); }, EditRefusal::None,
                 [](SongRecord& s) { s.notes = EmptySong(0).notes; }},
        EditCase{"PasteOverStopsAtBeat95",
                 [](SongRecord& s) {
                     // Beats 0 to 2 are copied, but only 94 and 95 exist from the paste point on,
                     // so copied beat 2 (empty) is dropped and nothing is reported as pushed out.
                     return PasteOver(s, 94, CopyBeats(Sample(), {0, 2}));
                 },
                 EditRefusal::None,
                 [](SongRecord& s) {
                     s.notes[94] = Sample().notes[0];
                     s.notes[95] = Sample().notes[1];
                 }},
        EditCase{"PasteInsertShiftsAndReportsPushedOut",
                 [](SongRecord& s) {
                     // The one-beat clip goes in at beat 0, and beats 0 and 1 shift to 1 and 2.
                     // Beat 95's note is pushed off, so the count is 1, and empty beat 94 becomes
                     // the new beat 95.
                     return PasteInsert(s, 0, CopyBeats(Sample(), {95, 95}));
                 },
                 EditRefusal::None,
                 [](SongRecord& s) {
                     s.notes[0] = Sample().notes[95];
                     s.notes[1] = Sample().notes[0];
                     s.notes[2] = Sample().notes[1];
                     s.notes[95] = BeatNotes{};
                 },
                 1},
        EditCase{"PasteNothingRefused",
                 [](SongRecord& s) { return PasteOver(s, 3, Clip{}); },
                 EditRefusal::NothingSelected,
                 {}},
        EditCase{"TempoUp", [](SongRecord& s) { return StepTempo(s, 1); }, EditRefusal::None,
                 [](SongRecord& s) { s.tempo = 151; }},
        EditCase{"TempoBelowZeroRefused",
                 [](SongRecord& s) {
                     // The tempo is first set to 0 so that a step of -1 hits the lower limit. The
                     // expected song keeps tempo 150, so the refusal also discards this setup.
                     s.tempo = 0;
                     return StepTempo(s, -1);
                 },
                 EditRefusal::TempoAtLimit,
                 {}}),
    [](const ::testing::TestParamInfo<EditCase>& param) { return param.param.name; });

// Notes that no edit can make (from a stored file) are left as they are.
TEST(SongEdits, OddNotesFromFilesAreLeftAlone) {
    SongRecord song = Sample();
    song.notes[1][1] = Note(0, 3);     // pitch 0: below the staff
    song.notes[1][2] = Note(200, 17);  // neither a pitch nor an instrument
    SongRecord moved = song;
    // Only beat 1 is moved: its valid note goes from 7 to 8, and the edit still succeeds even
    // though the two odd notes stay unchanged.
    ASSERT_TRUE(Transpose(moved, {1, 1}, 1).ok());
    EXPECT_EQ(moved.notes[1][1], song.notes[1][1]);
    EXPECT_EQ(moved.notes[1][2], song.notes[1][2]);
    EXPECT_EQ(moved.notes[1][0].pitch, 8);
}

}  // namespace
}  // namespace melvo::editor
