// What every melvo subcommand is: a name, a one-line summary for `melvo help`,
// the text of `melvo NAME --help`, and the function that runs it.
//
// A subcommand lives in a file of its own (NAME_command.cpp): a table of its
// options, which the dispatcher reads the command line by (a mistake there
// is reported once, for every command), and its Run function, which has the
// services do the work, prints and returns the exit status. Adding one means adding that file and one line to
// the table in command_table.cpp.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/arguments.hpp"

namespace melvo::cli {

// Exit statuses of every subcommand.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the work could not be done
inline constexpr int kExitUsage = 2;    // the command line was wrong

struct CommandLine {
    std::string programPath;    // argv[0], for finding files installed beside melvo
    ParsedArguments arguments;  // what follows the subcommand's name, read by its table of options
};

struct Command {
    std::string_view name;
    std::string_view summary;  // one line, no full stop
    std::string_view help;     // usage line(s) and a description, ending in a line end
    int (*run)(const CommandLine& commandLine);
    std::span<const OptionSpec> options = {};  // its flags and options; none for most
};

// Every subcommand, in the order `melvo help` lists them.
std::span<const Command> Commands();

}  // namespace melvo::cli
