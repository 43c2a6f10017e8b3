/*
 * Renders a song to an audio file. RenderSongFile first checks the request: loop count, output
 * extension, and that neither input is the output. It then loads the song, loads or finds its
 * bank, and hands off to WriteSongAudio. WriteSongAudio picks the format from the extension,
 * creates the writer, streams rendered blocks into it while counting samples, and commits it. Each
 * failure comes back as a message in the variant's second alternative.
 */
#include "services/audio_export.hpp"

#include "platform/files.hpp"
#include "services/audio_file_writer.hpp"
#include "services/bank_finding.hpp"
#include "services/file_reading.hpp"
#include "services/song_render.hpp"

namespace melvo::services {

std::variant<RenderedFile, std::string> WriteSongAudio(const std::string& path, const SongRecord& song,
                                                       const InstrumentBank& bank, int loops) {
    const auto format = AudioFormatOfPath(path);
    if (!format) {
        return path + ": unknown audio file extension; expected .wav, .flac or .ogg";
    }
    auto writer = AudioFileWriter::Create(path, *format);
    if (const auto* error = std::get_if<std::string>(&writer)) {
        return path + ": " + *error;
    }
    AudioFileWriter& audio = *std::get<std::unique_ptr<AudioFileWriter>>(writer);
    RenderedFile result;
    // The count grows by every block handed to the writer, and the callback passes on Write's
    // result.
    const bool whole = RenderSong(song, bank, loops, [&](std::span<const std::int16_t> samples) {
        result.samples += samples.size();
        return audio.Write(samples);
    });
    // Because of short-circuiting, Commit runs only when rendering was whole; either failure
    // reports the writer's error text.
    if (!whole || !audio.Commit()) {
        return path + ": " + audio.Error();
    }
    return result;
}

std::variant<RenderedFile, RenderFailure> RenderSongFile(const RenderRequest& request) {
    // Argument checks come before any file is opened, so a bad request fails without touching the
    // disk.
    if (request.loops < 1 || request.loops > kMaxLoops) {
        return RenderFailure{"--loops takes a whole number from 1 to 100, not '" + std::to_string(request.loops) + "'"};
    }
    // The extension is also checked here, so an unusable output name fails before the song is
    // read.
    if (!AudioFormatOfPath(request.outPath)) {
        return RenderFailure{request.outPath + ": unknown audio file extension; expected .wav, .flac or .ogg"};
    }
    // The song path is always checked; the bank path only when the request gives one.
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
    // Without an explicit bank, the bank is found from the program's path and the song.
    auto bank = request.bankPath ? LoadBankFile(*request.bankPath) : FindBankForSong(request.programPath, song);
    if (auto* failure = std::get_if<std::string>(&bank)) {
        return RenderFailure{std::move(*failure)};
    }
    auto written = WriteSongAudio(request.outPath, song, std::get<InstrumentBank>(bank), request.loops);
    if (auto* failure = std::get_if<std::string>(&written)) {
        return RenderFailure{std::move(*failure)};
    }
    return std::get<RenderedFile>(written);
}

}  // namespace melvo::services
