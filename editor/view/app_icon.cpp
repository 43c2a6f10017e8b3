#include "editor/view/app_icon.hpp"

#include <array>

#include "editor/view/instrument_icons.hpp"
#include "editor/view/view.hpp"

namespace melvo::editor {
namespace {

constexpr int kLastPixel = kAppIconSize - 1;
constexpr int kFirstStaffLine = 9;
constexpr int kStaffLineGap = 4;
// As on the editor's staff: each voice's icon 8 pixels right of the one before.
constexpr int kFirstNoteX = 2;
constexpr int kFirstNoteY = 18;
constexpr int kNoteRise = 6;
// Instruments a, b and c: three colours and three shapes.
constexpr std::array<int, 3> kIconInstruments = {0, 1, 2};

// A tile with its corner pixels cut, so the icon reads as rounded on any panel.
void DrawTile(Canvas& canvas) {
    canvas.Fill({0, 0, kAppIconSize, kAppIconSize}, kBackground);
    canvas.Frame({0, 0, kAppIconSize, kAppIconSize}, kInk);
    for (const int x : {0, kLastPixel}) {
        for (const int y : {0, kLastPixel}) {
            canvas.Plot(x, y, 0);
        }
    }
}

void DrawStaff(Canvas& canvas) {
    for (int line = 0; line < 5; ++line) {
        canvas.HLine(2, kFirstStaffLine + line * kStaffLineGap, kAppIconSize - 4, kStaffLine);
    }
}

}  // namespace

Canvas DrawAppIcon() {
    Canvas canvas(kAppIconSize, kAppIconSize);
    DrawTile(canvas);
    DrawStaff(canvas);
    for (int voice = 0; voice < 3; ++voice) {
        DrawInstrumentIcon(canvas, kFirstNoteX + voice * kSlotOffset, kFirstNoteY - voice * kNoteRise,
                           kIconInstruments[static_cast<std::size_t>(voice)], kVoiceColours[voice]);
    }
    return canvas;
}

}  // namespace melvo::editor
