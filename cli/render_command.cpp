// melvo render: a song written as an audio file.
#include "cli/render_command.hpp"

#include <array>
#include <charconv>

#include "cli/arguments.hpp"
#include "cli/audio_file_writer.hpp"
#include "cli/commands.hpp"
#include "cli/file_input.hpp"
#include "cli/output.hpp"
#include "cli/song_render.hpp"
#include "formats/text_field.hpp"
#include "notation/song_notation.hpp"
#include "platform/file_byte_source.hpp"
#include "platform/files.hpp"
#include "platform/program_path.hpp"

namespace melvo::cli {
namespace {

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

constexpr std::array<std::string_view, 2> kOptions = {"bank", "loops"};

std::optional<int> Loops(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxLoops) {
        return std::nullopt;
    }
    return value;
}

BankLoadResult LoadNamedBank(const std::string& path) {
    const auto file = platform::RegularFile::Open(path);
    if (!file) {
        return BankLoadError::FileNotFound;
    }
    const platform::FileByteSource source(*file);
    return ParseInstrumentBank(source);
}

std::variant<InstrumentBank, RenderFailure> LoadBank(const RenderRequest& request, const SongRecord& song) {
    if (request.bankPath) {
        BankLoadResult bank = LoadNamedBank(*request.bankPath);
        if (const auto* error = std::get_if<BankLoadError>(&bank)) {
            return RenderFailure{*request.bankPath + ": " +
                                 (*error == BankLoadError::FileNotFound ? std::string("file not found")
                                                                        : std::string(BankLoadMessage(*error)))};
        }
        return std::get<InstrumentBank>(std::move(bank));
    }
    const std::string bankName = FieldText(song.bankName);
    BankLoadResult bank = FindSongBank(request.programPath, bankName);
    if (const auto* error = std::get_if<BankLoadError>(&bank)) {
        // Every directory of the search, so the message says all the places looked in.
        std::string places;
        for (const std::string& directory : BankDirectories(platform::ProgramDirectory(request.programPath.c_str()))) {
            places += places.empty() ? directory : " and " + directory;
        }
        return RenderFailure{"bank " + notation::QuotedText(bankName) + " (looked for in " + places + ", then " +
                             std::string(kDefaultBankName) + " there): " + std::string(BankLoadMessage(*error))};
    }
    return std::get<InstrumentBank>(std::move(bank));
}

int Run(const CommandLine& commandLine) {
    const ParsedArguments parsed = ParseArguments(commandLine.arguments, kOptions);
    if (!parsed.error.empty()) {
        return ReportUsage(kName, parsed.error);
    }
    if (parsed.positionals.size() != 2) {
        return ReportUsage(kName, "expected the song file and the audio file to write");
    }
    RenderRequest request{parsed.positionals[0], parsed.positionals[1], parsed.Option("bank"), 1,
                          commandLine.programPath};
    if (const auto loops = parsed.Option("loops")) {
        const auto value = Loops(*loops);
        if (!value) {
            return ReportUsage(kName, "--loops takes a whole number from 1 to 100, not '" + *loops + "'");
        }
        request.loops = *value;
    }
    if (!AudioFormatOfPath(request.outPath)) {
        return ReportUsage(kName, request.outPath + ": unknown audio file extension; expected .wav, .flac or .ogg");
    }
    const auto rendered = RenderSongFile(request);
    if (const auto* failure = std::get_if<RenderFailure>(&rendered)) {
        ReportFailure(kName, failure->message);
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

BankLoadResult FindSongBank(const std::string& programPath, const std::string& bankName) {
    // The player's own search: beside the program, then in an installed tree.
    return FindAndLoadBank(BankDirectories(platform::ProgramDirectory(programPath.c_str())), bankName).result;
}

std::variant<RenderedFile, RenderFailure> RenderSongFile(const RenderRequest& request) {
    if (request.loops < 1 || request.loops > kMaxLoops) {
        return RenderFailure{"--loops takes a whole number from 1 to 100, not '" + std::to_string(request.loops) + "'"};
    }
    const auto format = AudioFormatOfPath(request.outPath);
    if (!format) {
        return RenderFailure{request.outPath + ": unknown audio file extension; expected .wav, .flac or .ogg"};
    }
    for (const auto& input : {std::optional<std::string>(request.songPath), request.bankPath}) {
        if (input && platform::IsSameFile(*input, request.outPath)) {
            return RenderFailure{request.outPath + ": the audio would replace its own input " + *input};
        }
    }
    const auto stored = ReadSongFile(request.songPath);
    if (const auto* error = std::get_if<SongLoadError>(&stored)) {
        return RenderFailure{request.songPath + ": " + std::string(SongLoadMessage(*error))};
    }
    const SongRecord& song = std::get<StoredSong>(stored).song;
    auto bank = LoadBank(request, song);
    if (auto* failure = std::get_if<RenderFailure>(&bank)) {
        return std::move(*failure);
    }
    auto writer = AudioFileWriter::Create(request.outPath, *format);
    if (const auto* error = std::get_if<std::string>(&writer)) {
        return RenderFailure{request.outPath + ": " + *error};
    }
    AudioFileWriter& audio = *std::get<std::unique_ptr<AudioFileWriter>>(writer);
    RenderedFile result;
    const bool whole =
        RenderSong(song, std::get<InstrumentBank>(bank), request.loops, [&](std::span<const std::int16_t> samples) {
            result.samples += samples.size();
            return audio.Write(samples);
        });
    if (!whole || !audio.Commit()) {
        return RenderFailure{request.outPath + ": " + audio.Error()};
    }
    return result;
}

const Command& RenderCommand() {
    static const Command command{kName, "write a song as a .wav, .flac or .ogg audio file", kHelp, Run};
    return command;
}

}  // namespace melvo::cli
