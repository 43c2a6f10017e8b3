/*
 * Turns the text of import options into either a value or the line shown to the user.
 * ReadNumberOption finds the option's range by name, ParseWholeNumber checks the text against it,
 * and RangeError words any refusal.
 */
#include "formats/option_values.hpp"

#include <algorithm>
#include <charconv>

namespace melvo {

std::optional<long> ParseWholeNumber(std::string_view text, long low, long high) {
    // from_chars takes no leading '+', so a single one is stripped; "+-5" keeps its '+' and fails
    // rather than reading as -5, and a lone "+" is not stripped and fails too.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // stop != end refuses trailing text such as "12x"; a number beyond long gives
    // result_out_of_range and is refused as well.
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::string RangeError(std::string_view name, long low, long high) {
    return "--" + std::string(name) + " takes a whole number from " + std::to_string(low) + " to " +
           std::to_string(high);
}

std::variant<long, std::string> ReadNumberOption(std::string_view name, std::string_view value,
                                                 std::span<const NumberRange> ranges) {
    // With duplicate names, the first entry wins.
    const auto range =
        std::find_if(ranges.begin(), ranges.end(), [&](const NumberRange& entry) { return entry.name == name; });
    if (range == ranges.end()) {
        return "unknown option --" + std::string(name);
    }
    if (const auto number = ParseWholeNumber(value, range->low, range->high)) {
        return *number;
    }
    return RangeError(name, range->low, range->high);
}

std::variant<bool, std::string> ReadDropSharps(std::string_view value) {
    // Only these exact lowercase words are taken.
    if (value != "drop" && value != "down") {
        return "--sharps takes \"down\" or \"drop\", not \"" + std::string(value) + "\"";
    }
    return value == "drop";
}

}  // namespace melvo
