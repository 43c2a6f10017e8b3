// Temporary files that must not outlive the process. A signal that ends the
// process removes every file remembered here (the handler is installed by
// InstallExitSignalHandlers, console.hpp). The names live in fixed buffers,
// so the handler neither allocates nor locks.
#pragma once

#include <cstddef>

namespace melvo::platform {

inline constexpr std::size_t kMaxRememberedTemporaryFiles = 4;
inline constexpr std::size_t kMaxTemporaryFileNameLength = 4095;

// Remembers `path` until ForgetTemporaryFile. Returns the slot to forget, or
// -1 when every slot is taken or the name is too long: such a file is then
// not removed by a signal. Callers block the exit signals around creating
// the file and remembering it, so no signal falls between the two.
int RememberTemporaryFile(const char* path);
void ForgetTemporaryFile(int slot);

// Removes every remembered file. Safe to call from a signal handler.
void RemoveTemporaryFilesOnSignal();

}  // namespace melvo::platform
