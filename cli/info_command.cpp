// melvo info: what a song file or an instrument bank holds.
#include "cli/commands.hpp"
#include "cli/output.hpp"

namespace melvo::cli {
namespace {

constexpr std::string_view kHelp =
    "usage: melvo info FILE...\n"
    "\n"
    "For a song (.mvs): title, author, bank name, tempo byte, samples per\n"
    "beat, beats per minute, the length of one pass, and the notes of each\n"
    "instrument. For an instrument bank (.mvi): pack name, author, and each\n"
    "slot with the WAV file name the bank builder reads it from, its sample\n"
    "count and its length. The kind is told by the file's first four bytes.\n";

int Run(const CommandLine& commandLine) {
    (void)commandLine;
    ReportFailure("info", "not built yet");
    return kExitFailure;
}

}  // namespace

const Command& InfoCommand() {
    static const Command command{"info", "show what a song or an instrument bank holds", kHelp, Run};
    return command;
}

}  // namespace melvo::cli
