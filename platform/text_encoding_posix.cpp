#include <iconv.h>

#include <cerrno>
#include <vector>

#include "platform/text_encoding.hpp"

namespace melvo::platform {
namespace {

// iconv_open's documented failure value.
bool IsFailure(iconv_t converter) {
    return converter == reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

std::optional<std::string> ShiftJisToUtf8(std::string_view text) {
    // CP932 is Windows' Shift-JIS, which the Japanese programs wrote.
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (IsFailure(converter)) {
        converter = iconv_open("UTF-8", "SHIFT_JIS");
        if (IsFailure(converter)) {
            return std::nullopt;
        }
    }
    std::string input(text);
    std::vector<char> output(text.size() * 3 + 4);  // a Shift-JIS byte becomes at most 3 UTF-8 bytes
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    return std::string(output.data(), output.size() - outLeft);
}

}  // namespace melvo::platform
