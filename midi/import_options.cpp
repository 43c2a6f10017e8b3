#include "midi/import_options.hpp"

#include <charconv>

#include "midi/general_midi.hpp"

namespace melvo::midi {
namespace {

// A whole number, "+" allowed in front, within low..high.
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

std::string RangeError(std::string_view option, long low, long high) {
    return std::string(option) + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

// "1/4", "1/8", "1/16", or a number of ticks.
std::optional<std::string> ApplyGrid(std::string_view value, ImportSettings& settings) {
    for (const int noteValue : {4, 8, 16}) {
        if (value == "1/" + std::to_string(noteValue)) {
            settings.gridNoteValue = noteValue;
            settings.gridTicks.reset();
            return std::nullopt;
        }
    }
    if (const auto ticks = ParseInteger(value, 1, 0xFFFFFF)) {
        settings.gridTicks = static_cast<std::uint32_t>(*ticks);
        return std::nullopt;
    }
    return "--grid takes 1/4, 1/8, 1/16 or a number of ticks, not \"" + std::string(value) + "\"";
}

// A comma-separated list of tN (track N, from 1) and cN (channel 1..16).
std::optional<std::string> ApplyVoices(std::string_view value, ImportSettings& settings) {
    settings.voices.clear();
    std::size_t from = 0;
    while (from <= value.size()) {
        const std::size_t comma = std::min(value.find(',', from), value.size());
        const std::string_view item = value.substr(from, comma - from);
        const bool channel = !item.empty() && item.front() == 'c';
        const bool track = !item.empty() && item.front() == 't';
        const auto number = item.empty() ? std::nullopt : ParseInteger(item.substr(1), 1, channel ? 16 : 65535);
        if ((!channel && !track) || !number) {
            return "--voices takes tracks and channels such as t2,c10 (tracks from 1, channels 1 to 16), not \"" +
                   std::string(item) + "\"";
        }
        settings.voices.push_back(
            {channel ? VoiceSource::Kind::Channel : VoiceSource::Kind::Track, static_cast<int>(*number)});
        from = comma + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ApplyImportOption(std::string_view name, std::string_view value, ImportSettings& settings) {
    if (name == "grid") {
        return ApplyGrid(value, settings);
    }
    if (name == "voices") {
        return ApplyVoices(value, settings);
    }
    if (name == "sharps") {
        if (value != "drop" && value != "down") {
            return "--sharps takes \"down\" or \"drop\", not \"" + std::string(value) + "\"";
        }
        settings.dropSharps = value == "drop";
        return std::nullopt;
    }
    if (name == "title") {
        settings.title = std::string(value);
        return std::nullopt;
    }
    if (name == "author") {
        settings.author = std::string(value);
        return std::nullopt;
    }
    struct NumberOption {
        std::string_view name;
        long low;
        long high;
    };
    static constexpr std::array<NumberOption, 4> kNumberOptions = {{
        {"start-bar", 1, kMaxStartBar},
        {"transpose", -127, 127},
        {"instrument", 0, kInstrumentCount - 1},
        {"tempo", 0, 255},
    }};
    for (const auto& option : kNumberOptions) {
        if (name != option.name) {
            continue;
        }
        const auto number = ParseInteger(value, option.low, option.high);
        if (!number) {
            return RangeError("--" + std::string(name), option.low, option.high);
        }
        if (name == "start-bar") {
            settings.startBar = static_cast<std::uint32_t>(*number);
        } else if (name == "transpose") {
            settings.transpose = static_cast<int>(*number);
        } else if (name == "instrument") {
            settings.instrument = static_cast<std::uint8_t>(*number);
        } else {
            settings.tempo = static_cast<std::uint8_t>(*number);
        }
        return std::nullopt;
    }
    return "unknown option --" + std::string(name);
}

}  // namespace melvo::midi
