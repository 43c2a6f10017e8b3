// Windows half of the user directories.
#include <windows.h>

#include <cstdlib>

#include "platform/user_directories.hpp"
#include "platform/wide_text.hpp"

namespace melvo::platform {
namespace {

// Makes every missing directory of `path` (which ends in '\').
bool MakeDirectories(const std::string& path) {
    for (std::size_t end = path.find('\\', 3); end != std::string::npos; end = path.find('\\', end + 1)) {
        const std::wstring part = Wide(std::string_view(path).substr(0, end));
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::optional<std::string> RecoveryDirectory() {
    // The wide environment: a user name in any script stays whole.
    const wchar_t* localAppData = _wgetenv(L"LOCALAPPDATA");
    if (localAppData == nullptr || localAppData[0] == L'\0') {
        return std::nullopt;
    }
    std::string directory = Utf8(localAppData) + "\\Melvo\\recovery\\";
    if (!MakeDirectories(directory)) {
        return std::nullopt;
    }
    return directory;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != 0; }

bool PathExists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace melvo::platform
