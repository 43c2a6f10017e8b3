#include "platform/unicode_text.hpp"

namespace melvo::platform {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

struct LeadByte {
    std::size_t length;               // 0: not a lead byte
    char32_t bits;                    // the code point bits the lead byte holds
    unsigned char secondLow = 0x80;   // the second byte's range, which rules out
    unsigned char secondHigh = 0xBF;  // overlong forms and values past U+10FFFF
};

LeadByte LeadOf(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, byte & 0x1FU};
    }
    if (byte == 0xE0) {
        return {3, 0, 0xA0, 0xBF};
    }
    if (byte >= 0xE1 && byte <= 0xEF) {
        // ED A0..ED BF are the surrogates: kept, so that a Windows name with
        // a lone one comes back as it was.
        return {3, byte & 0x0FU};
    }
    if (byte == 0xF0) {
        return {4, 0, 0x90, 0xBF};
    }
    if (byte >= 0xF1 && byte <= 0xF3) {
        return {4, byte & 0x07U};
    }
    if (byte == 0xF4) {
        return {4, 4, 0x80, 0x8F};
    }
    return {0, 0};
}

}  // namespace

DecodedCodePoint DecodeUtf8At(std::string_view text, std::size_t at) {
    const auto first = static_cast<unsigned char>(text[at]);
    if (first < 0x80) {
        return {first, 1};
    }
    const LeadByte lead = LeadOf(first);
    if (lead.length == 0) {
        return {kReplacementCharacter, 1};
    }
    char32_t codePoint = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        if (at + i >= text.size()) {
            return {kReplacementCharacter, i};
        }
        const auto byte = static_cast<unsigned char>(text[at + i]);
        const bool fits = i == 1 ? byte >= lead.secondLow && byte <= lead.secondHigh : IsContinuation(byte);
        if (!fits) {
            return {kReplacementCharacter, i};  // the bytes so far are one invalid part
        }
        codePoint = (codePoint << 6) | (byte & 0x3FU);
    }
    return {codePoint, lead.length};
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint > 0x10FFFF) {
        codePoint = kReplacementCharacter;
    }
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::size_t WholeUtf8Prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text.size();
    }
    std::size_t cut = limit;
    // Back over at most three continuation bytes to the start of a sequence.
    for (int step = 0; step < 3 && cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut])); ++step) {
        --cut;
    }
    if (cut == 0 || IsContinuation(static_cast<unsigned char>(text[cut]))) {
        return limit;  // no sequence start near: the bytes are not UTF-8 anyway
    }
    return cut;
}

}  // namespace melvo::platform
