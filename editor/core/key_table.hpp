// The one table of the editor's keys: the controller looks actions up here,
// and the help overlay lists it.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "editor/core/input_event.hpp"

namespace melvo::editor {

enum class Action {
    CursorLeft,
    CursorRight,
    CursorUp,
    CursorDown,
    ScreenLeft,
    ScreenRight,
    FirstBeat,
    LastBeat,
    SelectLeft,
    SelectRight,
    SelectInstrument,
    PlaceNote,
    EraseNote,
    PlayStop,
    PlayFromCursor,
    ToggleLoop,
    TempoUp,
    TempoDown,
    Undo,
    Redo,
    Copy,
    Cut,
    PasteOver,
    PasteInsert,
    InsertBeat,
    DeleteBeat,
    TransposeUp,
    TransposeDown,
    SetSelectionInstrument,
    ClearSong,
    ToggleEraser,
    EditTitle,
    EditAuthor,
    EditBankName,
    Save,
    SaveAs,
    Open,
    Export,
    ChooseBank,
    Quit,
    Help,
    Fullscreen,
    Cancel,
};

struct KeyBinding {
    int key;
    unsigned modifiers;
    Action action;
    std::string_view keys;  // as the help shows it; empty for a second key of the same line
    std::string_view does;
};

std::span<const KeyBinding> KeyTable();

// The action of a key with exactly these modifiers (Alt is ignored), or
// none. The letters a to o all select an instrument: 'a' + the instrument.
std::optional<Action> ActionForKey(int key, unsigned modifiers);

}  // namespace melvo::editor
