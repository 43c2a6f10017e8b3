// melvo compile: a song written in the song notation turned into a song file.
#include "cli/commands.hpp"
#include "cli/output.hpp"

namespace melvo::cli {
namespace {

constexpr std::string_view kHelp =
    "usage: melvo compile IN.txt OUT.mvs\n"
    "\n"
    "Reads a song written in the song notation and writes it as a version-2\n"
    "song file. Every mistake is reported as FILE:LINE:COLUMN: and what was\n"
    "expected there; then nothing is written.\n";

int Run(const CommandLine& commandLine) {
    (void)commandLine;
    ReportFailure("compile", "not built yet");
    return kExitFailure;
}

}  // namespace

const Command& CompileCommand() {
    static const Command command{"compile", "turn a song in the song notation into a song file", kHelp, Run};
    return command;
}

}  // namespace melvo::cli
