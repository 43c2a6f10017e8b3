/*
 * Draws into the row-major pixel vector. Fill clips a rectangle to the canvas and writes each row
 * as one contiguous run; Frame, HLine and VLine all reduce to Fill, so they share its clipping.
 * Text stamps glyphs through Plot, and ScaledUp samples one canvas into a bigger one.
 */
#include "editor/view/canvas.hpp"

#include <algorithm>

#include "editor/view/pixel_font.hpp"

namespace melvo::editor {

void Canvas::Fill(const Rect& rect, Colour colour) {
    const int left = std::max(rect.x, 0);
    const int right = std::min(rect.x + rect.w, width_);
    const int top = std::max(rect.y, 0);
    const int bottom = std::min(rect.y + rect.h, height_);
    // A width that is empty or wholly off the canvas stops here; an empty height just skips the
    // row loop.
    if (right <= left) {
        return;
    }
    for (int y = top; y < bottom; ++y) {
        std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(Index(left, y)),
                  pixels_.begin() + static_cast<std::ptrdiff_t>(Index(left, y)) + (right - left), colour);
    }
}

void Canvas::Frame(const Rect& rect, Colour colour) {
    HLine(rect.x, rect.y, rect.w, colour);
    HLine(rect.x, rect.y + rect.h - 1, rect.w, colour);
    VLine(rect.x, rect.y, rect.h, colour);
    VLine(rect.x + rect.w - 1, rect.y, rect.h, colour);
}

int Canvas::Text(int x, int y, std::string_view text, Colour colour) {
    for (const char c : text) {
        const auto& rows = Glyph(c);
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int column = 0; column < kGlyphWidth; ++column) {
                // Bit 4 is the leftmost column, so column 0 shifts by 4 and column 4 by 0.
                if ((rows[static_cast<std::size_t>(row)] >> (kGlyphWidth - 1 - column)) & 1) {
                    Plot(x + column, y + row, colour);
                }
            }
        }
        x += kGlyphAdvance;
    }
    return x;
}

Canvas ScaledUp(const Canvas& canvas, int factor) {
    Canvas scaled(canvas.width() * factor, canvas.height() * factor);
    for (int y = 0; y < scaled.height(); ++y) {
        for (int x = 0; x < scaled.width(); ++x) {
            // Integer division maps each block back to one source pixel: with factor 2, target x 0
            // and 1 both read source x 0. factor must be at least 1.
            scaled.Plot(x, y, canvas.At(x / factor, y / factor));
        }
    }
    return scaled;
}

}  // namespace melvo::editor
