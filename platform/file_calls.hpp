// The system calls behind files.cpp and temporary_files.cpp: each system's
// half (files_posix.cpp, files_win32.cpp) defines these and nothing more.
// Paths are UTF-8 on every system. Internal to the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/files.hpp"

namespace melvo::platform::file_calls {

// A descriptor for the regular file at `path`, or -1 with the system's
// reason in `whyNot`. Never waits for the other end of a pipe.
int OpenRegular(const std::string& path, FileMode mode, std::string& whyNot);
bool Close(int fd);
std::uint64_t SizeOf(int fd);
std::size_t ReadAt(int fd, std::uint64_t offset, std::span<std::uint8_t> out);
bool WriteAllAt(int fd, std::uint64_t offset, std::span<const std::uint8_t> data);
// Lengthens the file from `oldSize` to `size` with the space set aside.
bool Reserve(int fd, std::uint64_t oldSize, std::uint64_t size);
bool Resize(int fd, std::uint64_t size);
bool Sync(int fd);

// What happens before a file is written to: a POSIX system is told not to
// end the process when a write passes the file size limit.
void PrepareForWriting();
// The file a writer of `path` replaces: symbolic links followed, so the link
// stays. Nothing when it cannot be found (a loop of links).
std::optional<std::string> ReplacedFile(const std::string& path);

struct CreatedFile {
    int fd;
    std::string path;
};
// A new, empty file beside `target` (in its directory, so that a rename
// stays within one file system), with the permissions `target` has or a new
// file gets.
std::optional<CreatedFile> CreateTemporaryBeside(const std::string& target);
// Renames `from` over `to`, replacing it, and makes that survive a crash.
bool MoveOver(const std::string& from, const std::string& to);
bool Remove(const std::string& path);
// The same from a signal or console handler: allocates nothing, takes no lock.
void RemoveFromHandler(const char* path);
bool SameFile(const std::string& a, const std::string& b);

// While one lives, the signals that end the process wait, so that the list
// of temporary files is never behind the disk. Windows has no such signals:
// there it does nothing.
class ExitSignalsHeldOff {
public:
    ExitSignalsHeldOff();
    // The POSIX half gives the signal mask back here.
    ~ExitSignalsHeldOff();  // NOLINT(performance-trivially-destructible)
    ExitSignalsHeldOff(const ExitSignalsHeldOff&) = delete;
    ExitSignalsHeldOff& operator=(const ExitSignalsHeldOff&) = delete;

private:
    // Room for the signal mask to give back (a sigset_t on POSIX systems).
    alignas(8) unsigned char saved_[128] = {};
};

}  // namespace melvo::platform::file_calls
