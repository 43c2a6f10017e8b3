// Windows only: UTF-8 paths and text to the wide (UTF-16) system calls and
// back. Internal to the platform layer.
#pragma once

#include <string>
#include <string_view>

#include "platform/unicode_text.hpp"

namespace melvo::platform {

inline std::wstring Wide(std::string_view utf8) { return Utf8ToUtf16<wchar_t>(utf8); }

inline std::string Utf8(std::wstring_view wide) { return Utf16ToUtf8<wchar_t>(wide); }

// The system's own text for an error code (GetLastError), in UTF-8, without
// its line end and final period.
std::string SystemReason(unsigned long error);

}  // namespace melvo::platform
