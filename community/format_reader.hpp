// What every community format reader is: a content test, the extensions its
// files carry, and a pure function from the input's bytes to scores. The
// table of readers (format_table.cpp) is where a format is added: one row.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "community/read_failure.hpp"
#include "community/score.hpp"

namespace melvo::community {

struct InputFile {
    std::string name;                 // the path as given, or the argument text when it names no file
    std::vector<std::uint8_t> bytes;  // the file's content, or the argument text
    bool isArgument = false;          // the input is the argument text itself (a score link)
};

// A file beside the first input, by its name relative to that input's
// directory; nothing when there is no such readable file.
using LoadSibling = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& name)>;

// One score per song: an arrangement gives several, in playing order.
using ReadResult = std::variant<std::vector<Score>, ReadFailure>;

struct FormatReader {
    std::string_view name;                       // "Super Mario Paint song", for messages and help
    std::array<std::string_view, 3> extensions;  // lower case, without the dot; unused ones empty
    bool (*recognises)(const InputFile& input, const LoadSibling& load);
    ReadResult (*read)(std::span<const InputFile> inputs, const LoadSibling& load);
};

// ".MID" -> "mid"; empty when the name has no extension.
std::string LowerExtension(std::string_view name);

// Every reader, the most specific content test first.
std::span<const FormatReader> FormatReaders();

// The reader whose content test accepts the input; else the first whose
// extension the input's name ends in; else none.
const FormatReader* DetectFormat(const InputFile& input, const LoadSibling& load);

// Every input parsed on its own, in order, one score each; the first failure
// lies within its file when there are several. `parse` takes an InputFile
// and gives ScoreRead.
template <typename Parse>
ReadResult ReadEachInput(std::span<const InputFile> inputs, Parse parse) {
    std::vector<Score> scores;
    for (const InputFile& input : inputs) {
        auto parsed = parse(input);
        if (auto* failure = std::get_if<ReadFailure>(&parsed)) {
            return inputs.size() > 1 ? Within({input.name}, std::move(*failure)) : std::move(*failure);
        }
        scores.push_back(std::move(std::get<Score>(parsed)));
    }
    return scores;
}

// The text of a file's bytes, for the text readers.
inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace melvo::community
