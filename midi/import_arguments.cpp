/*
 * Turns the arguments after the subcommand into ImportArguments without opening any file. An
 * argument beginning with "--" is an option, and its value follows "=" or is the next argument.
 * Every other argument is a file name, and exactly two are required, input first. Options are
 * applied in order to one ImportSettings through ApplyOption, which hands them to ApplyGrid,
 * ApplyVoices, a text field or a table of numeric ranges. The first bad value or unknown option
 * stops parsing and becomes the returned error text.
 */
#include "midi/import_arguments.hpp"

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "midi/general_midi.hpp"

namespace melvo::midi {
namespace {

constexpr std::uint32_t kMaxStartBar = 100000;

// Accepts only a decimal number that fills all of `text` and lies in [low, high]. An empty text,
// "12x", " 12", or a value too large for long gives nullopt. from_chars takes a leading '-' but
// rejects a leading '+', so --transpose=-3 parses while --transpose=+3 is an error.
std::optional<long> ParseInteger(std::string_view text, long low, long high) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Builds the error line, for example "--tempo takes a whole number from 0 to 255".
std::string RangeError(std::string_view option, long low, long high) {
    return std::string(option) + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

// "1/4", "1/8", "1/16", or a number of ticks.
std::optional<std::string> ApplyGrid(std::string_view value, ImportSettings& settings) {
    // The fractions are matched as exact text. "1/8" sets gridNoteValue to 8 and clears gridTicks,
    // so whichever --grid comes last wins. Any other value must be a tick count from 1 to
    // 0xFFFFFF, and once set that count overrides gridNoteValue.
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
    // The list is cleared first, so a repeated --voices replaces the earlier list instead of
    // extending it.
    settings.voices.clear();
    std::size_t from = 0;
    // The `<=` lets a trailing empty item be read, so "t2," and an empty value both fail on the
    // empty item. Trace of "t2,c10": the first comma is at 2, giving item "t2" and from = 3. The
    // next find returns npos, clamped to 6, giving item "c10". Then from becomes 7 and the loop
    // ends.
    while (from <= value.size()) {
        const std::size_t comma = std::min(value.find(',', from), value.size());
        const std::string_view item = value.substr(from, comma - from);
        const bool channel = !item.empty() && item.front() == 'c';
        const bool track = !item.empty() && item.front() == 't';
        // The letter is stripped before parsing. Channels take 1..16 and tracks take 1..65535.
        // Repeated entries are kept as given.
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

// Sets one option from its value; an error text when the value is wrong.
std::optional<std::string> ApplyOption(std::string_view name, std::string_view value, ImportSettings& settings) {
    if (name == "--grid") {
        return ApplyGrid(value, settings);
    }
    if (name == "--voices") {
        return ApplyVoices(value, settings);
    }
    if (name == "--sharps") {
        if (value != "drop" && value != "down") {
            return "--sharps takes \"down\" or \"drop\", not \"" + std::string(value) + "\"";
        }
        // Only "drop" sets the flag. "down" clears it, so black keys are lowered instead of
        // dropped.
        settings.dropSharps = value == "drop";
        return std::nullopt;
    }
    if (name == "--title") {
        settings.title = std::string(value);
        return std::nullopt;
    }
    if (name == "--author") {
        settings.author = std::string(value);
        return std::nullopt;
    }
    // Each numeric option is checked against its range before the branch below stores it, so every
    // narrowing cast fits: --instrument stays within the instrument bytes and --tempo within
    // 0..255.
    struct NumberOption {
        std::string_view name;
        long low;
        long high;
    };
    static constexpr std::array<NumberOption, 4> kNumberOptions = {{
        {"--start-bar", 1, kMaxStartBar},
        {"--transpose", -127, 127},
        {"--instrument", 0, kInstrumentCount - 1},
        {"--tempo", 0, 255},
    }};
    for (const auto& option : kNumberOptions) {
        if (name != option.name) {
            continue;
        }
        const auto number = ParseInteger(value, option.low, option.high);
        if (!number) {
            return RangeError(name, option.low, option.high);
        }
        // The name already matched one of the four table entries, so the final else is --tempo.
        if (name == "--start-bar") {
            settings.startBar = static_cast<std::uint32_t>(*number);
        } else if (name == "--transpose") {
            settings.transpose = static_cast<int>(*number);
        } else if (name == "--instrument") {
            settings.instrument = static_cast<std::uint8_t>(*number);
        } else {
            settings.tempo = static_cast<std::uint8_t>(*number);
        }
        return std::nullopt;
    }
    // Reached only when the name matches no option.
    return "unknown option " + std::string(name);
}

}  // namespace

std::variant<ImportArguments, std::string> ParseImportArguments(std::span<const std::string> arguments) {
    ImportArguments result;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Arguments shorter than two characters, such as "-", count as file names, as does
        // anything else without the leading "--".
        if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
            files.push_back(argument);
            continue;
        }
        std::string name = argument;
        std::string value;
        // The split happens at the first '=', so "--title=a=b" gives the value "a=b". Without '=',
        // the next argument is taken as the value even if it begins with "--".
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            // An option given last with no '=' has no value to take.
            return name + " needs a value";
        }
        if (auto error = ApplyOption(name, value, result.settings)) {
            return *error;
        }
    }
    // Counted after all options, so file names may come before, between or after the options.
    if (files.size() != 2) {
        return "expected IN.mid and OUT.mvs, got " + std::to_string(files.size()) + " file names";
    }
    result.input = files[0];
    result.output = files[1];
    return result;
}

}  // namespace melvo::midi
