// The song being edited, its cursor and its undo history. Every change goes
// through Apply, so every change can be undone.
#pragma once

#include <cstdint>
#include <functional>

#include "editor/core/history.hpp"
#include "editor/core/song_edits.hpp"

namespace melvo::editor {

class Document {
public:
    explicit Document(const SongRecord& song) : state_{song, {}} {}

    const SongRecord& song() const { return state_.song; }
    const Cursor& cursor() const { return state_.cursor; }
    void SetCursor(Cursor cursor);

    // Runs `edit` on a copy of the song; when it succeeds and changes
    // something, the copy becomes the song and one undo step (or, with a
    // `mergeKey`, part of the open step with that key).
    EditResult Apply(const std::function<EditResult(SongRecord&)>& edit, std::uint32_t mergeKey = 0);
    // Ends the open step, so the next change starts a new one.
    void CloseStep() { history_.Close(); }

    bool Undo();
    bool Redo();

    bool dirty() const { return !history_.AtSavedState(); }
    void MarkSaved() { history_.MarkSaved(); }
    const History& history() const { return history_; }

private:
    EditorState state_;
    History history_;
};

// A cursor kept inside the song: beat 0..95, pitch 1..13.
Cursor ClampCursor(Cursor cursor);

}  // namespace melvo::editor
