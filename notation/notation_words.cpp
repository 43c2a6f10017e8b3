// The notation's words: instrument and staff note names, and quoted texts.
#include <array>
#include <charconv>

#include "notation/song_notation.hpp"

namespace melvo::notation {
namespace {

// The default bank's instruments, by instrument number.
constexpr std::array<std::string_view, kInstrumentCount> kInstrumentNames = {
    "piano", "guitar",  "organ",   "flute", "clarinet", "trumpet", "glockenspiel", "marimba",
    "pulse", "strings", "timpani", "snare", "epiano",   "choir",   "hihat"};

// The staff from its lowest line up; pitch byte 1 is B3.
constexpr std::array<std::string_view, 13> kStaffNotes = {"B3", "C4", "D4", "E4", "F4", "G4", "A4",
                                                          "B4", "C5", "D5", "E5", "F5", "G5"};

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool IsPrintableAscii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

std::optional<std::uint8_t> InstrumentNumber(std::string_view word) {
    for (std::size_t i = 0; i < kInstrumentNames.size(); ++i) {
        if (word == kInstrumentNames[i]) {
            return static_cast<std::uint8_t>(i);
        }
    }
    int number = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (!word.empty() && error == std::errc() && end == word.data() + word.size() && number >= 0 &&
        number < kInstrumentCount) {
        return static_cast<std::uint8_t>(number);
    }
    return std::nullopt;
}

std::string_view InstrumentName(std::uint8_t instrument) {
    return instrument < kInstrumentNames.size() ? kInstrumentNames[instrument] : std::string_view{};
}

std::optional<std::uint8_t> StaffPitch(std::string_view word) {
    for (std::size_t i = 0; i < kStaffNotes.size(); ++i) {
        if (word == kStaffNotes[i]) {
            return static_cast<std::uint8_t>(i + 1);
        }
    }
    return std::nullopt;
}

std::string_view StaffNoteName(std::uint8_t pitch) {
    return pitch >= 1 && pitch <= kStaffNotes.size() ? kStaffNotes[pitch - 1u] : std::string_view{};
}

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
