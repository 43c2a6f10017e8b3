// melvo export: a song file written for another Mario Paint composer.
#include <algorithm>
#include <array>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/output.hpp"
#include "community/marioseq_json.hpp"
#include "community/mpc_writer.hpp"
#include "community/msq.hpp"
#include "community/score_link.hpp"
#include "community/smp_writer.hpp"
#include "community/song_to_score.hpp"
#include "platform/files.hpp"
#include "services/file_reading.hpp"

namespace melvo::cli {
namespace {

constexpr std::string_view kName = "export";

// --format is the only option and it takes a value; the parser refuses any other.
constexpr std::array<OptionSpec, 1> kOptions = {{{"format"}}};

constexpr std::string_view kHelp =
    "usage: melvo export SONG.mvs OUT [--format FORMAT]\n"
    "       melvo export SONG.mvs --format link\n"
    "\n"
    "Writes the song for another program, told by --format or else by OUT's\n"
    "name:\n"
    "  msq   MarioSequencer for Windows (.msq): the 96 beats slot for slot\n"
    "  json  MarioSequencer web edition (.json)\n"
    "  smp   Super Mario Paint (.txt): the tempo in columns a minute\n"
    "  mpc   Mario Paint Composer (a name ending in ]MarioPaint.txt)\n"
    "  link  a MarioSequencer web edition query, ?SCORE=..., printed (or\n"
    "        written to OUT); add it to the address of the web edition\n"
    "\n"
    "A note that the other program cannot show (a pitch off its staff, an\n"
    "instrument byte outside 0..14) is left out; standard error ends with the\n"
    "notes written and those left out.\n";

enum class ExportFormat { Msq, Json, Smp, Mpc, Link };

struct FormatName {
    std::string_view name;
    ExportFormat format;
    std::string_view label;  // for the summary
};
// Each label is the format name that the matching community writer declares, for the closing
// summary.
constexpr std::array<FormatName, 5> kFormats = {{
    {"msq", ExportFormat::Msq, community::kMsqFormat},
    {"json", ExportFormat::Json, community::kMarioSequencerJsonFormat},
    {"smp", ExportFormat::Smp, community::kSmpFormat},
    {"mpc", ExportFormat::Mpc, community::kMpcFormat},
    {"link", ExportFormat::Link, community::kScoreLinkFormat},
}};

// An exact, case-sensitive match. Run lowers the --format text first, so "MSQ" finds msq.
const FormatName* FormatByName(std::string_view name) {
    const auto* found =
        std::find_if(kFormats.begin(), kFormats.end(), [&](const FormatName& f) { return f.name == name; });
    return found == kFormats.end() ? nullptr : found;
}

// Lowers ASCII letters only, without a locale; every other byte, UTF-8 included, passes unchanged.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// Mario Paint Composer names its songs "<title>]MarioPaint.txt"; any other
// .txt is a Super Mario Paint song.
const FormatName* FormatByPath(std::string_view path) {
    // The whole path is lowered, so "Song.TXT" picks smp. The mpc ending is tested before ".txt"
    // because those names also end in ".txt".
    const std::string lower = Lower(path);
    if (lower.ends_with("]mariopaint.txt")) {
        return FormatByName("mpc");
    }
    if (lower.ends_with(".txt")) {
        return FormatByName("smp");
    }
    if (lower.ends_with(".msq")) {
        return FormatByName("msq");
    }
    if (lower.ends_with(".json")) {
        return FormatByName("json");
    }
    return nullptr;
}

// msq and link are written from the song itself; json, smp and mpc first go through SongToScore.
community::WrittenSong WriteSong(ExportFormat format, const SongRecord& song) {
    switch (format) {
        case ExportFormat::Msq:
            return community::WriteMsq(song);
        case ExportFormat::Link:
            return community::WriteScoreLink(song);
        case ExportFormat::Json: {
            community::WrittenSong written = community::WriteMsq(song);  // the same notes fit, or not
            // The counts of notes written and left out stay those of the msq writer; only the text
            // is replaced by the JSON.
            written.text = community::WriteMarioSequencerJson(community::SongToScore(song));
            return written;
        }
        case ExportFormat::Smp:
            return community::WriteSmpSong(community::SongToScore(song));
        case ExportFormat::Mpc:
            return community::WriteMpcSong(community::SongToScore(song));
    }
    // Reached only for a value outside the enum, and gives an empty WrittenSong.
    return {};
}

// The format is settled before the argument count because --format link allows a single
// positional.
int Run(const CommandLine& commandLine) {
    const ParsedArguments& parsed = commandLine.arguments;
    const auto formatOption = parsed.Option("format");
    const FormatName* format = nullptr;
    if (formatOption) {
        format = FormatByName(Lower(*formatOption));
        if (format == nullptr) {
            return ReportUsage(kName, "--format takes msq, json, smp, mpc or link, not \"" + *formatOption + "\"");
        }
    }
    // A link is printed only with --format link and no OUT. "melvo export a.mvs --format link
    // out.txt" writes the link to out.txt instead.
    const bool printLink = format != nullptr && format->format == ExportFormat::Link && parsed.positionals.size() == 1;
    if (parsed.positionals.size() != 2 && !printLink) {
        return ReportUsage(kName, "expected the song file to read and the file to write");
    }
    if (format == nullptr) {
        // Without --format, OUT's name decides: "tune.msq" picks msq, and "tune.mid" is a usage
        // error.
        format = FormatByPath(parsed.positionals[1]);
        if (format == nullptr) {
            return ReportUsage(kName, parsed.positionals[1] + ": the name does not tell the format; give --format");
        }
    }
    const std::string& songPath = parsed.positionals[0];
    const auto stored = services::ReadSongFile(songPath);
    if (const auto* error = std::get_if<SongLoadError>(&stored)) {
        return Fail(kName, songPath + ": " + std::string(SongLoadMessage(*error)));
    }
    const community::WrittenSong written = WriteSong(format->format, std::get<services::StoredSong>(stored).song);
    if (printLink) {
        WriteOut(written.text);
    } else {
        const std::string& outPath = parsed.positionals[1];
        // Tested only when a file is written; a printed link leaves the song's file untouched.
        if (platform::IsSameFile(songPath, outPath)) {
            return Fail(kName, outPath + ": the export would replace the song it is made from");
        }
        // The exported text is written as raw bytes, atomically.
        if (!platform::WriteFileAtomically(outPath, services::AsBytes(written.text))) {
            return Fail(kName, outPath + ": cannot be written");
        }
    }
    // The summary goes to standard error, so when a link is printed, standard output holds only
    // the link.
    WriteError("melvo export: " + community::ExportSummary(written, format->label));
    return kExitSuccess;
}

}  // namespace

// The only command shown here with a table of options, so "--format" reaches Run through the
// parser.
const Command& ExportCommand() {
    static const Command command{kName, "write a song for another Mario Paint composer program", kHelp, Run, kOptions};
    return command;
}

}  // namespace melvo::cli
