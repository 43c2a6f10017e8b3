// What the pointer is on, as the shell found it on the picture: a staff
// cell, a place on the scroll bar or one of the controls. The controller
// acts on this and never on pixels, so it knows nothing of the layout.
#pragma once

namespace melvo::editor {

// The controls a click reaches; the action table says what each one does.
enum class Control {
    None,
    Instrument,  // index: 0..14
    Eraser,
    Play,
    Stop,
    Loop,
    TempoUp,
    TempoDown,
    TitleField,
    AuthorField,
    BankField,
};

enum class HitKind {
    Nothing,
    StaffCell,  // beat, pitch
    ScrollBar,  // beat: the beat the bar points at
    Control,    // control, index
};

struct Hit {
    HitKind kind = HitKind::Nothing;
    int beat = 0;
    int pitch = 0;
    Control control = Control::None;
    int index = 0;

    static constexpr Hit Cell(int beat, int pitch) { return {HitKind::StaffCell, beat, pitch, Control::None, 0}; }
    static constexpr Hit Bar(int beat) { return {HitKind::ScrollBar, beat, 0, Control::None, 0}; }
    static constexpr Hit On(Control control, int index = 0) { return {HitKind::Control, 0, 0, control, index}; }
    friend bool operator==(const Hit&, const Hit&) = default;
};

}  // namespace melvo::editor
