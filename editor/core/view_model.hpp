// Everything the view draws, gathered by the controller. The view reads
// nothing else, so a picture is a function of this record.
#pragma once

#include <optional>
#include <string>

#include "editor/core/history.hpp"
#include "editor/core/song_edits.hpp"

namespace melvo::editor {

// The staff shows this many beats from firstBeat on; the controller scrolls
// by screens of it.
inline constexpr int kVisibleBeats = 16;

enum class Tool { Stamp, Eraser };
enum class TextFieldId { None, Title, Author, BankName };

struct ViewModel {
    const SongRecord* song = nullptr;
    Cursor cursor;
    std::optional<BeatRange> selection;
    int instrument = 0;  // 0..14
    Tool tool = Tool::Stamp;
    int firstBeat = 0;     // the leftmost beat shown
    int playingBeat = -1;  // the beat being heard, or -1
    bool playing = false;
    bool loop = true;
    bool dirty = false;
    bool help = false;
    TextFieldId editing = TextFieldId::None;
    std::optional<Cursor> refusedCell;  // a change there was just refused
    std::string fileName;               // shown in the status line; empty for a new song
    std::string message;                // the last message
    std::string prompt;                 // a question and what has been typed, or empty
};

}  // namespace melvo::editor
