// melvo compile: a song written in the song notation turned into a song file.
#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/output.hpp"
#include "platform/files.hpp"
#include "services/file_reading.hpp"
#include "services/song_text.hpp"

namespace melvo::cli {
namespace {

// Used both as the command's name and as the prefix of its reports.
constexpr std::string_view kName = "compile";

// A song's text is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxTextBytes = 1 << 20;

constexpr std::string_view kHelp =
    "usage: melvo compile IN.txt OUT.mvs\n"
    "\n"
    "Reads a song written in the song notation and writes it as a version-2\n"
    "song file. Every mistake is reported as IN.txt:LINE:COLUMN: and what was\n"
    "expected there; then nothing is written. The README describes the\n"
    "notation; 'melvo text' writes any song file in it.\n";

// The checks run in order: argument count, reading, size, then the same-file test. The text is
// compiled only once it is known that OUT is another file.
int Run(const CommandLine& commandLine) {
    const ParsedArguments& parsed = commandLine.arguments;
    if (parsed.positionals.size() != 2) {
        return ReportUsage(kName, "expected the text file to read and the song file to write");
    }
    const std::string& inPath = parsed.positionals[0];
    const std::string& outPath = parsed.positionals[1];
    // Reads one byte past the limit. A file of exactly 1048576 bytes passes, and a longer one
    // shows up as 1048577 bytes without being read whole.
    const auto text = services::ReadFilePrefix(inPath, kMaxTextBytes + 1);
    // Any empty result is reported as file not found.
    if (!text) {
        return Fail(kName, inPath + ": file not found");
    }
    if (text->size() > kMaxTextBytes) {
        return Fail(kName, inPath + ": larger than 1 MiB, too large for a song's text");
    }
    // Checked before compiling because the atomic write would otherwise put the song in place of
    // its notation.
    if (platform::IsSameFile(inPath, outPath)) {
        return Fail(kName, outPath + ": the song would replace its own text");
    }
    const auto compiled =
        services::CompileSongText(inPath, std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    // Every mistake is printed on its own line before the count, and then the command fails
    // without writing.
    if (const auto* mistakes = std::get_if<std::vector<std::string>>(&compiled)) {
        for (const std::string& mistake : *mistakes) {
            WriteError(mistake + "\n");
        }
        return Fail(kName, std::to_string(mistakes->size()) + (mistakes->size() == 1 ? " mistake" : " mistakes") +
                               "; " + outPath + " was not written");
    }
    if (!platform::WriteFileAtomically(outPath, std::get<SongFileImage>(compiled))) {
        return Fail(kName, outPath + ": cannot be written");
    }
    return kExitSuccess;
}

}  // namespace

// Built on the first call and kept for the program's life. It has no option table, so the parser
// refuses any "--name" argument; --help is caught by the dispatcher first.
const Command& CompileCommand() {
    static const Command command{kName, "turn a song in the song notation into a song file", kHelp, Run};
    return command;
}

}  // namespace melvo::cli
