// std::filesystem paths from and to UTF-8. A path built from a plain string
// takes it in the system's narrow encoding, which on Windows is the local
// code page; built from char8_t it is read as UTF-8 everywhere.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace melvo::platform {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace melvo::platform
