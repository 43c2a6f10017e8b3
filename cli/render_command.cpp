// melvo render: a song written as an audio file.
#include <array>
#include <charconv>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/output.hpp"
#include "services/audio_export.hpp"
#include "services/audio_file_writer.hpp"
#include "services/song_render.hpp"

namespace melvo::cli {
namespace {

// Parses the render command's arguments into a render request, checks them, and hands the request
// to the song renderer, turning any failure into the exit status. Run needs exactly two
// positionals, then reads the optional bank and loop count. The audio format is judged from the
// output path before any rendering, so a bad extension fails without the song ever being read.
constexpr std::string_view kName = "render";

constexpr std::string_view kHelp =
    "usage: melvo render SONG.mvs OUT [--bank BANK.mvi] [--loops N]\n"
    "\n"
    "Writes the song as audio: mono, 32004 samples per second, the format\n"
    "chosen by OUT's extension: .wav (16-bit PCM), .flac or .ogg (Vorbis).\n"
    "The samples are exactly what melvoplay plays: N passes through the 96\n"
    "beats (1 unless --loops says otherwise, at most 100), then the notes\n"
    "still sounding ring out with no new beat started.\n"
    "\n"
    "The bank is found as melvoplay finds it (the song's bank name in the\n"
    "instruments directory beside the programs, else default.mvi there),\n"
    "unless --bank names a bank file. OUT is replaced only once it is whole.\n";

constexpr std::array<OptionSpec, 2> kOptions = {{{"bank"}, {"loops"}}};

// Accepts only a whole decimal number in 1..kMaxLoops with nothing before or after it: "3" gives
// 3, while "3x", " 3", "0" and "" give nothing.
std::optional<int> Loops(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > services::kMaxLoops) {
        return std::nullopt;
    }
    return value;
}

int Run(const CommandLine& commandLine) {
    const ParsedArguments& parsed = commandLine.arguments;
    if (parsed.positionals.size() != 2) {
        return ReportUsage(kName, "expected the song file and the audio file to write");
    }
    // Loops starts at 1 and is replaced below only when --loops is given; an absent bank stays
    // empty so the renderer looks for the bank itself.
    services::RenderRequest request{parsed.positionals[0], parsed.positionals[1], parsed.Option("bank"), 1,
                                    commandLine.programPath};
    if (const auto loops = parsed.Option("loops")) {
        const auto value = Loops(*loops);
        if (!value) {
            return ReportUsage(kName, "--loops takes a whole number from 1 to 100, not '" + *loops + "'");
        }
        request.loops = *value;
    }
    if (!services::AudioFormatOfPath(request.outPath)) {
        return ReportUsage(kName, request.outPath + ": unknown audio file extension; expected .wav, .flac or .ogg");
    }
    // The rendered sample count is not used; only a failure changes the exit status.
    const auto rendered = services::RenderSongFile(request);
    if (const auto* failure = std::get_if<services::RenderFailure>(&rendered)) {
        return Fail(kName, failure->message);
    }
    return kExitSuccess;
}

}  // namespace

// The command is built once, on the first call, and the same object is returned every time.
const Command& RenderCommand() {
    static const Command command{kName, "write a song as a .wav, .flac or .ogg audio file", kHelp, Run, kOptions};
    return command;
}

}  // namespace melvo::cli
