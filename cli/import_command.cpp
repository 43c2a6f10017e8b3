// melvo import: a Standard MIDI File turned into a song file.
#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/file_input.hpp"
#include "cli/output.hpp"
#include "midi/import_options.hpp"
#include "midi/midi_to_song.hpp"
#include "midi/smf_file.hpp"
#include "platform/files.hpp"

namespace melvo::cli {
namespace {

constexpr std::string_view kName = "import";

// Far more than any song's MIDI file; a larger file is refused unread.
constexpr std::size_t kMaxMidiBytes = std::size_t{64} << 20;

constexpr std::string_view kHelp =
    "usage: melvo import IN.mid OUT.mvs [options]\n"
    "\n"
    "Places the note-ons of a format-0 or format-1 MIDI file on the song's 96\n"
    "beats, at most three a beat, and writes the song.\n"
    "\n"
    "  --grid 1/4|1/8|1/16|TICKS  one beat per grid step (default 1/8)\n"
    "  --start-bar N              beat 0 at bar N (default: the first note)\n"
    "  --voices t2,c10            only these tracks (from 1) and channels, in\n"
    "                             this order, before the highest notes\n"
    "  --transpose N              semitones (default: the octave shift that puts\n"
    "                             the most notes on the staff)\n"
    "  --sharps down|drop         sharps and flats to the natural below (default)\n"
    "                             or dropped\n"
    "  --instrument N             every note on instrument N (0..14)\n"
    "  --tempo N                  the tempo byte (default: the grid step's length)\n"
    "  --title TEXT               (default: the first track's name)\n"
    "  --author TEXT\n"
    "\n"
    "Ends with the notes placed and the notes dropped for each reason. A\n"
    "malformed file is reported with its byte offset and nothing is written.\n";

int Run(const CommandLine& commandLine) {
    const ParsedArguments parsed = ParseArguments(commandLine.arguments, midi::kImportOptionNames);
    if (!parsed.error.empty()) {
        return ReportUsage(kName, parsed.error);
    }
    if (parsed.positionals.size() != 2) {
        return ReportUsage(kName, "expected the MIDI file to read and the song file to write");
    }
    midi::ImportSettings settings;
    for (const auto& [name, value] : parsed.options) {
        if (const auto error = midi::ApplyImportOption(name, value, settings)) {
            return ReportUsage(kName, *error);
        }
    }
    const std::string& inPath = parsed.positionals[0];
    const std::string& outPath = parsed.positionals[1];
    const auto bytes = ReadFilePrefix(inPath, kMaxMidiBytes + 1);
    if (!bytes) {
        ReportFailure(kName, inPath + ": file not found");
        return kExitFailure;
    }
    if (bytes->size() > kMaxMidiBytes) {
        ReportFailure(kName, inPath + ": larger than 64 MiB, too large for a MIDI file to import");
        return kExitFailure;
    }
    if (platform::IsSameFile(inPath, outPath)) {
        ReportFailure(kName, outPath + ": the song would replace the MIDI file it is made from");
        return kExitFailure;
    }
    const midi::SmfParseResult file = midi::ParseSmf(*bytes);
    if (const auto* error = std::get_if<midi::SmfError>(&file)) {
        ReportFailure(kName, inPath + ": byte " + std::to_string(error->offset) + ": " + error->message + "; " +
                                 outPath + " was not written");
        return kExitFailure;
    }
    const midi::ImportResult result = midi::MidiToSong(std::get<midi::SmfFile>(file), settings);
    if (!platform::WriteFileAtomically(outPath, EncodeSongFileV2(result.song))) {
        ReportFailure(kName, outPath + ": cannot be written");
        return kExitFailure;
    }
    WriteOut(midi::ImportSummary(result));
    return kExitSuccess;
}

}  // namespace

const Command& ImportCommand() {
    static const Command command{kName, "turn a Standard MIDI File into a song file", kHelp, Run};
    return command;
}

}  // namespace melvo::cli
