// Reading the values of the import options that the MIDI conversion and
// the community placement share: one range check for every whole number,
// one reading of --sharps, each with the line the user is shown.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace melvo {

// A whole-number option and the values it takes.
struct NumberRange {
    std::string_view name;  // without the dashes
    long low;
    long high;
};

// `text` as a whole number ("+" allowed in front) within low..high, or none.
std::optional<long> ParseWholeNumber(std::string_view text, long low, long high);

// "--NAME takes a whole number from LOW to HIGH".
std::string RangeError(std::string_view name, long low, long high);

// For an option named in `ranges`: its number, or the line saying what it
// takes; "unknown option --NAME" when `name` is not among them.
std::variant<long, std::string> ReadNumberOption(std::string_view name, std::string_view value,
                                                 std::span<const NumberRange> ranges);

// --sharps: true for "drop", false for "down", else the line saying so.
std::variant<bool, std::string> ReadDropSharps(std::string_view value);

}  // namespace melvo
