#include <windows.h>

#include <vector>

#include "platform/program_path.hpp"
#include "platform/wide_text.hpp"

namespace melvo::platform {

namespace {
// Windows paths stop at 32767 characters, even with the long-path prefix.
constexpr std::size_t kLongestPath = 32768;
}  // namespace

std::string ExecutablePath(const char* argv0) {
    std::vector<wchar_t> buffer(MAX_PATH);
    while (buffer.size() <= kLongestPath) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            break;
        }
        // A path that fills the buffer may have been cut short.
        if (n < buffer.size()) {
            return Utf8(std::wstring_view(buffer.data(), n));
        }
        buffer.resize(buffer.size() * 2);
    }
    return argv0 != nullptr ? std::string(argv0) : std::string();
}

// The system gives backslashes, but a path typed with '/' reaches here when
// the system cannot tell.
std::string ProgramDirectory(const char* argv0) { return DirectoryOfPath(ExecutablePath(argv0), "\\/"); }

}  // namespace melvo::platform
