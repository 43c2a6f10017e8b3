/*
 * Splits a subcommand's arguments in one pass from left to right. Each argument that starts with a
 * dash and is at least two characters long is looked up by name in the command's table of options.
 * Everything else, and everything after "--", becomes a positional in the order given.
 * ParseArguments stops at the first mistake and leaves its text in error, so callers check error
 * before trusting options, flags or positionals. Option and Flag then look values up by the name
 * without dashes.
 */
#include "cli/arguments.hpp"

#include <algorithm>

namespace melvo::cli {
namespace {

// A linear search for the exact name; nullptr when the table lacks it.
const OptionSpec* FindOption(std::span<const OptionSpec> table, std::string_view name) {
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const OptionSpec& spec) { return spec.name == name; });
    return found == table.end() ? nullptr : &*found;
}

}  // namespace

std::optional<std::string> ParsedArguments::Option(std::string_view name) const {
    const auto found = options.find(name);
    if (found == options.end()) {
        return std::nullopt;
    }
    return found->second;
}

ParsedArguments ParseArguments(std::span<const std::string> arguments, std::span<const OptionSpec> table) {
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is shorter than two characters, so it is kept as a positional and never read
        // as an option.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            parsed.positionals.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        // Single-dash arguments such as "-x" get no table lookup, so each one is reported as
        // unknown. For "--tempo=120", equals is 7 and dashes is 2, so the name is the 5 characters
        // "tempo".
        const std::size_t dashes = argument.starts_with("--") ? 2 : 1;
        const std::string name =
            argument.substr(dashes, equals == std::string::npos ? std::string::npos : equals - dashes);
        const OptionSpec* spec = dashes == 2 ? FindOption(table, name) : nullptr;
        // A flag takes no value, so "--flag=..." names no option.
        if (spec == nullptr || (spec->arity == OptionArity::Flag && equals != std::string::npos)) {
            parsed.error = "unknown option '" + argument + "'";
            return parsed;
        }
        // A name may appear only once, as flag or option; a repeat is an error rather than the
        // later one winning.
        if (parsed.options.contains(name) || parsed.flags.contains(name)) {
            parsed.error = "option '--" + name + "' is given twice";
            return parsed;
        }
        if (spec->arity == OptionArity::Flag) {
            parsed.flags.insert(name);
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Without '=', the next argument is the value even when it starts with a dash, and the
            // loop skips past it.
            value = arguments[++i];
        } else {
            parsed.error = "option '--" + name + "' needs a value";
            return parsed;
        }
        parsed.options.emplace(name, std::move(value));
    }
    return parsed;
}

}  // namespace melvo::cli
