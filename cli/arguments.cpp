#include "cli/arguments.hpp"

#include <algorithm>

namespace melvo::cli {

std::optional<std::string> ParsedArguments::Option(std::string_view name) const {
    const auto found = options.find(name);
    if (found == options.end()) {
        return std::nullopt;
    }
    return found->second;
}

ParsedArguments ParseArguments(std::span<const std::string> arguments, std::span<const std::string_view> valueOptions) {
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            parsed.positionals.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::size_t dashes = argument.starts_with("--") ? 2 : 1;
        const std::string name =
            argument.substr(dashes, equals == std::string::npos ? std::string::npos : equals - dashes);
        const bool known =
            dashes == 2 && std::find(valueOptions.begin(), valueOptions.end(), name) != valueOptions.end();
        if (!known) {
            parsed.error = "unknown option '" + argument + "'";
            return parsed;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            parsed.error = "option '--" + name + "' needs a value";
            return parsed;
        }
        if (parsed.options.contains(name)) {
            parsed.error = "option '--" + name + "' is given twice";
            return parsed;
        }
        parsed.options.emplace(name, std::move(value));
    }
    return parsed;
}

}  // namespace melvo::cli
