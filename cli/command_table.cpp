/*
 * Builds once the table of every subcommand, in the order help lists them; a new subcommand needs
 * one line here.
 */
#include <array>

#include "cli/command.hpp"
#include "cli/commands.hpp"

namespace melvo::cli {

std::span<const Command> Commands() {
    static const std::array table = {
        RenderCommand(), TextCommand(),   CompileCommand(), InfoCommand(),   MidiCommand(),
        ImportCommand(), ExportCommand(), RipCommand(),     InjectCommand(),
    };
    return table;
}

}  // namespace melvo::cli
