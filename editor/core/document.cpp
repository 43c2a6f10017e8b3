/*
 * Holds the song and cursor and applies every edit to a copy first, so a refused or empty edit
 * leaves both the song and the history untouched.
 */
#include "editor/core/document.hpp"

#include <algorithm>

namespace melvo::editor {

Cursor ClampCursor(Cursor cursor) {
    return {std::clamp(cursor.beat, 0, kLastBeat),
            std::clamp(cursor.pitch, int{kLowestStaffPitch}, int{kHighestStaffPitch})};
}

void Document::SetCursor(Cursor cursor) { state_.cursor = ClampCursor(cursor); }

EditResult Document::Apply(const std::function<EditResult(SongRecord&)>& edit, std::uint32_t mergeKey) {
    SongRecord changed = state_.song;
    const EditResult result = edit(changed);
    // A refusal, or an edit that changes nothing, returns without recording an undo step.
    if (!result.ok() || changed == state_.song) {
        return result;
    }
    const EditorState before = state_;
    state_.song = changed;
    history_.Record(before, state_, mergeKey);
    return result;
}

bool Document::Undo() {
    const auto state = history_.Undo();
    if (state) {
        state_ = *state;
    }
    return state.has_value();
}

bool Document::Redo() {
    const auto state = history_.Redo();
    if (state) {
        state_ = *state;
    }
    return state.has_value();
}

}  // namespace melvo::editor
