// melvo info: what a song file or an instrument bank holds.
#pragma once

#include <string>
#include <variant>

namespace melvo::cli {

struct InfoError {
    std::string message;
};

// The report for one file, its kind told by its first four bytes. Texts
// from the file are shown quoted, control and non-ASCII bytes as \xHH.
std::variant<std::string, InfoError> DescribeFile(const std::string& path);

}  // namespace melvo::cli
