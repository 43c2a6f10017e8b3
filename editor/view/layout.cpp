#include "editor/view/layout.hpp"

#include <array>
#include <utility>

namespace melvo::editor {

Hit HitTest(int x, int y, int firstBeat) {
    if (kStaffArea.Contains(x, y)) {
        const int beat = firstBeat + (x - kStaffLeft) / kBeatWidth;
        const int pitch = kHighestStaffPitch - (y - kStaffTop) / kPitchRowHeight;
        return beat < kBeatsPerSong ? Hit{HitKind::StaffCell, beat, pitch, 0} : Hit{};
    }
    if (kScrollBar.Contains(x, y)) {
        return {HitKind::ScrollBar, (x - kScrollBar.x) * kBeatsPerSong / kScrollBar.w, 0, 0};
    }
    for (int i = 0; i < kInstrumentCount; ++i) {
        if (PaletteButton(i).Contains(x, y)) {
            return {HitKind::Instrument, 0, 0, i};
        }
    }
    static constexpr std::array<std::pair<Rect, HitKind>, 9> kControls = {{
        {kEraserButton, HitKind::Eraser},
        {kPlayButton, HitKind::Play},
        {kStopButton, HitKind::Stop},
        {kLoopButton, HitKind::Loop},
        {kTempoUp, HitKind::TempoUp},
        {kTempoDown, HitKind::TempoDown},
        {kTitleField, HitKind::TitleField},
        {kAuthorField, HitKind::AuthorField},
        {kBankField, HitKind::BankField},
    }};
    for (const auto& [rect, kind] : kControls) {
        if (rect.Contains(x, y)) {
            return {kind, 0, 0, 0};
        }
    }
    return {};
}

}  // namespace melvo::editor
