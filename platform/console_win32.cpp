// Windows half of the console layer. A console window does not take the
// terminal sequences the programs write (clearing, colours), so they are
// read back here and done with the console functions; output that goes to a
// file or a pipe gets Windows line ends instead, its bytes otherwise as they
// are. Text goes to and comes from a console in UTF-16, so names in any
// script show and arrive whole, whatever the console's code page.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "platform/console.hpp"
#include "platform/console_sequences.hpp"
#include "platform/signal_exit_text.hpp"
#include "platform/temporary_files.hpp"
#include "platform/unicode_text.hpp"
#include "platform/wide_text.hpp"

namespace melvo::platform {
namespace {

DWORD savedInputMode = 0;
std::atomic<bool> keyModeActive{false};

// The console's colours when the program first wrote to it, and the ones in
// force now.
std::atomic<bool> consoleColoursKnown{false};
std::atomic<ConsoleAttributes> originalAttributes{0};
std::atomic<ConsoleAttributes> currentAttributes{0};

// Large enough for a whole player frame with its line ends, so a frame still
// goes out in one write.
constexpr std::size_t kLineEndBufferSize = 8192;
// The UTF-16 units converted on the stack for one write to a console.
constexpr std::size_t kConsolePieceSize = 2048;

HANDLE StandardInput() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE StandardOutput() { return GetStdHandle(STD_OUTPUT_HANDLE); }

bool IsUsable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return IsUsable(handle) && GetConsoleMode(handle, &mode) != 0;
}

bool WriteAll(HANDLE handle, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1U << 30));
        if (WriteFile(handle, data + done, chunk, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// A console shows UTF-16 whatever its code page: the UTF-8 text goes to the
// wide call in pieces that do not cut a character in two, converted on the
// stack, so the Ctrl-C handler may write too.
bool WriteConsoleText(HANDLE console, std::string_view text) {
    wchar_t wide[kConsolePieceSize];
    while (!text.empty()) {
        const std::size_t take = WholeUtf8Prefix(text, kConsolePieceSize);
        const std::size_t units = Utf8ToUtf16Units(text.substr(0, take), wide);
        std::size_t done = 0;
        while (done < units) {
            DWORD written = 0;
            if (WriteConsoleW(console, wide + done, static_cast<DWORD>(units - done), &written, nullptr) == 0 ||
                written == 0) {
                return false;
            }
            done += written;
        }
        text.remove_prefix(take);
    }
    return true;
}

// A file or a pipe: each "\n" is written as "\r\n", the bytes otherwise as they are.
void WriteWithWindowsLineEnds(HANDLE handle, std::string_view text) {
    char buffer[kLineEndBufferSize];
    std::size_t used = 0;
    for (const char c : text) {
        if (used + 2 > sizeof buffer) {
            if (!WriteAll(handle, buffer, used)) {
                return;
            }
            used = 0;
        }
        if (c == '\n') {
            buffer[used++] = '\r';
        }
        buffer[used++] = c;
    }
    WriteAll(handle, buffer, used);
}

class ConsoleWindow final : public ConsoleActions {
public:
    explicit ConsoleWindow(HANDLE handle) : handle_(handle) {}

    void Text(std::string_view text) override { WriteConsoleText(handle_, text); }

    // The top left corner of the part of the buffer that the window shows,
    // as a terminal homes to the top of its screen.
    void HomeCursor() override {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(handle_, &info) != 0) {
            SetConsoleCursorPosition(handle_, COORD{0, info.srWindow.Top});
        }
    }

    // The rows that the window shows, in the colours in force; the cursor
    // stays where it is, as with a terminal.
    void ClearScreen() override {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(handle_, &info) == 0) {
            return;
        }
        const COORD start{0, info.srWindow.Top};
        const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
        const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(rows);
        DWORD done = 0;
        FillConsoleOutputCharacterA(handle_, ' ', cells, start, &done);
        FillConsoleOutputAttribute(handle_, info.wAttributes, cells, start, &done);
    }

    void SetAttributes(ConsoleAttributes attributes) override { SetConsoleTextAttribute(handle_, attributes); }

private:
    HANDLE handle_;
};

void LearnConsoleColours(HANDLE console) {
    if (consoleColoursKnown.load()) {
        return;
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const ConsoleAttributes attributes =
        GetConsoleScreenBufferInfo(console, &info) != 0 ? info.wAttributes : ConsoleAttributes{0x07};
    originalAttributes.store(attributes);
    currentAttributes.store(attributes);
    consoleColoursKnown.store(true);
}

void WriteToConsole(HANDLE console, std::string_view text) {
    LearnConsoleColours(console);
    ConsoleAttributes attributes = currentAttributes.load();
    ConsoleWindow window(console);
    InterpretTerminalText(text, attributes, originalAttributes.load(), window);
    currentAttributes.store(attributes);
}

// Runs on a thread of its own when Ctrl-C, Ctrl-Break or closing the window
// ends the program: removes temporary files, gives the console back its
// input mode and writes the exit text (which resets the colours), then lets
// Windows end the process.
BOOL WINAPI RestoreOnControlEvent(DWORD /*event*/) {
    RemoveTemporaryFilesOnSignal();
    if (keyModeActive.exchange(false)) {
        SetConsoleMode(StandardInput(), savedInputMode);
    }
    const std::string_view exitText = SignalExitText();
    if (!exitText.empty()) {
        WriteStdout(exitText);
    }
    return FALSE;
}

// Shift, Ctrl, Alt and the lock keys alone type nothing, so they are no key.
bool TypesSomething(const KEY_EVENT_RECORD& key) {
    switch (key.wVirtualKeyCode) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return false;
        default:
            return true;
    }
}

