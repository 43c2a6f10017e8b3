// The 15 instrument icons, drawn in code: a shape in the instrument's colour
// with its staff letter (a..o) on it. Five shapes in three colour families,
// so neighbouring instruments never look alike.
#pragma once

#include "editor/view/canvas.hpp"

namespace melvo::editor {

Colour InstrumentColour(int instrument);  // 0..14
// Whether the icon covers the pixel (dx, dy) of its kIconWidth x kIconHeight box.
bool IconCovers(int instrument, int dx, int dy);
// Draws the icon with its top left at (x, y); `outline` marks the voice.
void DrawInstrumentIcon(Canvas& canvas, int x, int y, int instrument, Colour outline);

}  // namespace melvo::editor
