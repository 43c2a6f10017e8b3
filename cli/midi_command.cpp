// melvo midi: a song file written as a Standard MIDI File.
#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/output.hpp"
#include "midi/smf_file.hpp"
#include "midi/song_to_midi.hpp"
#include "platform/files.hpp"
#include "services/file_reading.hpp"

namespace melvo::cli {
namespace {

constexpr std::string_view kName = "midi";

constexpr std::string_view kHelp =
    "usage: melvo midi SONG.mvs OUT.mid\n"
    "\n"
    "Writes the song as a Standard MIDI File (format 1): a tempo track, then\n"
    "one track per instrument with its General MIDI program on a channel of\n"
    "its own. One beat is one quarter note at the song's exact tempo; a note\n"
    "lasts until the next beat that holds a note. Notes off the staff or not\n"
    "one of the 15 instruments are left out and counted on standard error.\n";

// Reads the song, refuses to overwrite it, converts it to a format-1 MIDI file, writes that
// atomically, and sends the summary to standard error.
int Run(const CommandLine& commandLine) {
    const ParsedArguments& parsed = commandLine.arguments;
    // Exactly two positionals: the song, then the output.
    if (parsed.positionals.size() != 2) {
        return ReportUsage(kName, "expected the song file to read and the MIDI file to write");
    }
    const std::string& songPath = parsed.positionals[0];
    const std::string& outPath = parsed.positionals[1];
    const auto stored = services::ReadSongFile(songPath);
    if (const auto* error = std::get_if<SongLoadError>(&stored)) {
        return Fail(kName, songPath + ": " + std::string(SongLoadMessage(*error)));
    }
    // Checked after the song is read, so an unreadable song is reported first.
    if (platform::IsSameFile(songPath, outPath)) {
        return Fail(kName, outPath + ": the MIDI file would replace the song it is made from");
    }
    const midi::MidiExport result = midi::SongToMidi(std::get<services::StoredSong>(stored).song);
    if (!platform::WriteFileAtomically(outPath, midi::EncodeSmf(result.file))) {
        return Fail(kName, outPath + ": cannot be written");
    }
    // The summary of notes left out goes to standard error only after the write succeeds.
    WriteError("melvo midi: " + midi::ExportSummary(result));
    return kExitSuccess;
}

}  // namespace

const Command& MidiCommand() {
    static const Command command{kName, "write a song as a Standard MIDI File", kHelp, Run};
    return command;
}

}  // namespace melvo::cli
