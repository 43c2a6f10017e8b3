// POSIX half of the user directories.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/user_directories.hpp"

namespace melvo::platform {
namespace {

// Makes every missing directory of `path` (which ends in '/'), private to the user.
bool MakeDirectories(const std::string& path) {
    // The search starts at index 1 so the leading '/' yields no empty part. "/home/a/.local/"
    // makes "/home", "/home/a" and "/home/a/.local" in turn. EEXIST is accepted, so existing
    // directories keep their modes.
    for (std::size_t end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // EEXIST also comes from a plain file with that name, so this final check confirms a
    // directory.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<std::string> RecoveryDirectory() {
    std::optional<std::string> directory = PosixRecoveryDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (!directory || !MakeDirectories(*directory)) {
        return std::nullopt;
    }
    return directory;
}

// lstat does not follow a symbolic link, so a link or any other non-regular entry is left alone
// and false is returned.
bool RemoveFile(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && unlink(path.c_str()) == 0;
}

// lstat counts a link whose target is gone as existing.
bool PathExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace melvo::platform
