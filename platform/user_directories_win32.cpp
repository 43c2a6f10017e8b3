// Windows half of the user directories.
#include <windows.h>

#include <cstdlib>

#include "platform/user_directories.hpp"

namespace melvo::platform {
namespace {

// Makes every missing directory of `path` (which ends in '\').
bool MakeDirectories(const std::string& path) {
    for (std::size_t end = path.find('\\', 3); end != std::string::npos; end = path.find('\\', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::optional<std::string> RecoveryDirectory() {
    const char* localAppData = std::getenv("LOCALAPPDATA");
    if (localAppData == nullptr || localAppData[0] == '\0') {
        return std::nullopt;
    }
    std::string directory = std::string(localAppData) + "\\Melvo\\recovery\\";
    if (!MakeDirectories(directory)) {
        return std::nullopt;
    }
    return directory;
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace melvo::platform
