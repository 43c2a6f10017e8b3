// UTF-8, the programs' own text, and UTF-16, Windows' text for names and the
// console. Pure, so it is checked on every system.
//
// A Windows name may hold a lone surrogate. It becomes the three bytes UTF-8
// would give that code point if it were allowed (WTF-8), and turns back into
// the same unit, so every name the system gives can be opened again. Bytes
// that are not UTF-8 become U+FFFD, one for each maximal invalid part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace melvo::platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedCodePoint {
    char32_t codePoint;
    std::size_t length;  // bytes taken from the text, at least one
};

// The code point that starts at text[at] (at < text.size()).
DecodedCodePoint DecodeUtf8At(std::string_view text, std::size_t at);

// Appends `codePoint` as UTF-8 (a surrogate as its three bytes).
void AppendUtf8(std::string& out, char32_t codePoint);

// Converts into `out`, which must have room for text.size() units (UTF-16
// never needs more units than UTF-8 has bytes); returns the units written.
// Allocates nothing, so a signal or console handler may use it.
template <typename Unit>
std::size_t Utf8ToUtf16Units(std::string_view text, Unit* out) {
    static_assert(sizeof(Unit) == 2, "UTF-16 units");
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size();) {
        const DecodedCodePoint decoded = DecodeUtf8At(text, at);
        at += decoded.length;
        if (decoded.codePoint >= 0x10000) {
            const char32_t offset = decoded.codePoint - 0x10000;
            out[written++] = static_cast<Unit>(0xD800 + (offset >> 10));
            out[written++] = static_cast<Unit>(0xDC00 + (offset & 0x3FF));
        } else {
            out[written++] = static_cast<Unit>(decoded.codePoint);
        }
    }
    return written;
}

template <typename Unit>
std::basic_string<Unit> Utf8ToUtf16(std::string_view text) {
    std::basic_string<Unit> out(text.size(), Unit{0});
    out.resize(Utf8ToUtf16Units(text, out.data()));
    return out;
}

template <typename Unit>
std::string Utf16ToUtf8(std::basic_string_view<Unit> text) {
    static_assert(sizeof(Unit) == 2, "UTF-16 units");
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(text[at]));
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && at + 1 < text.size()) {
            const auto next = static_cast<char32_t>(static_cast<std::uint16_t>(text[at + 1]));
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++at;
                continue;
            }
        }
        AppendUtf8(out, unit);
    }
    return out;
}

// The length of the longest start of `text`, at most `limit` bytes, that
// does not cut a UTF-8 sequence in two (text cut into pieces for a buffer).
std::size_t WholeUtf8Prefix(std::string_view text, std::size_t limit);

}  // namespace melvo::platform
