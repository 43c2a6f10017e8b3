// A 32-bit picture in memory (0xAARRGGBB, rows top to bottom), with the few
// drawing operations the view needs; everything is clipped to the canvas.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/view/layout.hpp"

namespace melvo::editor {

using Colour = std::uint32_t;

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Colour>& pixels() const { return pixels_; }
    Colour At(int x, int y) const { return pixels_[Index(x, y)]; }

    void Plot(int x, int y, Colour colour) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) {
            pixels_[Index(x, y)] = colour;
        }
    }
    void Fill(const Rect& rect, Colour colour);
    void Frame(const Rect& rect, Colour colour);
    void HLine(int x, int y, int w, Colour colour) { Fill({x, y, w, 1}, colour); }
    void VLine(int x, int y, int h, Colour colour) { Fill({x, y, 1, h}, colour); }
    // Text in the pixel font; returns the x after the last glyph.
    int Text(int x, int y, std::string_view text, Colour colour);

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

// `canvas` with each pixel as a factor x factor block: bigger, and as sharp.
Canvas ScaledUp(const Canvas& canvas, int factor);

}  // namespace melvo::editor