// One key press in key mode: key releases, mouse, focus and window events
// are passed over. Without line input the console hands out each key as it
// is pressed, and an arrow key is one event, so nothing is left to drain.
bool ReadConsoleKey(HANDLE input) {
    for (;;) {
        INPUT_RECORD record{};
        DWORD count = 0;
        if (ReadConsoleInputA(input, &record, 1, &count) == 0 || count == 0) {
            return false;
        }
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0 &&
            TypesSomething(record.Event.KeyEvent)) {
            return true;
        }
    }
}

// The rest of the line last typed at a console, in UTF-8.
std::string typedLine;
std::size_t typedLineRead = 0;

// A console in line mode gives the typed line whole. Read through the wide
// call, a name in any script arrives as typed, not in the console's code
// page; the line is then handed out a byte at a time. Ctrl-Z at the start of
// a line ends input, as it does for ReadFile.
bool ReadTypedByte(HANDLE input, char& byte) {
    if (typedLineRead >= typedLine.size()) {
        wchar_t units[kConsolePieceSize];
        DWORD count = 0;
        if (ReadConsoleW(input, units, kConsolePieceSize, &count, nullptr) == 0 || count == 0 || units[0] == L'\x1a') {
            return false;
        }
        typedLine = Utf8(std::wstring_view(units, count));
        typedLineRead = 0;
    }
    byte = typedLine[typedLineRead++];
    return true;
}

bool ReadOneByte(HANDLE input, char& byte) {
    if (IsConsole(input)) {
        return ReadTypedByte(input, byte);
    }
    DWORD count = 0;
    // A closed pipe ends with ERROR_BROKEN_PIPE, a file with 0 bytes: both end input.
    return ReadFile(input, &byte, 1, &count, nullptr) != 0 && count == 1;
}

// The parent's console for one standard stream: Windows' own handle for the
// console writes here, and the C library's stream for the rest.
void ReopenOnConsole(DWORD standardHandle, std::FILE* stream) {
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (IsUsable(console) && std::freopen("CONOUT$", "w", stream) != nullptr) {
        SetStdHandle(standardHandle, console);
    }
}

}  // namespace

// Windows has no signals: Ctrl-C, Ctrl-Break and closing the console window
// reach a console handler instead, and the other POSIX signals have no
// counterpart here.
void InstallExitSignalHandlers() {
    static std::atomic<bool> installed{false};
    if (!installed.exchange(true)) {
        SetConsoleCtrlHandler(RestoreOnControlEvent, TRUE);
    }
}

bool StdinIsTerminal() { return IsConsole(StandardInput()); }
bool StdoutIsTerminal() { return IsConsole(StandardOutput()); }

void EnterKeyMode() {
    const HANDLE input = StandardInput();
    if (!IsConsole(input) || keyModeActive.load()) {
        return;
    }
    if (GetConsoleMode(input, &savedInputMode) == 0) {
        return;
    }
    // Only line input and echo go; Ctrl-C stays a signal (processed input).
    const DWORD keyMode = savedInputMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    InstallExitSignalHandlers();
    keyModeActive.store(true);
    if (SetConsoleMode(input, keyMode) == 0) {
        keyModeActive.store(false);
    }
}

void RestoreTerminal() {
    if (keyModeActive.exchange(false)) {
        SetConsoleMode(StandardInput(), savedInputMode);
    }
}

bool ReadKey() {
    const HANDLE input = StandardInput();
    if (!IsUsable(input)) {
        return false;  // no standard input at all counts as its end
    }
    if (keyModeActive.load()) {
        return ReadConsoleKey(input);
    }
    char byte = 0;
    return ReadOneByte(input, byte);
}

// On a console in line mode this takes the typed line as the console gives
// it, "\r\n" at its end; the readers of answers drop the '\r'.
std::optional<char> ReadStdinByte() {
    const HANDLE input = StandardInput();
    char byte = 0;
    if (!IsUsable(input) || !ReadOneByte(input, byte)) {
        return std::nullopt;
    }
    return byte;
}

bool ConnectMessagesToParentConsole() {
    const bool outputUsable = IsUsable(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool errorUsable = IsUsable(GetStdHandle(STD_ERROR_HANDLE));
    if (outputUsable && errorUsable) {
        return true;  // a console program, or the parent redirected both
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) {
        return errorUsable;  // started from the desktop: no console to reach
    }
    if (!outputUsable) {
        ReopenOnConsole(STD_OUTPUT_HANDLE, stdout);
    }
    if (!errorUsable) {
        ReopenOnConsole(STD_ERROR_HANDLE, stderr);
    }
    return IsUsable(GetStdHandle(STD_ERROR_HANDLE));
}

void WriteStdout(std::string_view text) {
    const HANDLE output = StandardOutput();
    if (!IsUsable(output)) {
        return;
    }
    if (IsConsole(output)) {
        WriteToConsole(output, text);
    } else {
        WriteWithWindowsLineEnds(output, text);
    }
}

// Plain lines only, so a console gets them as they are.
void WriteStderr(std::string_view text) {
    const HANDLE output = GetStdHandle(STD_ERROR_HANDLE);
    if (!IsUsable(output)) {
        return;
    }
    if (IsConsole(output)) {
        WriteConsoleText(output, text);
    } else {
        WriteWithWindowsLineEnds(output, text);
    }
}

}  // namespace melvo::platform
