// Draws the editor's whole picture from a view model into a canvas of
// kCanvasWidth x kCanvasHeight. Pure: the same model gives the same pixels
// on every platform.
#pragma once

#include <string>

#include "editor/core/view_model.hpp"
#include "editor/view/canvas.hpp"

namespace melvo::editor {

inline constexpr Colour kBackground = 0xFFF4EFDC;
inline constexpr Colour kInk = 0xFF202028;
inline constexpr Colour kCursorColour = 0xFFD02020;
inline constexpr Colour kStaffLine = 0xFF6C6C78;
// Voices A, B and C (note slots 0, 1, 2), told apart by the outline of their icons.
inline constexpr Colour kVoiceColours[3] = {0xFF101010, 0xFF1040C0, 0xFFC01010};

void DrawView(const ViewModel& view, Canvas& canvas);

// "B3" .. "G5" for staff pitches 1..13.
std::string PitchName(int pitch);
// "150 (482.6 bpm, 11.95 s a pass)": the tempo byte as heard.
std::string TempoText(std::uint8_t tempo);

}  // namespace melvo::editor
