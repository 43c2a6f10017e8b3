/*
 * Turns argv into a DispatchPlan and then acts on it. PlanDispatch only decides and prints
 * nothing; RunMelvo prints help, version or the error and runs the chosen subcommand. Only for
 * RunCommand are the arguments after the name parsed, with that command's table of options, so an
 * option mistake in any command gets the same report. A "--help" or "-h" anywhere after the
 * command name shows that command's help instead of running it, even after "--" or in an option's
 * value.
 */
#include "cli/dispatch.hpp"

#include <algorithm>

#include "cli/output.hpp"

#ifndef MELVO_VERSION
// Without MELVO_VERSION from the build, --version prints "melvo unknown".
#define MELVO_VERSION "unknown"
#endif

namespace melvo::cli {
namespace {

// A linear search for the exact name; nullptr when no command has it.
const Command* FindCommand(std::string_view name, std::span<const Command> commands) {
    const auto found =
        std::find_if(commands.begin(), commands.end(), [&](const Command& command) { return command.name == name; });
    return found == commands.end() ? nullptr : &*found;
}

bool IsHelpOption(std::string_view argument) { return argument == "--help" || argument == "-h"; }

DispatchPlan ErrorPlan(std::string message) {
    DispatchPlan plan;
    plan.kind = DispatchKind::Error;
    plan.message = std::move(message);
    return plan;
}

std::string UnknownCommandMessage(std::string_view name) {
    return std::string(kProgramName) + ": unknown command '" + std::string(name) + "'; '" + std::string(kProgramName) +
           " help' lists the commands\n";
}

}  // namespace

DispatchPlan PlanDispatch(std::span<const std::string> arguments, std::span<const Command> commands) {
    DispatchPlan plan;
    // "melvo" alone prints the overview, but as an error: on standard error with status 2.
    if (arguments.empty()) {
        return ErrorPlan(OverviewText(commands));
    }
    const std::string& first = arguments.front();
    if (first == "help" || IsHelpOption(first)) {
        if (arguments.size() == 1) {
            plan.kind = DispatchKind::ShowOverview;
            return plan;
        }
        const Command* command = FindCommand(arguments[1], commands);
        // help takes exactly one name. "melvo help nope" reports the unknown name, and "melvo help
        // compile extra" is refused although compile exists.
        if (command == nullptr || arguments.size() > 2) {
            return command == nullptr ? ErrorPlan(UnknownCommandMessage(arguments[1]))
                                      : ErrorPlan(std::string(kProgramName) + ": help takes one command name\n");
        }
        plan.kind = DispatchKind::ShowCommandHelp;
        plan.command = command;
        return plan;
    }
    // --version must stand alone; "melvo --version x" is a usage error.
    if (first == "--version" || first == "-V") {
        if (arguments.size() > 1) {
            return ErrorPlan(std::string(kProgramName) + ": --version takes no arguments\n");
        }
        plan.kind = DispatchKind::ShowVersion;
        return plan;
    }
    const Command* command = FindCommand(first, commands);
    if (command == nullptr) {
        return ErrorPlan(UnknownCommandMessage(first));
    }
    plan.command = command;
    const auto rest = arguments.subspan(1);
    if (std::any_of(rest.begin(), rest.end(), [](const std::string& argument) { return IsHelpOption(argument); })) {
        plan.kind = DispatchKind::ShowCommandHelp;
        return plan;
    }
    plan.kind = DispatchKind::RunCommand;
    for (const std::string& argument : rest) {
        plan.arguments.push_back(argument);
    }
    return plan;
}

std::string OverviewText(std::span<const Command> commands) {
    std::string text = "usage: melvo COMMAND [ARGUMENTS...]\n       melvo help [COMMAND]\n       melvo --version\n\n";
    text += "Renders, writes and reads Mario Paint songs (.mvs) and shows what songs and\n";
    text += "instrument banks (.mvi) hold, and moves songs in and out of emulators'\n";
    text += "save states.\n\nCommands:\n";
    // Names are padded to the longest plus two spaces so the summaries line up. With "render" and
    // "compile", width is 7, "render" gets 3 spaces and "compile" gets 2.
    std::size_t width = 0;
    for (const Command& command : commands) {
        width = std::max(width, command.name.size());
    }
    for (const Command& command : commands) {
        text += "  " + std::string(command.name) + std::string(width - command.name.size() + 2, ' ') +
                std::string(command.summary) + "\n";
    }
    text += "\n'melvo COMMAND --help' tells more about a command.\n";
    return text;
}

std::string VersionText() { return std::string(kProgramName) + " " + MELVO_VERSION + "\n"; }

int RunMelvo(int argc, char** argv) {
    // argv[0] is dropped when present. An argc of 0 gives an empty list, and so the overview as an
    // error.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const DispatchPlan plan = PlanDispatch(arguments, Commands());
    switch (plan.kind) {
        case DispatchKind::ShowOverview:
            WriteOut(OverviewText(Commands()));
            return kExitSuccess;
        case DispatchKind::ShowVersion:
            WriteOut(VersionText());
            return kExitSuccess;
        case DispatchKind::ShowCommandHelp:
            WriteOut(plan.command->help);
            return kExitSuccess;
        case DispatchKind::RunCommand: {
            // The command's run function is reached only when its table accepted every argument.
            ParsedArguments parsed = ParseArguments(plan.arguments, plan.command->options);
            if (!parsed.error.empty()) {
                return ReportUsage(plan.command->name, parsed.error);
            }
            // argv[0] becomes programPath, or an empty string when argc is 0.
            return plan.command->run(CommandLine{argc > 0 ? argv[0] : "", std::move(parsed)});
        }
        case DispatchKind::Error:
            break;
    }
    // Only the Error case falls through to here.
    WriteError(plan.message);
    return kExitUsage;
}

}  // namespace melvo::cli
