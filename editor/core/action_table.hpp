// The one table of what the editor does: each action with the keys and the
// control on screen that reach it. The controller looks keys and clicks up
// here, so a click and a key are one action; the help overlay lists it.
// A new control is a row here and a place for it in the view's layout.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "editor/core/hit.hpp"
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
    Play,  // from the first beat
    Stop,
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
    ChooseEraser,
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

struct ActionBinding {
    int key;             // kKeyNone: no key
    unsigned modifiers;  // with the key
    Control control;     // Control::None: nothing on screen
    Action action;
    std::string_view keys;  // as the help shows it; empty for a second key of the same line
    std::string_view does;
};

std::span<const ActionBinding> ActionTable();

// The action of a key with exactly these modifiers (Alt is ignored), or
// none. The letters a to o all select an instrument: 'a' + the instrument.
std::optional<Action> ActionForKey(int key, unsigned modifiers);
// The action of a control on screen, or none.
std::optional<Action> ActionForControl(Control control);

}  // namespace melvo::editor
