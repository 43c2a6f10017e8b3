// A subcommand's arguments split into positional ones and "--name VALUE"
// options ("--name=VALUE" too); "--" ends the options.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace melvo::cli {

struct ParsedArguments {
    std::vector<std::string> positionals;
    std::map<std::string, std::string, std::less<>> options;  // by name without the dashes
    std::string error;                                        // empty when the line was understood

    std::optional<std::string> Option(std::string_view name) const;
};

// `valueOptions` names the options the command knows, all taking a value.
ParsedArguments ParseArguments(std::span<const std::string> arguments, std::span<const std::string_view> valueOptions);

}  // namespace melvo::cli
