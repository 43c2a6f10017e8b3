// Text in the encodings that Japanese song files were saved in, as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace melvo::platform {

// Shift-JIS (Windows code page 932) as UTF-8; nothing when the text is not
// valid Shift-JIS or the system cannot convert it.
std::optional<std::string> ShiftJisToUtf8(std::string_view text);

}  // namespace melvo::platform
