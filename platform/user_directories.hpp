// Per-user places the programs keep files in between runs, and the removal
// of a file the program itself wrote there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace melvo::platform {

// Where the editor keeps recovery copies of unsaved songs, ending in the
// path separator: $XDG_STATE_HOME/melvo/recovery/ (or ~/.local/state/...)
// on POSIX systems, %LOCALAPPDATA%\Melvo\recovery\ on Windows. Created (for
// the user only) when missing; none when it cannot be made.
std::optional<std::string> RecoveryDirectory();

// The same directory worked out from the two environment values (either may
// be null or empty), without touching the disk: the POSIX rule.
std::optional<std::string> PosixRecoveryDirectory(const char* xdgStateHome, const char* home);

// Removes a regular file; false when it is not there or cannot be removed.
bool RemoveFile(const std::string& path);

// Whether anything exists at `path`.
bool PathExists(const std::string& path);

}  // namespace melvo::platform
