/*
 * Draws an instrument icon by testing each pixel of its box against one of five shapes, picked by
 * instrument number modulo 5. Any covered pixel with an uncovered neighbour becomes outline. The
 * letter on top is dark or white, depending on how light the fill is.
 */
#include "editor/view/instrument_icons.hpp"

#include <array>
#include <cstdlib>

#include "editor/view/pixel_font.hpp"
#include "music/instruments.hpp"

namespace melvo::editor {
namespace {

constexpr std::array<Colour, kInstrumentCount> kColours = {
    0xFFE04848, 0xFF3C8CE0, 0xFF48B050, 0xFFE0A020, 0xFF9050D0, 0xFF20B0B0, 0xFFE06CB0, 0xFF8C6C3C,
    0xFF6878F0, 0xFFB0C030, 0xFFF07838, 0xFF50A088, 0xFFC04070, 0xFF7890A0, 0xFFD8C040,
};

enum class Shape { Rounded, Round, Diamond, Hexagon, Shield };

Shape ShapeOf(int instrument) { return static_cast<Shape>(instrument % 5); }

// Twice the distance from the box centre, so that the centre of a 12x10 box
// sits on whole numbers.
bool ShapeCovers(Shape shape, int dx, int dy) {
    // Doubled offsets from the centre are always odd, so the centre falls between pixels.
    const int x = 2 * dx - (kIconWidth - 1);   // -11..11
    const int y = 2 * dy - (kIconHeight - 1);  // -9..9
    switch (shape) {
        case Shape::Rounded:
            return !((std::abs(x) == 11) && (std::abs(y) == 9));
        case Shape::Round:
            // An ellipse with semi-axes 11 and 9, scaled to whole numbers with 200 to spare; the
            // corner (-11, -9) scores 19602 against 10001 and stays clear.
            return x * x * 81 + y * y * 121 <= 81 * 121 + 200;
        case Shape::Diamond:
            return std::abs(x) * 9 + std::abs(y) * 11 <= 11 * 9 + 40;
        case Shape::Hexagon:
            // Cuts the corners diagonally: at x 11, y 5 is covered (sum 16), but y 7 is not.
            return std::abs(x) <= 11 && std::abs(x) + std::abs(y) <= 16;
        case Shape::Shield:
            // Full width down to y 1, then narrower by one doubled unit per unit of y: y 3 allows
            // |x| up to 9, y 9 only up to 3.
            return y <= 1 || std::abs(x) <= 11 - (y - 1);
    }
    return false;
}

// Each channel's low bit is cleared before the shift, so no bit spills into the channel below:
// 0xFF804020 becomes 0xFF402010.
Colour Darker(Colour colour) { return 0xFF000000 | ((colour & 0x00FEFEFE) >> 1); }

bool LightColour(Colour colour) {
    const unsigned r = (colour >> 16) & 0xFF;
    const unsigned g = (colour >> 8) & 0xFF;
    const unsigned b = colour & 0xFF;
    // Green weighs most, and the sum tops out at 2550: 0xFFC0C000 scores 1728 and counts as light.
    return r * 3 + g * 6 + b > 1500;
}

}  // namespace

Colour InstrumentColour(int instrument) { return kColours[static_cast<std::size_t>(instrument % kInstrumentCount)]; }

bool IconCovers(int instrument, int dx, int dy) {
    return dx >= 0 && dy >= 0 && dx < kIconWidth && dy < kIconHeight && ShapeCovers(ShapeOf(instrument), dx, dy);
}

void DrawInstrumentIcon(Canvas& canvas, int x, int y, int instrument, Colour outline) {
    const Colour fill = InstrumentColour(instrument);
    for (int dy = 0; dy < kIconHeight; ++dy) {
        for (int dx = 0; dx < kIconWidth; ++dx) {
            if (!IconCovers(instrument, dx, dy)) {
                continue;
            }
            // Neighbours outside the box count as uncovered, so covered pixels on the box border
            // are always outline.
            const bool edge = !IconCovers(instrument, dx - 1, dy) || !IconCovers(instrument, dx + 1, dy) ||
                              !IconCovers(instrument, dx, dy - 1) || !IconCovers(instrument, dx, dy + 1);
            canvas.Plot(x + dx, y + dy, edge ? outline : fill);
        }
    }
    const char letter[2] = {static_cast<char>('a' + instrument), 0};
    // On a light fill the letter is the fill darkened twice, on a dark fill it is white.
    canvas.Text(x + 4, y + 1, letter, LightColour(fill) ? Darker(Darker(fill)) : 0xFFFFFFFF);
}

}  // namespace melvo::editor
