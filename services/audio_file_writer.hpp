// Mono 16-bit audio at the player's rate, encoded by libsndfile as WAV
// (16-bit PCM), FLAC or Ogg Vorbis, and streamed into a temporary file that
// replaces the target only once the encoding is complete.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace melvo::services {

enum class AudioFormat { Wav, Flac, OggVorbis };

// The format that a path's extension names (".wav", ".flac", ".ogg", in any
// letter case), or none.
std::optional<AudioFormat> AudioFormatOfPath(std::string_view path);

class AudioFileWriter {
public:
    // The writer, or why the file cannot be started.
    static std::variant<std::unique_ptr<AudioFileWriter>, std::string> Create(const std::string& path,
                                                                              AudioFormat format);
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // Encodes the next samples; false once anything failed (see Error).
    bool Write(std::span<const std::int16_t> samples);
    // Finishes the encoding and puts the file in place of the target. False
    // leaves the target as it was.
    bool Commit();
    // What went wrong, once Write or Commit returned false.
    const std::string& Error() const { return error_; }

    struct Output;  // the temporary file and the position libsndfile writes at

private:
    AudioFileWriter(std::unique_ptr<Output> output, AudioFormat format);
    bool Fail(std::string message);

    std::unique_ptr<Output> output_;
    void* sndfile_ = nullptr;  // SNDFILE*, kept out of this header
    AudioFormat format_;
    std::uint64_t frames_ = 0;
    std::string error_;
};

}  // namespace melvo::services
