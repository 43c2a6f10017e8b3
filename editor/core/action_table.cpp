/*
 * Maps keys and on-screen controls to editor actions through one constant table, whose rows also
 * carry the help label and help text. ActionForKey looks up a key with its Shift and Ctrl state,
 * and ActionForControl looks up a clicked control. Both return the action of the first matching
 * row, so row order decides between rows that match alike. ActionTable hands out the rows
 * unchanged, labels included.
 */
#include "editor/core/action_table.hpp"

#include <array>

namespace melvo::editor {
namespace {

// Ctrl+Shift rows store this exact mask, because ActionForKey compares the whole two-bit value and
// not single bits.
constexpr unsigned kCtrlShift = kModCtrl | kModShift;

// A row with an empty label continues the row above, whose label names both keys, as "Left /
// Right" covers the Right row. Rows keyed kKeyNone can be reached only through their control, and
// rows with Control::None only by key.
constexpr std::array kBindings = {
    ActionBinding{kKeyLeft, kModNone, Control::None, Action::CursorLeft, "Left / Right", "cursor one beat"},
    ActionBinding{kKeyRight, kModNone, Control::None, Action::CursorRight, "", ""},
    ActionBinding{kKeyUp, kModNone, Control::None, Action::CursorUp, "Up / Down", "cursor one staff pitch"},
    ActionBinding{kKeyDown, kModNone, Control::None, Action::CursorDown, "", ""},
    ActionBinding{kKeyPageUp, kModNone, Control::None, Action::ScreenLeft, "PgUp / PgDn", "a screen of beats"},
    ActionBinding{kKeyPageDown, kModNone, Control::None, Action::ScreenRight, "", ""},
    ActionBinding{kKeyHome, kModNone, Control::None, Action::FirstBeat, "Home / End", "first / last beat"},
    ActionBinding{kKeyEnd, kModNone, Control::None, Action::LastBeat, "", ""},
    ActionBinding{'a', kModNone, Control::Instrument, Action::SelectInstrument, "a ... o",
                  "select instrument 0 ... 14"},
    ActionBinding{kKeyEnter, kModNone, Control::None, Action::PlaceNote, "Enter", "place the instrument at the cursor"},
    ActionBinding{kKeyDelete, kModNone, Control::None, Action::EraseNote, "Del / Backspace",
                  "remove the note at the cursor"},
    ActionBinding{kKeyBackspace, kModNone, Control::None, Action::EraseNote, "", ""},
    ActionBinding{' ', kModNone, Control::None, Action::PlayStop, "Space", "play / stop"},
    ActionBinding{kKeyNone, kModNone, Control::Play, Action::Play, "", ""},
    ActionBinding{kKeyNone, kModNone, Control::Stop, Action::Stop, "", ""},
    ActionBinding{' ', kModShift, Control::None, Action::PlayFromCursor, "Shift+Space", "play from the cursor"},
    ActionBinding{'l', kModCtrl, Control::Loop, Action::ToggleLoop, "Ctrl+L", "loop on / off"},
    ActionBinding{'=', kModNone, Control::TempoUp, Action::TempoUp, "+ (=) / -", "tempo byte up / down"},
    ActionBinding{'=', kModShift, Control::None, Action::TempoUp, "", ""},
    ActionBinding{kKeyKeypadPlus, kModNone, Control::None, Action::TempoUp, "", ""},
    ActionBinding{'-', kModNone, Control::TempoDown, Action::TempoDown, "", ""},
    ActionBinding{kKeyKeypadMinus, kModNone, Control::None, Action::TempoDown, "", ""},
    ActionBinding{'z', kModCtrl, Control::None, Action::Undo, "Ctrl+Z", "undo"},
    ActionBinding{'y', kModCtrl, Control::None, Action::Redo, "Ctrl+Y, Ctrl+Shift+Z", "redo"},
    ActionBinding{'z', kCtrlShift, Control::None, Action::Redo, "", ""},
    ActionBinding{kKeyLeft, kModShift, Control::None, Action::SelectLeft, "Shift+Left/Right", "select beats"},
    ActionBinding{kKeyRight, kModShift, Control::None, Action::SelectRight, "", ""},
    ActionBinding{'c', kModCtrl, Control::None, Action::Copy, "Ctrl+C / X / V", "copy, cut, paste over"},
    ActionBinding{'x', kModCtrl, Control::None, Action::Cut, "", ""},
    ActionBinding{'v', kModCtrl, Control::None, Action::PasteOver, "", ""},
    ActionBinding{'v', kCtrlShift, Control::None, Action::PasteInsert, "Ctrl+Shift+V", "paste, inserting beats"},
    ActionBinding{kKeyInsert, kModNone, Control::None, Action::InsertBeat, "Insert", "insert a beat at the cursor"},
    ActionBinding{kKeyDelete, kModShift, Control::None, Action::DeleteBeat, "Shift+Del",
                  "delete the beat at the cursor"},
    ActionBinding{kKeyUp, kModCtrl, Control::None, Action::TransposeUp, "Ctrl+Up / Down", "transpose the selection"},
    ActionBinding{kKeyDown, kModCtrl, Control::None, Action::TransposeDown, "", ""},
    ActionBinding{'i', kModCtrl, Control::None, Action::SetSelectionInstrument, "Ctrl+I",
                  "selection to the instrument"},
    ActionBinding{'n', kModCtrl, Control::None, Action::ClearSong, "Ctrl+N", "clear the song"},
    ActionBinding{kKeyTab, kModNone, Control::None, Action::ToggleEraser, "Tab", "eraser / stamp"},
    ActionBinding{kKeyNone, kModNone, Control::Eraser, Action::ChooseEraser, "", ""},
    ActionBinding{kKeyF2, kModNone, Control::TitleField, Action::EditTitle, "F2 / F3 / F4",
                  "edit title, author, bank name"},
    ActionBinding{kKeyF3, kModNone, Control::AuthorField, Action::EditAuthor, "", ""},
    ActionBinding{kKeyF4, kModNone, Control::BankField, Action::EditBankName, "", ""},
    ActionBinding{'s', kModCtrl, Control::None, Action::Save, "Ctrl+S / Ctrl+Shift+S", "save, save as"},
    ActionBinding{'s', kCtrlShift, Control::None, Action::SaveAs, "", ""},
    ActionBinding{'o', kModCtrl, Control::None, Action::Open, "Ctrl+O", "open a file"},
    ActionBinding{'e', kModCtrl, Control::None, Action::Export, "Ctrl+E", "export .wav .flac .ogg .mid"},
    ActionBinding{'b', kModCtrl, Control::None, Action::ChooseBank, "Ctrl+B", "play with another bank file"},
    ActionBinding{'q', kModCtrl, Control::None, Action::Quit, "Ctrl+Q", "quit"},
    ActionBinding{kKeyF1, kModNone, Control::None, Action::Help, "F1", "this help"},
    ActionBinding{kKeyF11, kModNone, Control::None, Action::Fullscreen, "F11", "full screen"},
    ActionBinding{kKeyEscape, kModNone, Control::None, Action::Cancel, "Esc", "cancel, drop the selection"},
};

}  // namespace

// Every row is included in table order, including control-only rows and rows with empty labels.
std::span<const ActionBinding> ActionTable() { return kBindings; }

std::optional<Action> ActionForKey(int key, unsigned modifiers) {
    // Bits other than Shift and Ctrl are dropped before comparing, so any further modifier held
    // down never stops a match.
    modifiers &= kModShift | kModCtrl;
    // Plain 'a' to 'o' all select an instrument, though only 'a' has a row. Plain 'l' therefore
    // gives SelectInstrument, while Ctrl+L skips this check and reaches the table's ToggleLoop
    // row.
    if (modifiers == kModNone && key >= 'a' && key <= 'o') {
        return Action::SelectInstrument;
    }
    // Key and modifiers must both match exactly. Delete alone gives EraseNote, Shift+Delete gives
    // DeleteBeat, and Ctrl+Shift+Z gives Redo rather than the Undo of Ctrl+Z.
    for (const ActionBinding& binding : kBindings) {
        // Rows keyed kKeyNone are skipped, so a key code equal to kKeyNone finds none of the
        // control-only actions.
        if (binding.key != kKeyNone && binding.key == key && binding.modifiers == modifiers) {
            return binding.action;
        }
    }
    // Keys and modifier combinations with no row give no action.
    return std::nullopt;
}

// The first row whose control matches is used. Control::None never matches, so it yields no
// action, and Control::Instrument yields SelectInstrument without an instrument number.
std::optional<Action> ActionForControl(Control control) {
    for (const ActionBinding& binding : kBindings) {
        if (binding.control != Control::None && binding.control == control) {
            return binding.action;
        }
    }
    // Controls with no row in the table give no action.
    return std::nullopt;
}

}  // namespace melvo::editor
