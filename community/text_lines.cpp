/*
 * Splits text into lines, trims blanks, takes a song name from a path and reads small unsigned
 * numbers, all without copying the text except for the name.
 */
#include "community/text_lines.hpp"

namespace melvo::community {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    // Empty text gives no lines, and a final line end starts no extra line.
    while (from < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        // CR LF is consumed as a single line end, so "a\r\n\r\nb" gives "a", "" and "b".
        from = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string SongNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A name whose only dot is at the start, such as ".txt", is kept whole; "songs/Tune.v2.txt"
    // gives "Tune.v2".
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

std::optional<int> ParseSmallNumber(std::string_view text) {
    // At most nine digits keeps the value below 10^9, which fits in an int; signs and blanks are
    // refused.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace melvo::community
