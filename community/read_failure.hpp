// Why a file of a community format cannot be read, and where: the one
// error every reader returns. It names no words for the place; the programs
// that print it do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "community/score.hpp"

namespace melvo::community {

// Text formats count lines, binary ones and links bytes; a JSON song, whose
// parser keeps no positions once it has read the file, counts its columns.
enum class ReadUnit { Whole, Line, Byte, Column };

// A place that holds the fault: an input among several, or the line of an
// arrangement and the song file it names.
struct ReadPlace {
    std::string file;  // empty: the file the place before it names
    ReadUnit unit = ReadUnit::Whole;
    std::size_t position = 0;
};

struct ReadFailure {
    ReadUnit unit = ReadUnit::Whole;
    std::size_t position = 0;            // lines from 1, bytes and columns from 0
    std::string reason;                  // lower case, no full stop
    std::vector<ReadPlace> within = {};  // outermost first
};

inline ReadFailure LineError(std::size_t line, std::string reason) { return {ReadUnit::Line, line, std::move(reason)}; }
inline ReadFailure ByteError(std::size_t offset, std::string reason) {
    return {ReadUnit::Byte, offset, std::move(reason)};
}
inline ReadFailure ColumnError(std::size_t column, std::string reason) {
    return {ReadUnit::Column, column, std::move(reason)};
}

// `failure` as it lies inside `place`.
ReadFailure Within(ReadPlace place, ReadFailure failure);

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
