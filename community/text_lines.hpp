// Small text helpers the text formats share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace melvo::community {

// The lines of a text, ended by CR LF, LF or CR; a final line end adds no line.
std::vector<std::string_view> SplitLines(std::string_view text);

// `text` without blanks and tabs at either end.
std::string_view Trim(std::string_view text);

// The file name without its directory and without its last extension.
std::string SongNameOf(std::string_view path);

// A whole decimal number of at most nine digits, nothing else.
std::optional<int> ParseSmallNumber(std::string_view text);

}  // namespace melvo::community
