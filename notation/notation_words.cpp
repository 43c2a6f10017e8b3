// The notation's words: instruments by name or number, and quoted texts.
#include <charconv>

#include "notation/song_notation.hpp"

namespace melvo::notation {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool IsPrintableAscii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

// A default-bank name wins. Otherwise the whole word must be a decimal from 0 to 14, so "03" gives
// 3, while "+3", "3x" and the empty word give nullopt.
std::optional<std::uint8_t> InstrumentNumber(std::string_view word) {
    if (const auto named = InstrumentOfName(word)) {
        return named;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (!word.empty() && error == std::errc() && end == word.data() + word.size() && IsInstrument(number)) {
        return static_cast<std::uint8_t>(number);
    }
    return std::nullopt;
}

// Wraps the bytes in double quotes. It escapes '"' and '\' with a backslash, and writes any byte
// outside printable ASCII as \x with two uppercase hex digits, so a newline becomes \x0A.
// LineReader::Quoted reads this form back.
std::string QuotedText(std::string_view bytes) {
    std::string quoted = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (IsPrintableAscii(byte)) {
            quoted += c;
        } else {
            quoted += "\\x";
            quoted += kHexDigits[byte >> 4];
            quoted += kHexDigits[byte & 0x0F];
        }
    }
    quoted += '"';
    return quoted;
}

}  // namespace melvo::notation
