// melvo's own command line: `melvo help [NAME]`, `melvo --version`,
// `melvo NAME --help`, and `melvo NAME ARGS...` handed to the subcommand.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.hpp"

namespace melvo::cli {

inline constexpr std::string_view kProgramName = "melvo";

enum class DispatchKind {
    ShowOverview,     // `melvo help`, `melvo --help`: stdout, status 0
    ShowVersion,      // `melvo --version`
    ShowCommandHelp,  // `melvo help NAME`, `melvo NAME --help`
    RunCommand,       // `melvo NAME ARGS...`
    Error,            // message on stderr, status 2
};

struct DispatchPlan {
    DispatchKind kind = DispatchKind::Error;
    const Command* command = nullptr;    // for ShowCommandHelp and RunCommand
    std::vector<std::string> arguments;  // for RunCommand: what follows NAME
    std::string message;                 // for Error: the whole text, ending in a line end
};

// Decides what a command line asks for; `arguments` excludes argv[0].
DispatchPlan PlanDispatch(std::span<const std::string> arguments, std::span<const Command> commands);

// The list that `melvo help` prints: usage, one line per subcommand.
std::string OverviewText(std::span<const Command> commands);
std::string VersionText();

// The whole program: plans, prints, runs the subcommand, returns the status.
int RunMelvo(int argc, char** argv);

}  // namespace melvo::cli
