// The variable-length numbers of Standard MIDI Files: seven bits per byte,
// most significant first, the top bit set on every byte but the last. At most
// four bytes, so at most 0x0FFFFFFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/byte_io.hpp"

namespace melvo::midi {

inline constexpr std::uint32_t kMaxVarLength = 0x0FFFFFFFu;
inline constexpr std::size_t kMaxVarLengthBytes = 4;

enum class VarLengthStatus { Ok, RunsPastEnd, TooLong };

struct VarLengthRead {
    VarLengthStatus status = VarLengthStatus::Ok;
    std::uint32_t value = 0;
    std::size_t next = 0;  // offset just after the number (Ok only)
};

// Reads the number at `offset`, never looking at or past `end`.
inline VarLengthRead ReadVarLength(Bytes bytes, std::size_t offset, std::size_t end) {
    VarLengthRead result;
    for (std::size_t i = 0; i < kMaxVarLengthBytes; ++i) {
        if (offset + i >= end || offset + i >= bytes.size()) {
            result.status = VarLengthStatus::RunsPastEnd;
            return result;
        }
        const std::uint8_t byte = bytes[offset + i];
        result.value = (result.value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0) {
            result.next = offset + i + 1;
            return result;
        }
    }
    result.status = VarLengthStatus::TooLong;
    return result;
}

// Appends `value`, which callers keep at or below kMaxVarLength.
inline void AppendVarLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::size_t count = 1;
    while (count < kMaxVarLengthBytes && (value >> (7 * count)) != 0) {
        ++count;
    }
    for (std::size_t i = count; i-- > 0;) {
        const auto group = static_cast<std::uint8_t>((value >> (7 * i)) & 0x7Fu);
        out.push_back(i == 0 ? group : static_cast<std::uint8_t>(group | 0x80u));
    }
}

}  // namespace melvo::midi
