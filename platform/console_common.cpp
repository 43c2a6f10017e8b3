// Console behaviour that is the same on every system.
#include "platform/console.hpp"

namespace melvo::platform {

std::string_view ClearScreenSequence() { return StdoutIsTerminal() ? "\x1b[H\x1b[2J" : ""; }

std::string ForDisplay(std::string_view text, bool toTerminal) {
    std::string shown(text);
    if (toTerminal) {
        for (char& c : shown) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F) {
                c = '?';
            }
        }
    }
    return shown;
}

std::string ForDisplay(std::string_view text) { return ForDisplay(text, StdoutIsTerminal()); }

}  // namespace melvo::platform
