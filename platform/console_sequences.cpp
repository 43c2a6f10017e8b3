/*
 * Turns the few terminal sequences the programs write into calls on a ConsoleActions object.
 * InterpretTerminalText scans for ESC and hands each plain run to Text; each "ESC [" sequence goes
 * through ReadControlSequence and then through Perform, which acts on H, 2J and m. Colour codes go
 * through ApplyColourCode, which maps ANSI colour numbers onto Windows attribute bits. The
 * caller's attribute value is updated in place, so colours carry over from one call to the next.
 */
#include "platform/console_sequences.hpp"

#include <array>

namespace melvo::platform {
namespace {

constexpr char kEscape = '\x1b';
// Bits above 7 are outside both masks and pass through every colour change unchanged.
constexpr ConsoleAttributes kForegroundBits = 0x0F;
constexpr ConsoleAttributes kBackgroundBits = 0xF0;
constexpr int kMaxParameters = 8;

// ANSI numbers its eight colours with red in bit 0 and blue in bit 2; the
// console has them the other way round.
ConsoleAttributes ConsoleColourOf(int ansiColour, bool bright) {
    // ANSI 3 (red and green) gives 4 | 2 = 6; code 91, bright ANSI 1, gives 4 | 8 = 12.
    const auto colour = static_cast<unsigned>(ansiColour);
    const unsigned red = (colour & 1U) != 0 ? 4U : 0U;
    const unsigned green = (colour & 2U) != 0 ? 2U : 0U;
    const unsigned blue = (colour & 4U) != 0 ? 1U : 0U;
    return static_cast<ConsoleAttributes>(red | green | blue | (bright ? 8U : 0U));
}

ConsoleAttributes WithForeground(ConsoleAttributes attributes, ConsoleAttributes foreground) {
    return static_cast<ConsoleAttributes>((attributes & ~kForegroundBits) | (foreground & kForegroundBits));
}

ConsoleAttributes WithBackground(ConsoleAttributes attributes, ConsoleAttributes background) {
    // For code 44, ConsoleColourOf(4) is 1, which lands in the background nibble as 0x10.
    return static_cast<ConsoleAttributes>((attributes & ~kBackgroundBits) | ((background << 4) & kBackgroundBits));
}

bool IsFinalByte(char c) { return c >= '@' && c <= '~'; }

struct ControlSequence {
    std::array<int, kMaxParameters> parameters{};
    int count = 0;        // parameters given; an empty one counts as 0
    char final = 0;       // 0 when the text ends first
    std::size_t end = 0;  // just past the sequence
};

// Reads "ESC [ p1 ; p2 ... final" from `start`, which holds "ESC [".
ControlSequence ReadControlSequence(std::string_view text, std::size_t start) {
    ControlSequence sequence;
    std::size_t at = start + 2;
    int value = 0;
    bool inParameter = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            // Past 9999 the value stops growing, so a long run of digits cannot overflow int.
            value = value > 9999 ? value : value * 10 + (c - '0');
            inParameter = true;
        } else if (c == ';') {
            // Parameters past the eighth are still read but dropped.
            if (sequence.count < kMaxParameters) {
                sequence.parameters[static_cast<std::size_t>(sequence.count++)] = value;
            }
            value = 0;
            // A ';' opens a parameter, so "ESC [ 31 ; m" gives 31 and then an empty 0, which
            // resets.
            inParameter = true;
        } else if (IsFinalByte(c)) {
            // "ESC [ 1 ; 31 m" ends here with count 2; "ESC [ m" ends with count 0.
            if (inParameter && sequence.count < kMaxParameters) {
                sequence.parameters[static_cast<std::size_t>(sequence.count++)] = value;
            }
            sequence.final = c;
            sequence.end = at + 1;
            return sequence;
        }
    }
    // Cut off before a final byte: final stays 0 and end covers the rest, so the caller drops it.
    sequence.end = text.size();
    return sequence;
}

void Perform(const ControlSequence& sequence, ConsoleAttributes& attributes, ConsoleAttributes original,
             ConsoleActions& actions) {
    switch (sequence.final) {
        case 'H':
            actions.HomeCursor();
            break;
        case 'J':
            // Only "2 J" clears; "ESC [ J" and "ESC [ 0 J" do nothing.
            if (sequence.count == 1 && sequence.parameters[0] == 2) {
                actions.ClearScreen();
            }
            break;
        case 'm': {
            // The codes apply in order to a copy, which is set on the console once.
            ConsoleAttributes updated = attributes;
            if (sequence.count == 0) {
                updated = original;  // "ESC [ m" is a reset
            }
            for (int i = 0; i < sequence.count; ++i) {
                updated = ApplyColourCode(updated, original, sequence.parameters[static_cast<std::size_t>(i)]);
            }
            attributes = updated;
            actions.SetAttributes(attributes);
            break;
        }
        default:
            break;
    }
}

}  // namespace

ConsoleAttributes ApplyColourCode(ConsoleAttributes current, ConsoleAttributes original, int code) {
    if (code == 0) {
        return original;
    }
    if (code >= 30 && code <= 37) {
        return WithForeground(current, ConsoleColourOf(code - 30, false));
    }
    if (code >= 90 && code <= 97) {
        return WithForeground(current, ConsoleColourOf(code - 90, true));
    }
    if (code >= 40 && code <= 47) {
        return WithBackground(current, ConsoleColourOf(code - 40, false));
    }
    if (code >= 100 && code <= 107) {
        return WithBackground(current, ConsoleColourOf(code - 100, true));
    }
    if (code == 39) {
        return WithForeground(current, original);
    }
    if (code == 49) {
        // The original background is moved down to 0-15 so that WithBackground can shift it back.
        return WithBackground(current, static_cast<ConsoleAttributes>(original >> 4));
    }
    return current;
}

void InterpretTerminalText(std::string_view text, ConsoleAttributes& attributes, ConsoleAttributes original,
                           ConsoleActions& actions) {
    std::size_t runStart = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] != kEscape) {
            ++at;
            continue;
        }
        // The plain run before the escape goes out first.
        if (at > runStart) {
            actions.Text(text.substr(runStart, at - runStart));
        }
        if (at + 1 >= text.size()) {
            return;  // a lone escape at the very end
        }
        if (text[at + 1] != '[') {
            at += 2;  // a two-byte escape the console cannot show
        } else {
            const ControlSequence sequence = ReadControlSequence(text, at);
            if (sequence.final != 0) {
                Perform(sequence, attributes, original, actions);
            }
            at = sequence.end;
        }
        runStart = at;
    }
    if (runStart < text.size()) {
        actions.Text(text.substr(runStart));
    }
}

}  // namespace melvo::platform
