// The subcommands, one file each; command_table.cpp lists them.
#pragma once

#include "cli/command.hpp"

namespace melvo::cli {

const Command& RenderCommand();
const Command& TextCommand();
const Command& CompileCommand();
const Command& InfoCommand();
const Command& MidiCommand();
const Command& ImportCommand();
const Command& ExportCommand();
const Command& RipCommand();
const Command& InjectCommand();

}  // namespace melvo::cli
