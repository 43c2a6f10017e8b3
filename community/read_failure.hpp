// What a community-format reader returns for a file of its format whose
// content is broken: where (a line or byte position) and why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "community/score.hpp"

namespace melvo::community {

struct ReadFailure {
    // Text formats count lines, binary ones bytes; a JSON song, whose parser
    // keeps no positions once it has read the file, counts its columns.
    enum class Unit { Line, Byte, Column };
    Unit unit = Unit::Byte;
    std::size_t position = 0;  // lines from 1, bytes and columns from 0
    std::string reason;        // lower case, no full stop

    // "line 3: reason", "byte 17: reason" or "column 5: reason".
    std::string Describe() const {
        static constexpr const char* kUnitNames[] = {"line ", "byte ", "column "};
        return kUnitNames[static_cast<int>(unit)] + std::to_string(position) + ": " + reason;
    }
};

using ScoreRead = std::variant<Score, ReadFailure>;

// The line (from 1) that holds byte `offset` of `text`.
inline std::size_t LineOfOffset(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        line += text[i] == '\n' ? 1U : 0U;
    }
    return line;
}

}  // namespace melvo::community
