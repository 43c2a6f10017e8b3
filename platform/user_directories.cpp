// The pure part of the user directories.
#include "platform/user_directories.hpp"

namespace melvo::platform {

std::optional<std::string> PosixRecoveryDirectory(const char* xdgStateHome, const char* home) {
    // The XDG rule: the variable counts only when it holds an absolute path.
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/') {
        return std::string(xdgStateHome) + "/melvo/recovery/";
    }
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/state/melvo/recovery/";
    }
    return std::nullopt;
}

}  // namespace melvo::platform
