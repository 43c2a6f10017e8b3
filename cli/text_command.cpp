// melvo text: a song file written in the song notation.
#include "cli/commands.hpp"
#include "cli/output.hpp"

namespace melvo::cli {
namespace {

constexpr std::string_view kHelp =
    "usage: melvo text SONG.mvs [OUT.txt]\n"
    "\n"
    "Writes the song in the song notation, to standard output or to OUT.txt.\n"
    "'melvo compile' turns the text back into exactly the same song file.\n"
    "A version-1 song comes back as version 2 with an empty bank name.\n";

int Run(const CommandLine& commandLine) {
    (void)commandLine;
    ReportFailure("text", "not built yet");
    return kExitFailure;
}

}  // namespace

const Command& TextCommand() {
    static const Command command{"text", "write a song in the song notation", kHelp, Run};
    return command;
}

}  // namespace melvo::cli
