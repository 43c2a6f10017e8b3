/*
 * Applies one name=value option to PlaceOptions, returning the error text, or nullopt on success.
 * "sharps", "title" and "author" are handled directly; any other name goes through
 * ReadNumberOption against the ranges below.
 */
#include "community/place_options.hpp"

#include <array>

#include "formats/option_values.hpp"

namespace melvo::community {
namespace {

constexpr long kMaxPart = 100000;
constexpr long kMaxTranspose = 64;  // staff steps: nine octaves, beyond any staff

// Each range bounds its option before the value is stored; tempo's 0..255 fits its std::uint8_t.
constexpr std::array<NumberRange, 4> kNumberOptions = {{
    {"start-bar", 1, kMaxStartBar},
    {"part", 1, kMaxPart},
    {"transpose", -kMaxTranspose, kMaxTranspose},
    {"tempo", 0, 255},
}};

}  // namespace

std::optional<std::string> ApplyPlaceOption(std::string_view name, std::string_view value, PlaceOptions& options) {
    if (name == "sharps") {
        const auto drop = ReadDropSharps(value);
        if (const auto* error = std::get_if<std::string>(&drop)) {
            return *error;
        }
        options.dropSharps = std::get<bool>(drop);
        return std::nullopt;
    }
    // Title and author are taken as given, with no check.
    if (name == "title" || name == "author") {
        (name == "title" ? options.title : options.author) = std::string(value);
        return std::nullopt;
    }
    const auto number = ReadNumberOption(name, value, kNumberOptions);
    if (const auto* error = std::get_if<std::string>(&number)) {
        return *error;
    }
    // Every range fits in an int, so the cast keeps the checked value.
    const int whole = static_cast<int>(std::get<long>(number));
    if (name == "start-bar") {
        options.startBar = whole;
    } else if (name == "part") {
        options.part = whole;
    } else if (name == "transpose") {
        options.transpose = whole;
    } else {
        options.tempo = static_cast<std::uint8_t>(whole);
    }
    return std::nullopt;
}

}  // namespace melvo::community
