/*
 * Applies one `melvo import` option at a time by its name without dashes, using the same value
 * rules as the command-line reader. grid and voices go to the local parsers, sharps goes through
 * ReadDropSharps, and title and author are stored as text. Any other name goes to ReadNumberOption
 * with the range table below, and its error text is returned unchanged. A grid fraction also
 * clears gridTicks, and voices replaces the whole list.
 */
#include "midi/import_options.hpp"

#include <array>

#include "formats/option_values.hpp"
#include "midi/general_midi.hpp"

namespace melvo::midi {
namespace {

// Ranges for the numeric options, keyed by name without dashes. Each upper bound keeps the later
// cast in range: --instrument fits the instrument bytes and --tempo fits a uint8.
constexpr std::array<NumberRange, 4> kNumberOptions = {{
    {"start-bar", 1, kMaxStartBar},
    {"transpose", -127, 127},
    {"instrument", 0, kInstrumentCount - 1},
    {"tempo", 0, 255},
}};

// "1/4", "1/8", "1/16", or a number of ticks.
std::optional<std::string> ApplyGrid(std::string_view value, ImportSettings& settings) {
    for (const int noteValue : {4, 8, 16}) {
        if (value == "1/" + std::to_string(noteValue)) {
            settings.gridNoteValue = noteValue;
            settings.gridTicks.reset();
            return std::nullopt;
        }
    }
    // A value that is not one of the three fractions must be a tick count from 1 to 0xFFFFFF. Once
    // set, gridTicks overrides gridNoteValue.
    if (const auto ticks = ParseWholeNumber(value, 1, 0xFFFFFF)) {
        settings.gridTicks = static_cast<std::uint32_t>(*ticks);
        return std::nullopt;
    }
    return "--grid takes 1/4, 1/8, 1/16 or a number of ticks, not \"" + std::string(value) + "\"";
}

// A comma-separated list of tN (track N, from 1) and cN (channel 1..16).
std::optional<std::string> ApplyVoices(std::string_view value, ImportSettings& settings) {
    settings.voices.clear();
    std::size_t from = 0;
    // Trace of "t2,c10": this gives the items "t2" and "c10", then from reaches 7 and the loop
    // ends. Because of the `<=`, a trailing comma or an empty value produces an empty item, which
    // is an error.
    while (from <= value.size()) {
        const std::size_t comma = std::min(value.find(',', from), value.size());
        const std::string_view item = value.substr(from, comma - from);
        const bool channel = !item.empty() && item.front() == 'c';
        const bool track = !item.empty() && item.front() == 't';
        const auto number = item.empty() ? std::nullopt : ParseWholeNumber(item.substr(1), 1, channel ? 16 : 65535);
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
        // The result holds either the flag or an error line.
        const auto drop = ReadDropSharps(value);
        if (const auto* error = std::get_if<std::string>(&drop)) {
            return *error;
        }
        settings.dropSharps = std::get<bool>(drop);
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
    const auto number = ReadNumberOption(name, value, kNumberOptions);
    if (const auto* error = std::get_if<std::string>(&number)) {
        return *error;
    }
    // Adding a range to kNumberOptions also needs its own branch here, or its value would fall
    // through to the final else and be stored as the tempo.
    const long whole = std::get<long>(number);
    if (name == "start-bar") {
        settings.startBar = static_cast<std::uint32_t>(whole);
    } else if (name == "transpose") {
        settings.transpose = static_cast<int>(whole);
    } else if (name == "instrument") {
        settings.instrument = static_cast<std::uint8_t>(whole);
    } else {
        settings.tempo = static_cast<std::uint8_t>(whole);
    }
    return std::nullopt;
}

}  // namespace melvo::midi
