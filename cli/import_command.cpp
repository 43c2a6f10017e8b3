// melvo import: a song of another program turned into a song file. The
// input's format is told by its content first and its extension second; a
// Standard MIDI File has its own conversion, every community format goes
// through its reader and the shared placement on our 96 beats.
#include <algorithm>
#include <map>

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

// Head of the help text; BuildHelp appends one line per community reader after it, then kHelpTail.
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
    // Each reader line is two spaces, the reader's name, then its non-empty extensions in
    // parentheses; a reader with extensions "abc" and "" gives "  NAME (.abc)".
    std::string help(kHelpHead);
    for (const community::FormatReader& reader : community::FormatReaders()) {
        std::string extensions;
        for (const std::string_view extension : reader.extensions) {
            // Empty extensions are skipped, and a reader with none at all gets no parentheses.
            if (!extension.empty()) {
                extensions += (extensions.empty() ? " (." : ", .") + std::string(extension);
            }
        }
        help += "  " + std::string(reader.name) + (extensions.empty() ? "" : extensions + ")") + "\n";
    }
    return help + std::string(kHelpTail);
}

// Which inputs an option applies to.
enum class AppliesTo { Both, Midi, Community };

// Every option the parser accepts; all take a value except split, which is a flag.
constexpr std::array<OptionSpec, 11> kOptions = {{
    {"grid"},
    {"voices"},
    {"instrument"},
    {"start-bar"},
    {"transpose"},
    {"sharps"},
    {"tempo"},
    {"title"},
    {"author"},
    {"part"},
    {"split", OptionArity::Flag},
}};

// The options of one kind of input only; the others apply to both.
struct OptionScope {
    std::string_view name;
    AppliesTo appliesTo;
};
// Any option not listed here applies to both kinds of input; AppliesOf returns Both for it.
constexpr std::array<OptionScope, 5> kOneKindOnly = {{
    {"grid", AppliesTo::Midi},
    {"voices", AppliesTo::Midi},
    {"instrument", AppliesTo::Midi},
    {"part", AppliesTo::Community},
    {"split", AppliesTo::Community},
}};

// Linear search over the scoped options; an unknown name counts as Both.
AppliesTo AppliesOf(std::string_view name) {
    const auto* found = std::find_if(kOneKindOnly.begin(), kOneKindOnly.end(),
                                     [&](const OptionScope& scope) { return scope.name == name; });
    return found == kOneKindOnly.end() ? AppliesTo::Both : found->appliesTo;
}

// Every value read once, into the settings of each conversion it applies
// to. A value that the placement alone refuses is kept to be told only for
// a community song.
struct ImportChoices {
    midi::ImportSettings midi;
    community::PlaceOptions place;
    std::map<std::string, std::string, std::less<>> placeRefusals;  // option name -> the line saying why
};

// Each parsed option goes into every settings it applies to. A MIDI error stops at once, since a
// bad value is wrong whatever the input. A community-only option refused by the placement also
// stops at once. A shared option the placement refuses is only recorded, because the input's kind
// is not known yet.
std::variant<ImportChoices, std::string> ReadImportOptions(const ParsedArguments& parsed) {
    ImportChoices choices;
    // The split flag is set straight from the parsed flags, apart from the value loop.
    choices.place.split = parsed.Flag("split");
    for (const auto& [name, value] : parsed.options) {
        const AppliesTo appliesTo = AppliesOf(name);
        if (appliesTo != AppliesTo::Community) {
            // A bad value is a usage error whatever the input turns out to be.
            if (const auto error = midi::ApplyImportOption(name, value, choices.midi)) {
                return *error;
            }
        }
        if (appliesTo != AppliesTo::Midi) {
            if (auto error = community::ApplyPlaceOption(name, value, choices.place)) {
                if (appliesTo == AppliesTo::Community) {
                    return *error;
                }
                // Reported later by RunCommunity only, so a shared value the placement rejects
                // does not stop a MIDI import.
                choices.placeRefusals.emplace(name, std::move(*error));
            }
        }
    }
    return choices;
}

// The kinds of file melvo import reads, told by the suite's format table.
constexpr std::array kImportKinds = {services::FileKind::Midi, services::FileKind::Community};

