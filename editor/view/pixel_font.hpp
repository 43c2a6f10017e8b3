// The editor's own 5x7 pixel font for printable ASCII.
#pragma once

#include <array>
#include <cstdint>

namespace melvo::editor {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Seven rows, top first; bit 4 is the leftmost column. A byte outside
// ' '..'~' gives the glyph of '?'.
const std::array<std::uint8_t, kGlyphHeight>& Glyph(char c);

}  // namespace melvo::editor
