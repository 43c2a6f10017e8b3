/*
 * Maps a canvas pixel to what lies under it. The staff is tried first, then the scroll bar, the
 * palette buttons and the other controls. An empty Hit means none of them contains the pixel, and
 * PointerEventAt wraps the result in a pointer event.
 */
#include "editor/view/layout.hpp"

#include <array>
#include <utility>

namespace melvo::editor {

Hit HitTest(int x, int y, int firstBeat) {
    if (kStaffArea.Contains(x, y)) {
        // With firstBeat 8, the pixel (86, 76) is 2 columns and 1 row in, so it gives beat 10 and
        // pitch kHighestStaffPitch - 1.
        const int beat = firstBeat + (x - kStaffLeft) / kBeatWidth;
        const int pitch = kHighestStaffPitch - (y - kStaffTop) / kPitchRowHeight;
        return beat < kBeatsPerSong ? Hit::Cell(beat, pitch) : Hit{};
    }
    if (kScrollBar.Contains(x, y)) {
        // The bar stands for the whole song, so x is scaled to a beat across the bar's full width.
        return Hit::Bar((x - kScrollBar.x) * kBeatsPerSong / kScrollBar.w);
    }
    for (int i = 0; i < kInstrumentCount; ++i) {
        if (PaletteButton(i).Contains(x, y)) {
            return Hit::On(Control::Instrument, i);
        }
    }
    // Where each control of the action table is on screen.
    static constexpr std::array<std::pair<Rect, Control>, 9> kControls = {{
        {kEraserButton, Control::Eraser},
        {kPlayButton, Control::Play},
        {kStopButton, Control::Stop},
        {kLoopButton, Control::Loop},
        {kTempoUp, Control::TempoUp},
        {kTempoDown, Control::TempoDown},
        {kTitleField, Control::TitleField},
        {kAuthorField, Control::AuthorField},
        {kBankField, Control::BankField},
    }};
    for (const auto& [rect, control] : kControls) {
        if (rect.Contains(x, y)) {
            return Hit::On(control);
        }
    }
    return {};
}

InputEvent PointerEventAt(EventKind kind, int x, int y, int firstBeat, PointerButton button) {
    return InputEvent::Pointer(kind, HitTest(x, y, firstBeat), button);
}

}  // namespace melvo::editor
