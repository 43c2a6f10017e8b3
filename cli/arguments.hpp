// A subcommand's arguments split into positional ones, flags ("--name") and
// options with a value ("--name VALUE" or "--name=VALUE"), as the command's
// table of options declares them; "--" ends the options.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace melvo::cli {

enum class OptionArity { Value, Flag };

// One line of a command's table of options.
struct OptionSpec {
    std::string_view name;  // without the dashes
    OptionArity arity = OptionArity::Value;
};

struct ParsedArguments {
    std::vector<std::string> positionals;
    std::map<std::string, std::string, std::less<>> options;  // by name without the dashes
    std::set<std::string, std::less<>> flags;                 // those given
    std::string error;                                        // empty when the line was understood

    std::optional<std::string> Option(std::string_view name) const;
    bool Flag(std::string_view name) const { return flags.contains(name); }
};

ParsedArguments ParseArguments(std::span<const std::string> arguments, std::span<const OptionSpec> table);

}  // namespace melvo::cli
