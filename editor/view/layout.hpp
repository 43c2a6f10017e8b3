// Where everything sits on the editor's fixed logical canvas, and which
// control or staff cell lies under a pixel. The drawing code and the hit
// tests both take their places from here, so they cannot disagree; the
// shell hands the controller what the hit test found.
#pragma once

#include <cstdint>

#include "editor/core/hit.hpp"
#include "editor/core/input_event.hpp"
#include "editor/core/view_model.hpp"
#include "music/instruments.hpp"
#include "music/pitch.hpp"

namespace melvo::editor {

inline constexpr int kCanvasWidth = 512;
inline constexpr int kCanvasHeight = 288;

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The staff: kVisibleBeats beats of 30 pixels, 13 pitch rows of 10 pixels.
inline constexpr int kBeatWidth = 30;
inline constexpr int kStaffLeft = 26;
inline constexpr int kStaffTop = 66;  // top of the row of pitch 13
inline constexpr int kPitchRowHeight = 10;
inline constexpr int kStaffHeight = kStaffPitchCount * kPitchRowHeight;
inline constexpr int kIconWidth = 12;
inline constexpr int kIconHeight = 10;
inline constexpr int kSlotOffset = 8;  // each voice's icon sits this far right of the one before

inline constexpr Rect kStaffArea{kStaffLeft, kStaffTop, kVisibleBeats* kBeatWidth, kStaffHeight};
inline constexpr int kBeatNumberTop = 56;
inline constexpr Rect kScrollBar{kStaffLeft, kStaffTop + kStaffHeight + 6, kVisibleBeats* kBeatWidth, 6};

// Texts at the top; the name fields are edited in place.
inline constexpr int kGlyphAdvance = 6;  // pixel font: 5x7 glyphs, one column apart
inline constexpr int kLineHeight = 9;
inline constexpr int kFieldLabelWidth = 8 * kGlyphAdvance;  // "Author: "
inline constexpr Rect kTitleField{4 + kFieldLabelWidth, 3, 32 * kGlyphAdvance + 2, kLineHeight};
inline constexpr Rect kAuthorField{4 + kFieldLabelWidth, 3 + kLineHeight, 32 * kGlyphAdvance + 2, kLineHeight};
inline constexpr Rect kBankField{4 + kFieldLabelWidth, 3 + 2 * kLineHeight, 32 * kGlyphAdvance + 2, kLineHeight};
inline constexpr int kTempoLeft = 300;
inline constexpr Rect kTempoDown{kTempoLeft + 66, 2, 11, 9};
inline constexpr Rect kTempoUp{kTempoLeft + 80, 2, 11, 9};

// The palette: 15 instruments, then the eraser; play, stop and loop at the right.
inline constexpr int kButtonSize = 16;
inline constexpr int kPaletteTop = 34;
inline constexpr int kPaletteLeft = 4;
inline constexpr int kPaletteStep = 18;
inline constexpr Rect PaletteButton(int index) {
    return {kPaletteLeft + index * kPaletteStep, kPaletteTop, kButtonSize, kButtonSize};
}
inline constexpr Rect kEraserButton = PaletteButton(kInstrumentCount);
inline constexpr Rect kPlayButton{440, kPaletteTop, kButtonSize, kButtonSize};
inline constexpr Rect kStopButton{458, kPaletteTop, kButtonSize, kButtonSize};
inline constexpr Rect kLoopButton{476, kPaletteTop, kButtonSize, kButtonSize};

inline constexpr int kStatusTop = kCanvasHeight - 11;
inline constexpr int kPromptTop = kCanvasHeight - 22;

// The vertical centre of a pitch's row and the left edge of a visible beat's column.
constexpr int PitchCentreY(int pitch) {
    return kStaffTop + (kHighestStaffPitch - pitch) * kPitchRowHeight + kPitchRowHeight / 2;
}
constexpr int BeatLeftX(int beat, int firstBeat) { return kStaffLeft + (beat - firstBeat) * kBeatWidth; }
// Where the icon of the note in `slot` (0..2) of a visible beat is drawn.
constexpr Rect NoteIconRect(int beat, int pitch, int slot, int firstBeat) {
    return {BeatLeftX(beat, firstBeat) + 2 + slot * kSlotOffset, PitchCentreY(pitch) - kIconHeight / 2, kIconWidth,
            kIconHeight};
}

// What lies under the canvas pixel (x, y) when the staff shows beats
// firstBeat.. onward.
Hit HitTest(int x, int y, int firstBeat);
// A press, move or release of the pointer at canvas pixel (x, y), as the
// controller takes it: with what lies there.
InputEvent PointerEventAt(EventKind kind, int x, int y, int firstBeat, PointerButton button = PointerButton::Left);

}  // namespace melvo::editor
