// melvo render: a song written as an audio file.
#include "cli/commands.hpp"
#include "cli/output.hpp"

namespace melvo::cli {
namespace {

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

int Run(const CommandLine& commandLine) {
    (void)commandLine;
    ReportFailure("render", "not built yet");
    return kExitFailure;
}

}  // namespace

const Command& RenderCommand() {
    static const Command command{"render", "write a song as a .wav, .flac or .ogg audio file", kHelp, Run};
    return command;
}

}  // namespace melvo::cli
