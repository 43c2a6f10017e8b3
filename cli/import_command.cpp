// melvo import: a song of another program turned into a song file. The
// input's format is told by its content first and its extension second; a
// Standard MIDI File has its own conversion, every community format goes
// through its reader and the shared placement on our 96 beats.
#include <algorithm>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/community_import.hpp"
#include "cli/output.hpp"
#include "community/format_reader.hpp"
#include "community/place_options.hpp"
#include "midi/import_options.hpp"
#include "platform/files.hpp"
#include "services/file_formats.hpp"
#include "services/file_reading.hpp"
#include "services/song_import.hpp"

namespace melvo::cli {
namespace {

constexpr std::string_view kName = "import";
constexpr std::string_view kSplitFlag = "--split";

constexpr std::string_view kHelpHead =
    "usage: melvo import IN OUT.mvs [options]\n"
    "       melvo import IN1 IN2 ... OUT.mvs [options]\n"
    "\n"
    "Turns a song of another program into a song file. IN is told by its\n"
    "content, else by its extension:\n"
    "  Standard MIDI File, format 0 or 1 (.mid)\n";

constexpr std::string_view kHelpTail =
    "Several inputs of one format are read in the order given; numbered .msq\n"
    "files in the order of the first number in each name, as MarioSequencer\n"
    "plays them.\n"
    "\n"
    "Options for every format:\n"
    "  --start-bar N              beat 0 at bar N (MIDI default: the first note;\n"
    "                             otherwise bar 1)\n"
    "  --transpose N              MIDI: semitones (default: the octave shift\n"
    "                             that puts the most notes on the staff);\n"
    "                             otherwise staff steps (default 0)\n"
    "  --sharps down|drop         sharps and flats to a natural (MIDI: the one\n"
    "                             below; otherwise the one on their staff line),\n"
    "                             the default, or dropped\n"
    "  --tempo N                  the tempo byte (default: the nearest to the\n"
    "                             source's speed)\n"
    "  --title TEXT               (default: MIDI's first track name, else the\n"
    "                             song's own title or file name)\n"
    "  --author TEXT\n"
    "MIDI only:\n"
    "  --grid 1/4|1/8|1/16|TICKS  one beat per grid step (default 1/8)\n"
    "  --voices t2,c10            only these tracks (from 1) and channels, in\n"
    "                             this order, before the highest notes\n"
    "  --instrument N             every note on instrument N (0..14)\n"
    "The other formats only:\n"
    "  --part N                   the Nth stretch of 96 columns (default 1)\n"
    "  --split                    every stretch: OUT-1.mvs, OUT-2.mvs, ...\n"
    "\n"
    "Ends with the notes placed and the notes dropped for each reason, and\n"
    "what else the song held that a song file cannot. A broken file is\n"
    "reported with its line or byte and nothing is written.\n";

// The formats come from the readers' table, so a new reader shows here too.
std::string BuildHelp() {
    std::string help(kHelpHead);
    for (const community::FormatReader& reader : community::FormatReaders()) {
        std::string extensions;
        for (const std::string_view extension : reader.extensions) {
            if (!extension.empty()) {
                extensions += (extensions.empty() ? " (." : ", .") + std::string(extension);
            }
        }
        help += "  " + std::string(reader.name) + (extensions.empty() ? "" : extensions + ")") + "\n";
    }
    return help + std::string(kHelpTail);
}

constexpr std::array<std::string_view, 3> kMidiOnly = {"grid", "voices", "instrument"};
constexpr std::array<std::string_view, 1> kCommunityOnly = {"part"};

// Every option name of both kinds, for the parser.
constexpr std::array<std::string_view, 10> kOptionNames = {"grid",       "start-bar", "voices", "transpose", "sharps",
                                                           "instrument", "tempo",     "title",  "author",    "part"};

// The kinds of file melvo import reads, told by the suite's format table.
constexpr std::array kImportKinds = {services::FileKind::Midi, services::FileKind::Community};

int RunMidi(const ParsedArguments& parsed, const community::InputFile& input, const std::string& outPath, bool split) {
    if (split || parsed.positionals.size() > 2) {
        return ReportUsage(kName, split ? "--split applies to the community song formats, not MIDI files"
                                        : "a MIDI file is imported on its own");
    }
    midi::ImportSettings settings;
    for (const auto& [name, value] : parsed.options) {
        if (std::find(kCommunityOnly.begin(), kCommunityOnly.end(), name) != kCommunityOnly.end()) {
            return ReportUsage(kName, "--" + name + " applies to the community song formats, not MIDI files");
        }
        if (const auto error = midi::ApplyImportOption(name, value, settings)) {
            return ReportUsage(kName, *error);
        }
    }
    const auto imported = services::ImportMidi(input.bytes, settings);
    if (const auto* error = std::get_if<midi::SmfError>(&imported)) {
        ReportFailure(kName, input.name + ": byte " + std::to_string(error->offset) + ": " + error->message + "; " +
                                 outPath + " was not written");
        return kExitFailure;
    }
    const auto& result = std::get<midi::ImportResult>(imported);
    if (!platform::WriteFileAtomically(outPath, EncodeSongFileV2(result.song))) {
        ReportFailure(kName, outPath + ": cannot be written");
        return kExitFailure;
    }
    WriteOut(midi::ImportSummary(result));
    return kExitSuccess;
}

int RunCommunity(const ParsedArguments& parsed, const community::FormatReader& reader,
                 const std::vector<community::InputFile>& inputs, const std::string& outPath, bool split) {
    community::PlaceOptions options;
    options.split = split;
    for (const auto& [name, value] : parsed.options) {
        if (std::find(kMidiOnly.begin(), kMidiOnly.end(), name) != kMidiOnly.end()) {
            return ReportUsage(kName, "--" + name + " applies to MIDI files only");
        }
        if (const auto error = community::ApplyPlaceOption(name, value, options)) {
            return ReportUsage(kName, *error);
        }
    }
    if (split && parsed.options.contains("part")) {
        return ReportUsage(kName, "--part and --split do not go together");
    }
    return ImportCommunitySong(kName, reader, inputs, outPath, options);
}

int Run(const CommandLine& commandLine) {
    std::vector<std::string> arguments = commandLine.arguments;
    // The one option without a value; "--" still ends the options.
    const auto optionsEnd = std::find(arguments.begin(), arguments.end(), "--");
    const auto splits = std::count(arguments.begin(), optionsEnd, kSplitFlag);
    if (splits > 1) {
        return ReportUsage(kName, "option '--split' is given twice");
    }
    const bool split = splits == 1;
    if (split) {
        arguments.erase(std::find(arguments.begin(), optionsEnd, kSplitFlag));
    }
    const ParsedArguments parsed = ParseArguments(arguments, kOptionNames);
    if (!parsed.error.empty()) {
        return ReportUsage(kName, parsed.error);
    }
    // A bad value is a usage error whatever the input turns out to be.
    for (const auto& [name, value] : parsed.options) {
        midi::ImportSettings midiScratch;
        community::PlaceOptions placeScratch;
        const bool community = std::find(kCommunityOnly.begin(), kCommunityOnly.end(), name) != kCommunityOnly.end();
        if (const auto error = community ? community::ApplyPlaceOption(name, value, placeScratch)
                                         : midi::ApplyImportOption(name, value, midiScratch)) {
            return ReportUsage(kName, *error);
        }
    }
    if (parsed.positionals.size() < 2) {
        return ReportUsage(kName, "expected the file to read and the song file to write");
    }
    const std::string& outPath = parsed.positionals.back();
    const auto first = ReadImportInput(kName, parsed.positionals.front());
    if (!first) {
        return kExitFailure;
    }
    const community::LoadSibling load = services::SiblingLoader(first->name);
    const auto kind = services::SniffFile(*first, load, kImportKinds);
    if (kind == services::FileKind::Midi) {
        if (first->isArgument) {
            ReportFailure(kName, first->name + ": file not found");
            return kExitFailure;
        }
        if (platform::IsSameFile(first->name, outPath)) {
            ReportFailure(kName, outPath + ": the song would replace the file it is made from");
            return kExitFailure;
        }
        return RunMidi(parsed, *first, outPath, split);
    }
    const community::FormatReader* reader = kind ? community::DetectFormat(*first, load) : nullptr;
    if (reader == nullptr) {
        ReportFailure(kName, first->name + (first->isArgument ? ": file not found"
                                                              : ": not a song melvo import reads (see melvo import "
                                                                "--help for the formats)"));
        return kExitFailure;
    }
    std::vector<community::InputFile> inputs{*first};
    for (std::size_t i = 1; i + 1 < parsed.positionals.size(); ++i) {
        auto more = ReadImportInput(kName, parsed.positionals[i]);
        if (!more) {
            return kExitFailure;
        }
        if (more->isArgument) {
            ReportFailure(kName, more->name + ": file not found");
            return kExitFailure;
        }
        inputs.push_back(std::move(*more));
    }
    return RunCommunity(parsed, *reader, inputs, outPath, split);
}

}  // namespace

const Command& ImportCommand() {
    static const std::string help = BuildHelp();
    static const Command command{
        kName, "turn a song of another program (MIDI, Super Mario Paint, ...) into a song file", help, Run};
    return command;
}

}  // namespace melvo::cli
