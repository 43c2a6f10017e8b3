/*
 * Converts between 32-byte name fields and strings, and prepares text for showing on a terminal.
 */
#include "formats/text_field.hpp"

#include <algorithm>

namespace melvo {

std::string FieldText(const TextField& field) {
    // With no zero byte, all 32 bytes make up the text.
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

TextField MakeTextField(std::string_view text, std::size_t maxLength) {
    TextField field{};
    // A 40-byte text keeps its first 32, with no terminator; maxLength 0 gives an all-zero field.
    const std::size_t length = std::min({text.size(), maxLength, kTextFieldSize});
    for (std::size_t i = 0; i < length; ++i) {
        field[i] = static_cast<std::uint8_t>(text[i]);
    }
    return field;
}

std::string ForDisplay(std::string_view text, bool toTerminal) {
    std::string shown(text);
    if (toTerminal) {
        for (char& c : shown) {
            const auto byte = static_cast<unsigned char>(c);
            // Bytes from 0x80 up pass through unchanged.
            if (byte < 0x20 || byte == 0x7F) {
                c = '?';
            }
        }
    }
    return shown;
}

}  // namespace melvo
