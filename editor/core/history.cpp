/*
 * Keeps undo steps as before/after pairs. position_ divides the undo steps from the redo steps,
 * and saved_ is the saved position, or -1 once it is gone.
 */
#include "editor/core/history.hpp"

namespace melvo::editor {

void History::Record(const EditorState& before, const EditorState& after, std::uint32_t mergeKey) {
    // A change merges only while the last step is open, carries the same nonzero key, and nothing
    // was undone after it.
    if (open_ && mergeKey != 0 && position_ == steps_.size() && position_ > 0 && steps_.back().mergeKey == mergeKey) {
        if (saved_ == static_cast<std::ptrdiff_t>(position_)) {
            saved_ = -1;  // the saved state was the step's end, which changes now
        }
        steps_.back().after = after;
        return;
    }
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_), steps_.end());
    if (saved_ > static_cast<std::ptrdiff_t>(position_)) {
        saved_ = -1;  // the saved state was in the redo steps just dropped
    }
    steps_.push_back({before, after, mergeKey});
    ++position_;
    if (steps_.size() > limit_) {
        steps_.pop_front();
        --position_;
        // When the oldest step is dropped, positions shift down by one. For example, a saved_ of 3
        // becomes 2, and a saved_ of 0 is lost.
        saved_ = saved_ > 0 ? saved_ - 1 : -1;
    }
    open_ = true;
}

std::optional<EditorState> History::Undo() {
    open_ = false;
    if (!CanUndo()) {
        return std::nullopt;
    }
    --position_;
    return steps_[position_].before;
}

std::optional<EditorState> History::Redo() {
    open_ = false;
    if (!CanRedo()) {
        return std::nullopt;
    }
    return steps_[position_++].after;
}

}  // namespace melvo::editor
