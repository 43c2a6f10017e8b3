// Console matters: terminal detection, one-key reads with the terminal
// restored on every way out, and clearing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace melvo::platform {

bool StdinIsTerminal();
bool StdoutIsTerminal();

// Waits for one key. On a terminal: no echo, no Enter, the rest of a
// multi-byte key drained. Otherwise one byte; end of input counts as a key.
void WaitForKey();

// Puts the terminal in key mode (no echo, no line editing) until
// RestoreTerminal; signals that end the process restore it as well.
// Does nothing when standard input is not a terminal.
void EnterKeyMode();
void RestoreTerminal();
// Text written to standard output when a signal ends the process (such as
// the sequence that gives a terminal back its own colours); empty for none.
// At most 64 bytes are kept.
void SetSignalExitText(std::string_view text);

// Makes SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE run the one cleanup
// handler before they end the process: it restores the terminal, writes the
// signal exit text and removes the remembered temporary files
// (temporary_files.hpp). Safe to call more than once.
void InstallExitSignalHandlers();

// Reads one key in key mode (or one byte without a terminal); false at end
// of input or on a read error.
bool ReadKey();

// The one reader of standard input for answers and Enter: a byte straight
// from the descriptor, unbuffered, so that no reader holds bytes that a later
// key read would miss. Nothing at end of input or on a read error.
std::optional<char> ReadStdinByte();

// Writes all of `text` to standard output without stdio buffering.
// A single write call when the pipe takes it whole.
void WriteStdout(std::string_view text);
// The same for standard error: lines that give the system's own reason for
// a failure, apart from the program's screen.
void WriteStderr(std::string_view text);

// A program built for the desktop (melvoedit on Windows) starts with no
// console: its standard output and error, unless the parent redirected
// them, go to the console it was started from, when there is one. True when
// standard error now reaches somewhere; always true on POSIX.
bool ConnectMessagesToParentConsole();

// The escape sequence that clears a terminal and homes the cursor, or
// nothing when standard output is not a terminal.
std::string_view ClearScreenSequence();

}  // namespace melvo::platform
