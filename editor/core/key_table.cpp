/*
 * Maps keys to editor actions through one constant table that serves both lookup and the help
 * overlay. Each row pairs a key code and an exact modifier set with an action, plus the help text.
 * A row with empty help text continues the line above it in the help. ActionForKey drops Alt,
 * handles the plain letters a to o itself, then scans the table in order.
 */
#include "editor/core/key_table.hpp"

#include <array>

namespace melvo::editor {
namespace {

// Both bits together, for rows such as Ctrl+Shift+Z that must not match plain Ctrl+Z.
constexpr unsigned kCtrlShift = kModCtrl | kModShift;

// Lookup compares key and modifiers exactly and the first matching row wins. Shift+'=' needs its
// own row, because '=' with Shift does not match the plain '=' row. The 'a' row mostly feeds the
// help, since ActionForKey answers all of a to o before it reaches the table.
constexpr std::array kBindings = {
    KeyBinding{kKeyLeft, kModNone, Action::CursorLeft, "Left / Right", "cursor one beat"},
    KeyBinding{kKeyRight, kModNone, Action::CursorRight, "", ""},
    KeyBinding{kKeyUp, kModNone, Action::CursorUp, "Up / Down", "cursor one staff pitch"},
    KeyBinding{kKeyDown, kModNone, Action::CursorDown, "", ""},
    KeyBinding{kKeyPageUp, kModNone, Action::ScreenLeft, "PgUp / PgDn", "a screen of beats"},
    KeyBinding{kKeyPageDown, kModNone, Action::ScreenRight, "", ""},
    KeyBinding{kKeyHome, kModNone, Action::FirstBeat, "Home / End", "first / last beat"},
    KeyBinding{kKeyEnd, kModNone, Action::LastBeat, "", ""},
    KeyBinding{'a', kModNone, Action::SelectInstrument, "a ... o", "select instrument 0 ... 14"},
    KeyBinding{kKeyEnter, kModNone, Action::PlaceNote, "Enter", "place the instrument at the cursor"},
    KeyBinding{kKeyDelete, kModNone, Action::EraseNote, "Del / Backspace", "remove the note at the cursor"},
    KeyBinding{kKeyBackspace, kModNone, Action::EraseNote, "", ""},
    KeyBinding{' ', kModNone, Action::PlayStop, "Space", "play / stop"},
    KeyBinding{' ', kModShift, Action::PlayFromCursor, "Shift+Space", "play from the cursor"},
    KeyBinding{'l', kModCtrl, Action::ToggleLoop, "Ctrl+L", "loop on / off"},
    KeyBinding{'=', kModNone, Action::TempoUp, "+ (=) / -", "tempo byte up / down"},
    KeyBinding{'=', kModShift, Action::TempoUp, "", ""},
    KeyBinding{kKeyKeypadPlus, kModNone, Action::TempoUp, "", ""},
    KeyBinding{'-', kModNone, Action::TempoDown, "", ""},
    KeyBinding{kKeyKeypadMinus, kModNone, Action::TempoDown, "", ""},
    KeyBinding{'z', kModCtrl, Action::Undo, "Ctrl+Z", "undo"},
    KeyBinding{'y', kModCtrl, Action::Redo, "Ctrl+Y, Ctrl+Shift+Z", "redo"},
    KeyBinding{'z', kCtrlShift, Action::Redo, "", ""},
    KeyBinding{kKeyLeft, kModShift, Action::SelectLeft, "Shift+Left/Right", "select beats"},
    KeyBinding{kKeyRight, kModShift, Action::SelectRight, "", ""},
    KeyBinding{'c', kModCtrl, Action::Copy, "Ctrl+C / X / V", "copy, cut, paste over"},
    KeyBinding{'x', kModCtrl, Action::Cut, "", ""},
    KeyBinding{'v', kModCtrl, Action::PasteOver, "", ""},
    KeyBinding{'v', kCtrlShift, Action::PasteInsert, "Ctrl+Shift+V", "paste, inserting beats"},
    KeyBinding{kKeyInsert, kModNone, Action::InsertBeat, "Insert", "insert a beat at the cursor"},
    KeyBinding{kKeyDelete, kModShift, Action::DeleteBeat, "Shift+Del", "delete the beat at the cursor"},
    KeyBinding{kKeyUp, kModCtrl, Action::TransposeUp, "Ctrl+Up / Down", "transpose the selection"},
    KeyBinding{kKeyDown, kModCtrl, Action::TransposeDown, "", ""},
    KeyBinding{'i', kModCtrl, Action::SetSelectionInstrument, "Ctrl+I", "selection to the instrument"},
    KeyBinding{'n', kModCtrl, Action::ClearSong, "Ctrl+N", "clear the song"},
    KeyBinding{kKeyTab, kModNone, Action::ToggleEraser, "Tab", "eraser / stamp"},
    KeyBinding{kKeyF2, kModNone, Action::EditTitle, "F2 / F3 / F4", "edit title, author, bank name"},
    KeyBinding{kKeyF3, kModNone, Action::EditAuthor, "", ""},
    KeyBinding{kKeyF4, kModNone, Action::EditBankName, "", ""},
    KeyBinding{'s', kModCtrl, Action::Save, "Ctrl+S / Ctrl+Shift+S", "save, save as"},
    KeyBinding{'s', kCtrlShift, Action::SaveAs, "", ""},
    KeyBinding{'o', kModCtrl, Action::Open, "Ctrl+O", "open a file"},
    KeyBinding{'e', kModCtrl, Action::Export, "Ctrl+E", "export .wav .flac .ogg .mid"},
    KeyBinding{'b', kModCtrl, Action::ChooseBank, "Ctrl+B", "play with another bank file"},
    KeyBinding{'q', kModCtrl, Action::Quit, "Ctrl+Q", "quit"},
    KeyBinding{kKeyF1, kModNone, Action::Help, "F1", "this help"},
    KeyBinding{kKeyF11, kModNone, Action::Fullscreen, "F11", "full screen"},
    KeyBinding{kKeyEscape, kModNone, Action::Cancel, "Esc", "cancel, drop the selection"},
};

}  // namespace

// The help overlay walks this span in order, so the order of the rows above is also the order of
// the help lines.
std::span<const KeyBinding> KeyTable() { return kBindings; }

std::optional<Action> ActionForKey(int key, unsigned modifiers) {
    // Only Shift and Ctrl take part in matching. For example, Ctrl+Alt+S (2|4 = 6) masks to 2 and
    // finds Save, as plain Ctrl+S does.
    modifiers &= kModShift | kModCtrl;
    // This test runs before the table. Plain 'l' or 'o' therefore selects an instrument, while
    // Ctrl+L and Ctrl+O fall through to their rows. The caller works out which instrument from the
    // key.
    if (modifiers == kModNone && key >= 'a' && key <= 'o') {
        return Action::SelectInstrument;
    }
    for (const KeyBinding& binding : kBindings) {
        if (binding.key == key && binding.modifiers == modifiers) {
            return binding.action;
        }
    }
    // No row matches this key with these modifiers.
    return std::nullopt;
}

}  // namespace melvo::editor
