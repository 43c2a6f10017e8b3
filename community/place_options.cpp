#include "community/place_options.hpp"

#include <charconv>

namespace melvo::community {
namespace {

constexpr long kMaxPart = 100000;
constexpr long kMaxTranspose = 64;  // staff steps: nine octaves, beyond any staff

std::optional<long> ParseInteger(std::string_view text, long low, long high) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::string> ApplyPlaceOption(std::string_view name, std::string_view value, PlaceOptions& options) {
    if (name == "sharps") {
        if (value != "drop" && value != "down") {
            return "--sharps takes \"down\" or \"drop\", not \"" + std::string(value) + "\"";
        }
        options.dropSharps = value == "drop";
        return std::nullopt;
    }
    if (name == "title") {
        options.title = std::string(value);
        return std::nullopt;
    }
    if (name == "author") {
        options.author = std::string(value);
        return std::nullopt;
    }
    struct NumberOption {
        std::string_view name;
        long low;
        long high;
    };
    static constexpr std::array<NumberOption, 4> kNumberOptions = {{
        {"start-bar", 1, kMaxStartBar},
        {"part", 1, kMaxPart},
        {"transpose", -kMaxTranspose, kMaxTranspose},
        {"tempo", 0, 255},
    }};
    for (const auto& option : kNumberOptions) {
        if (name != option.name) {
            continue;
        }
        const auto number = ParseInteger(value, option.low, option.high);
        if (!number) {
            return "--" + std::string(name) + " takes a whole number from " + std::to_string(option.low) + " to " +
                   std::to_string(option.high);
        }
        const int whole = static_cast<int>(*number);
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
    return "unknown option --" + std::string(name);
}

}  // namespace melvo::community
