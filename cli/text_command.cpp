// melvo text: a song file written in the song notation.
#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/output.hpp"
#include "platform/files.hpp"
#include "services/file_reading.hpp"
#include "services/song_text.hpp"

namespace melvo::cli {
namespace {

// Writes a song file's notation to standard output or to a second path, refusing a second path
// that is the song file itself. The notation comes whole from the song-text service before
// anything is written, so a load failure writes nothing.
constexpr std::string_view kName = "text";

constexpr std::string_view kHelp =
    "usage: melvo text SONG.mvs [OUT.txt]\n"
    "\n"
    "Writes the song in the song notation, to standard output or to OUT.txt.\n"
    "'melvo compile' turns the text back into exactly the same song file.\n"
    "A version-1 song comes back as version 2 with an empty bank name.\n";

int Run(const CommandLine& commandLine) {
    const ParsedArguments& parsed = commandLine.arguments;
    // One or two positionals: the song, then an optional output file; none or three is a usage
    // error.
    if (parsed.positionals.empty() || parsed.positionals.size() > 2) {
        return ReportUsage(kName, "expected a song file and, optionally, the text file to write");
    }
    const std::string& songPath = parsed.positionals[0];
    if (parsed.positionals.size() == 2 && platform::IsSameFile(songPath, parsed.positionals[1])) {
        return Fail(kName, parsed.positionals[1] + ": the text would replace the song it is made from");
    }
    const auto text = services::SongFileText(songPath);
    if (const auto* error = std::get_if<SongLoadError>(&text)) {
        return Fail(kName, songPath + ": " + std::string(SongLoadMessage(*error)));
    }
    const std::string& notation = std::get<std::string>(text);
    // With no output path the text goes to standard output and no file is touched.
    if (parsed.positionals.size() == 1) {
        WriteOut(notation);
        return kExitSuccess;
    }
    const std::string& outPath = parsed.positionals[1];
    // A failed write is reported against the output path, not the song.
    if (!platform::WriteFileAtomically(outPath, services::AsBytes(notation))) {
        return Fail(kName, outPath + ": cannot be written");
    }
    return kExitSuccess;
}

}  // namespace

const Command& TextCommand() {
    static const Command command{kName, "write a song in the song notation", kHelp, Run};
    return command;
}

}  // namespace melvo::cli
