// The undo history: each step keeps the song and the cursor before and after
// it, so undo and redo are exact whatever the change was. A step may stay
// open for merging: a drag or a held key adds to it instead of making new
// steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "formats/song_record.hpp"

namespace melvo::editor {

inline constexpr std::size_t kHistorySteps = 1000;

struct Cursor {
    int beat = 0;   // 0..95
    int pitch = 7;  // 1..13
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

struct EditorState {
    SongRecord song;
    Cursor cursor;
    friend bool operator==(const EditorState&, const EditorState&) = default;
};

class History {
public:
    explicit History(std::size_t limit = kHistorySteps) : limit_(limit) {}

    // Records a change from `before` to `after`. When `mergeKey` is not 0 and
    // equals the key of the last step, which is still open (nothing undone,
    // redone or closed since), the change joins that step.
    void Record(const EditorState& before, const EditorState& after, std::uint32_t mergeKey = 0);
    // Ends merging into the last step.
    void Close() { open_ = false; }

    // The state to return to, or none when nothing is left to undo.
    std::optional<EditorState> Undo();
    std::optional<EditorState> Redo();
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < steps_.size(); }

    // Marks the present state as the one on disk.
    void MarkSaved() { saved_ = static_cast<std::ptrdiff_t>(position_); }
    bool AtSavedState() const { return saved_ == static_cast<std::ptrdiff_t>(position_); }
    std::size_t size() const { return steps_.size(); }
    std::size_t position() const { return position_; }

private:
    struct Step {
        EditorState before;
        EditorState after;
        std::uint32_t mergeKey = 0;
    };
    std::deque<Step> steps_;
    std::size_t position_ = 0;  // steps done; steps_[position_..] can be redone
    std::ptrdiff_t saved_ = 0;  // position of the saved state; -1 when no longer reachable
    std::size_t limit_;
    bool open_ = false;
};

}  // namespace melvo::editor
