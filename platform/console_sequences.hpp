// The few terminal escape sequences that the programs write (clear the
// screen, home the cursor, set and reset colours), read back for a console
// that does not understand them, such as a Windows console window. Pure and
// free of allocation, so the audio thread can use it while drawing a frame.
#pragma once

#include <cstdint>
#include <string_view>

namespace melvo::platform {

// Console character attributes as Windows keeps them: the foreground colour
// in bits 0-3 (blue 1, green 2, red 4, bright 8) and the background in bits 4-7.
using ConsoleAttributes = std::uint16_t;

class ConsoleActions {
public:
    virtual ~ConsoleActions() = default;
    virtual void Text(std::string_view text) = 0;
    virtual void HomeCursor() = 0;
    virtual void ClearScreen() = 0;
    virtual void SetAttributes(ConsoleAttributes attributes) = 0;
};

// What the colour parameter `code` of a "select graphic rendition" sequence
// makes of `current`: 0 gives back `original` (the console's own colours),
// 30-37 and 90-97 set the foreground, 40-47 and 100-107 the background, 39
// and 49 bring back the original one. Other codes change nothing.
ConsoleAttributes ApplyColourCode(ConsoleAttributes current, ConsoleAttributes original, int code);

// Walks `text`: plain runs go to Text; "ESC [ H" homes the cursor, "ESC [ 2 J"
// clears the screen, and "ESC [ ... m" sets colours from `attributes`, which
// it updates. Any other sequence, and one cut off at the end, is dropped, so
// that it never shows on the screen as text.
void InterpretTerminalText(std::string_view text, ConsoleAttributes& attributes, ConsoleAttributes original,
                           ConsoleActions& actions);

}  // namespace melvo::platform
