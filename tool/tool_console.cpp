/*
 * Drives the tool's screen on standard input and output. When stdout is a terminal, Print passes
 * text through TerminalText, which shows control bytes as '?' and returns to the terminal's own
 * colours at each line end. SetColours records the chosen sequence, writes it, and registers the
 * reset as signal-exit text. The destructor writes the reset and clears that text again. ReadField
 * reads through ReadTypedLine, echoes the line itself when stdin is not a terminal, and records
 * whether the input ended before any byte.
 */
#include "tool/tool_console.hpp"

#include <optional>

#include "formats/text_field.hpp"
#include "platform/console.hpp"
#include "tool/read_field.hpp"

namespace melvo {
namespace {

// ANSI SGR foreground codes; a value outside the three cases falls back to 39, the terminal's
// default foreground.
int ForegroundCode(ScreenColour colour) {
    switch (colour) {
        case ScreenColour::Black:
            return 30;
        case ScreenColour::Red:
            return 31;
        case ScreenColour::BrightWhite:
            return 97;
    }
    return 39;
}

// Background codes are the foreground ones plus 10: Red 31 gives 41, and the fallback 39 gives 49,
// the default background.
int BackgroundCode(ScreenColour colour) { return ForegroundCode(colour) + 10; }

}  // namespace

// For example, BrightWhite on Red gives "\x1b[97;41m".
std::string ColourSequence(ScreenColour foreground, ScreenColour background) {
    return "\x1b[" + std::to_string(ForegroundCode(foreground)) + ";" + std::to_string(BackgroundCode(background)) +
           "m";
}

std::string TerminalText(std::string_view text, std::string_view colours) {
    std::string shown;
    std::size_t start = 0;
    // Using <= lets a trailing "\n" leave one empty final run. The loop ends only when find
    // returns npos. With colours C, "a\nb" becomes "a", reset, "\n", C, "b".
    while (start <= text.size()) {
        const std::size_t lineEnd = text.find('\n', start);
        const std::string_view run =
            text.substr(start, lineEnd == std::string_view::npos ? text.npos : lineEnd - start);
        shown += ForDisplay(run, true);
        if (lineEnd == std::string_view::npos) {
            break;
        }
        if (colours.empty()) {
            shown += '\n';
        } else {
            shown += kResetColours;
            shown += '\n';
            shown += colours;
        }
        start = lineEnd + 1;
    }
    return shown;
}

ToolConsole::ToolConsole()
    : stdinIsTerminal_(platform::StdinIsTerminal()), stdoutIsTerminal_(platform::StdoutIsTerminal()) {}

ToolConsole::~ToolConsole() {
    // colours_ is set only on a terminal, so a piped run never gets a stray reset.
    if (!colours_.empty()) {
        platform::WriteStdout(kResetColours);
        platform::SetSignalExitText({});
    }
}

void ToolConsole::Print(std::string_view text) {
    if (stdoutIsTerminal_) {
        platform::WriteStdout(TerminalText(text, colours_));
    } else {
        platform::WriteStdout(text);
    }
}

std::string ToolConsole::ReadField() {
    // A terminal has echoed the typed line and its Enter already.
    const bool echoLine = !stdinIsTerminal_;
    const TypedLine line = ReadTypedLine(platform::ReadStdinByte, [&](std::string_view piece) {
        if (echoLine) {
            Print(piece);
        }
    });
    // Closed input leaves the cursor on the prompt's row; an answer always
    // leaves it at the start of the next.
    if (echoLine || line.endedByEndOfInput) {
        Print("\n");
    }
    // Each read overwrites the flag, so it reflects only the latest line.
    inputEnded_ = line.nothingRead;
    return line.field;
}

void ToolConsole::SetColours(ScreenColour foreground, ScreenColour background) {
    // colours_ stays empty here, so Print writes the text raw and the destructor writes nothing.
    if (!stdoutIsTerminal_) {
        return;
    }
    colours_ = ColourSequence(foreground, background);
    platform::WriteStdout(colours_);
    // Interrupted at a prompt, the tool must not leave the terminal painted.
    platform::SetSignalExitText(kResetColours);
}

void ToolConsole::WaitForKey() { platform::WaitForKey(); }

}  // namespace melvo
