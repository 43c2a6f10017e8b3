/*
 * Converts Shift-JIS bytes to UTF-8 in two steps, first to UTF-16 and then to UTF-8, using the
 * Windows conversion calls. Each call runs twice: once to measure the output and once to write it.
 * Because MB_ERR_INVALID_CHARS is set, invalid input makes the first measurement fail, and the
 * function then returns nullopt.
 */
#include <windows.h>

#include <climits>

#include "platform/text_encoding.hpp"

namespace melvo::platform {

namespace {
constexpr UINT kShiftJisCodePage = 932;
}  // namespace

std::optional<std::string> ShiftJisToUtf8(std::string_view text) {
    // A zero length would make the measuring call return 0, which is read below as failure, so
    // empty text is answered here.
    if (text.empty()) {
        return std::string();
    }
    // Lengths pass as int. Each input byte gives at most one UTF-16 unit and each unit at most
    // three UTF-8 bytes, so INT_MAX/4 input bytes keep every length below INT_MAX.
    if (text.size() > static_cast<std::size_t>(INT_MAX / 4)) {
        return std::nullopt;
    }
    const int inLength = static_cast<int>(text.size());
    const int wideLength =
        MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS, text.data(), inLength, nullptr, 0);
    if (wideLength <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    // These writing calls reuse the sizes just measured.
    MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS, text.data(), inLength, wide.data(), wideLength);
    const int utf8Length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (utf8Length <= 0) {
        return std::nullopt;
    }
    std::string utf8(static_cast<std::size_t>(utf8Length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), utf8Length, nullptr, nullptr);
    return utf8;
}

}  // namespace melvo::platform
