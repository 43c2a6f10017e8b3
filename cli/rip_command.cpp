// melvo rip: the song in an emulator's save state, written as a song file.
#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/output.hpp"
#include "formats/song_record.hpp"
#include "formats/text_field.hpp"
#include "platform/files.hpp"
#include "services/state_file.hpp"

namespace melvo::cli {
namespace {

// Turns an emulator save state into a version-2 song file. The state service reads and classifies
// the state, its notes and tempo are ripped, and the title, author and bank name come from the
// options. Run checks the argument count and refuses an output that is the input file. It then
// reads, rips, encodes and writes in that order, stopping at the first failure with a message that
// names the path.
constexpr std::string_view kName = "rip";

constexpr std::string_view kHelp =
    "usage: melvo rip STATE OUT.mvs [--title T] [--author A] [--bank B]\n"
    "\n"
    "Writes the song of a Mario Paint save state as a song file: its notes\n"
    "and its tempo, with the title, author and bank name given (each up to\n"
    "32 bytes; an empty bank name plays with default.mvi). The state may come\n"
    "from ZSNES, Snes9x, RetroArch (Snes9x, bsnes and Mesen-S cores), Mesen 2,\n"
    "Mesen-S or bsnes; its kind is told from its content. Empty slots and the\n"
    "note under the game's cursor are read as the game plays them.\n";

constexpr std::array<OptionSpec, 3> kOptions = {{{"title"}, {"author"}, {"bank"}}};

int Run(const CommandLine& commandLine) {
    const ParsedArguments& parsed = commandLine.arguments;
    if (parsed.positionals.size() != 2) {
        return ReportUsage(kName, "expected a save state and the song file to write");
    }
    const std::string& statePath = parsed.positionals[0];
    const std::string& songPath = parsed.positionals[1];
    // Checked before anything is read or written, so the state file is never replaced by its own
    // rip.
    if (platform::IsSameFile(statePath, songPath)) {
        return Fail(kName, songPath + ": the song would replace the save state it comes from");
    }
    const auto read = services::ReadStateFile(statePath);
    if (const auto* error = std::get_if<services::StateReadError>(&read)) {
        return Fail(kName, statePath + ": " + services::StateReadMessage(*error));
    }
    const states::RippedMusic music = states::RipState(std::get<services::StateFile>(read).state);
    SongRecord song;
    song.notes = music.notes;
    song.tempo = music.tempo;
    // A missing option becomes an empty field; an empty bank name leaves the player to its default
    // bank.
    song.title = MakeTextField(parsed.Option("title").value_or(""));
    song.author = MakeTextField(parsed.Option("author").value_or(""));
    song.bankName = MakeTextField(parsed.Option("bank").value_or(""));
    // The song is encoded completely before the write starts; a false result from the write
    // becomes a failure exit.
    if (!platform::WriteFileAtomically(songPath, EncodeSongFileV2(song))) {
        return Fail(kName, songPath + ": cannot be written");
    }
    return kExitSuccess;
}

}  // namespace

const Command& RipCommand() {
    static const Command command{kName, "write the song of an emulator's save state as a song file", kHelp, Run,
                                 kOptions};
    return command;
}

}  // namespace melvo::cli
