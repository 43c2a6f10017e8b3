// The undo history: merging, its limit, and the saved state.
#include <gtest/gtest.h>

#include <string>

#include "editor/core/document.hpp"
#include "formats/text_field.hpp"

namespace melvo::editor {
namespace {

// Apply is given this plain function with a second argument (7, 1, 2 below), and the tests show
// that calls with the same key merge into one step. Each call raises the tempo by 1.
EditResult AddTempo(SongRecord& song) { return StepTempo(song, 1); }

TEST(History, KeepsAThousandStepsAndForgetsTheOldest) {
    Document document(EmptySong(0));
    // None of these calls passes a key, and the count of 1000 undos below shows that none of them
    // merged.
    for (int i = 0; i < 1005; ++i) {
        document.Apply([i](SongRecord& s) {
            s.title = MakeTextField("step " + std::to_string(i));
            return EditResult{};
        });
    }
    int undone = 0;
    // Undo returns false once no step is left, so the loop counts exactly the steps the history
    // still holds.
    while (document.Undo()) {
        ++undone;
    }
    EXPECT_EQ(undone, 1000);
    // With 1005 steps and room for 1000, undoing stops at the state left by step 4 rather than the
    // empty song.
    EXPECT_EQ(FieldText(document.song().title), "step 4") << "the five oldest steps are forgotten";
    while (document.Redo()) {
    }
    EXPECT_EQ(FieldText(document.song().title), "step 1004");
}

TEST(History, MergedChangesAreOneStepUntilClosed) {
    Document document(EmptySong(10));
    // Tempo 10 plus three merged +1 edits gives 13 in a single step.
    document.Apply(AddTempo, 7);
    document.Apply(AddTempo, 7);
    document.Apply(AddTempo, 7);
    // Without this call the fourth edit would also merge, and one undo would go straight back to
    // 10.
    document.CloseStep();
    document.Apply(AddTempo, 7);
    EXPECT_EQ(document.song().tempo, 14);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.song().tempo, 13);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.song().tempo, 10);
    EXPECT_FALSE(document.Undo());
}

TEST(History, DifferentKeysDoNotMerge) {
    Document document(EmptySong(10));
    document.Apply(AddTempo, 1);
    document.Apply(AddTempo, 2);
    // Keys 1 and 2 make two steps, so one undo goes from 12 to 11 rather than to 10.
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.song().tempo, 11);
}

TEST(History, DirtyFollowsTheSavedState) {
    Document document(EmptySong(10));
    document.Apply(AddTempo);
    document.MarkSaved();
    EXPECT_FALSE(document.dirty());
    document.Apply(AddTempo);
    EXPECT_TRUE(document.dirty());
    document.Undo();
    EXPECT_FALSE(document.dirty()) << "back at the saved state";
    document.Undo();
    EXPECT_TRUE(document.dirty());
    document.Redo();
    EXPECT_FALSE(document.dirty());
    // A new change after an undo drops the redo steps, the saved state among them.
    document.Undo();
    document.Apply([](SongRecord& s) { return StepTempo(s, 5); });
    document.Undo();
    EXPECT_TRUE(document.dirty()) << "the saved state can no longer be reached";
}

TEST(History, MergingIntoTheSavedStepMakesItDirty) {
    Document document(EmptySong(10));
    document.Apply(AddTempo, 3);
    document.MarkSaved();
    document.Apply(AddTempo, 3);
    EXPECT_TRUE(document.dirty());
    document.Undo();
    EXPECT_TRUE(document.dirty()) << "the step now ends past the saved tempo";
}

}  // namespace
}  // namespace melvo::editor