int RunMidi(const ParsedArguments& parsed, const ImportChoices& choices, const community::InputFile& input,
            const std::string& outPath) {
    // A MIDI import takes exactly IN and OUT. More positionals or --split are usage errors, and
    // the split message is chosen first when both apply.
    if (parsed.Flag("split") || parsed.positionals.size() > 2) {
        return ReportUsage(kName, parsed.Flag("split") ? "--split applies to the community song formats, not MIDI files"
                                                       : "a MIDI file is imported on its own");
    }
    // Any other community-only option, such as --part, is a usage error for a MIDI input.
    for (const auto& [name, value] : parsed.options) {
        if (AppliesOf(name) == AppliesTo::Community) {
            return ReportUsage(kName, "--" + name + " applies to the community song formats, not MIDI files");
        }
    }
    // A parse error is reported with its byte offset, and nothing is written.
    const auto imported = services::ImportMidi(input.bytes, choices.midi);
    if (const auto* error = std::get_if<midi::SmfError>(&imported)) {
        return Fail(kName, input.name + ": byte " + std::to_string(error->offset) + ": " + error->message + "; " +
                               outPath + " was not written");
    }
    const auto& result = std::get<midi::ImportResult>(imported);
    // The song is written atomically as a version-2 file, and the summary prints only after the
    // write succeeds.
    if (!platform::WriteFileAtomically(outPath, EncodeSongFileV2(result.song))) {
        return Fail(kName, outPath + ": cannot be written");
    }
    WriteOut(midi::ImportSummary(result));
    return kExitSuccess;
}

int RunCommunity(const ParsedArguments& parsed, const ImportChoices& choices, const community::FormatReader& reader,
                 const std::vector<community::InputFile>& inputs, const std::string& outPath) {
    // Options are checked in parse order. A MIDI-only option is a usage error, and a shared option
    // with a recorded placement refusal reports that refusal.
    for (const auto& [name, value] : parsed.options) {
        if (AppliesOf(name) == AppliesTo::Midi) {
            return ReportUsage(kName, "--" + name + " applies to MIDI files only");
        }
        if (const auto refusal = choices.placeRefusals.find(name); refusal != choices.placeRefusals.end()) {
            return ReportUsage(kName, refusal->second);
        }
    }
    // Each is accepted alone, but not both together.
    if (parsed.Flag("split") && parsed.options.contains("part")) {
        return ReportUsage(kName, "--part and --split do not go together");
    }
    return ImportCommunitySong(kName, reader, inputs, outPath, choices.place);
}

int Run(const CommandLine& commandLine) {
    const ParsedArguments& parsed = commandLine.arguments;
    // Options are read before the positionals are counted, so a bad value is reported even when
    // files are missing.
    const auto read = ReadImportOptions(parsed);
    if (const auto* error = std::get_if<std::string>(&read)) {
        return ReportUsage(kName, *error);
    }
    const auto& choices = std::get<ImportChoices>(read);
    if (parsed.positionals.size() < 2) {
        return ReportUsage(kName, "expected the file to read and the song file to write");
    }
    // The last positional is always the output and all before it are inputs, so three positionals
    // mean two inputs.
    const std::string& outPath = parsed.positionals.back();
    const auto first = ReadImportInput(kName, parsed.positionals.front());
    if (!first) {
        return kExitFailure;
    }
    // SiblingLoader builds a loader from the first input's name, and both sniffing and format
    // detection are given it.
    const community::LoadSibling load = services::SiblingLoader(first->name);
    const auto kind = services::SniffFile(*first, load, kImportKinds);
    if (kind == services::FileKind::Midi) {
        // An input with isArgument set is reported as a missing file, here and for the later
        // inputs.
        if (first->isArgument) {
            return Fail(kName, first->name + ": file not found");
        }
        // Refuses when OUT is the same file as IN, before anything is converted.
        if (platform::IsSameFile(first->name, outPath)) {
            return Fail(kName, outPath + ": the song would replace the file it is made from");
        }
        return RunMidi(parsed, choices, *first, outPath);
    }
    // Detection runs only when sniffing found a kind. When no reader is found, the message depends
    // on isArgument.
    const community::FormatReader* reader = kind ? community::DetectFormat(*first, load) : nullptr;
    if (reader == nullptr) {
        return Fail(kName, first->name + (first->isArgument ? ": file not found"
                                                            : ": not a song melvo import reads (see melvo import "
                                                              "--help for the formats)"));
    }
    std::vector<community::InputFile> inputs{*first};
    // Reads the positionals from the second up to the one before OUT. Each extra input is handed
    // to the reader detected for the first one; no detection runs on it.
    for (std::size_t i = 1; i + 1 < parsed.positionals.size(); ++i) {
        auto more = ReadImportInput(kName, parsed.positionals[i]);
        if (!more) {
            return kExitFailure;
        }
        if (more->isArgument) {
            return Fail(kName, more->name + ": file not found");
        }
        inputs.push_back(std::move(*more));
    }
    return RunCommunity(parsed, choices, *reader, inputs, outPath);
}

}  // namespace

// The help is built once, on the first call, from the reader table; both statics live for the rest
// of the program.
const Command& ImportCommand() {
    static const std::string help = BuildHelp();
    static const Command command{
        kName, "turn a song of another program (MIDI, Super Mario Paint, ...) into a song file", help, Run, kOptions};
    return command;
}

}  // namespace melvo::cli
