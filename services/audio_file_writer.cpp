/*
 * Encodes mono 16-bit samples with libsndfile's virtual I/O into an atomic file writer, so the
 * encoder never writes the target path itself. Create opens the temporary file and wraps it in an
 * Output that holds the write position and a failure flag. It hands that Output to sf_open_virtual
 * as user data, and the free callbacks Length, Seek, Write and Tell then send every encoder call
 * to it. Write feeds samples and Commit closes the encoder before committing the file. The first
 * failure is kept in error_, and every later call then returns false.
 */
#include "services/audio_file_writer.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

#include "music/tempo.hpp"
#include "platform/files.hpp"

namespace melvo::services {

// Shared by the writer and the libsndfile callbacks, which reach it only through the void* user
// data; it lives behind a unique_ptr so its address stays fixed while the encoder holds it.
struct AudioFileWriter::Output {
    platform::AtomicFileWriter file;
    // Where the next Write lands; Seek may move it back into bytes already written, so a header
    // can be rewritten in place.
    sf_count_t position = 0;
    // Set by the Write callback when WriteAt fails, and checked by Write and Commit together with
    // the encoder's own return value.
    bool failed = false;
};

namespace {

// A RIFF file counts its bytes in 32 bits.
constexpr std::uint64_t kMaxWavDataBytes = 0xFFFFFFFFull - 1024;

AudioFileWriter::Output& OutputOf(void* userData) { return *static_cast<AudioFileWriter::Output*>(userData); }

sf_count_t Length(void* userData) { return static_cast<sf_count_t>(OutputOf(userData).file.Size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* userData) {
    AudioFileWriter::Output& output = OutputOf(userData);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = output.position;
    } else if (whence == SEEK_END) {
        base = static_cast<sf_count_t>(output.file.Size());
    }
    // A negative result is refused with -1 and the position is left unchanged: at position 100,
    // SEEK_CUR with -120 gives -20 and returns -1. A position past the end is only recorded here.
    if (base + offset < 0) {
        return -1;
    }
    output.position = base + offset;
    return output.position;
}

// Only written, never read back: the encoders write headers and seek back
// to fill them in.
sf_count_t Read(void*, sf_count_t, void*) { return 0; }

// Writes at the tracked position instead of appending, so a write after a backward seek overwrites
// earlier bytes; a failed write reports 0 bytes to the encoder and marks the output failed.
sf_count_t Write(const void* data, sf_count_t count, void* userData) {
    AudioFileWriter::Output& output = OutputOf(userData);
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(count));
    if (!output.file.WriteAt(static_cast<std::uint64_t>(output.position), bytes)) {
        output.failed = true;
        return 0;
    }
    output.position += count;
    return count;
}

sf_count_t Tell(void* userData) { return OutputOf(userData).position; }

// The fields follow SF_VIRTUAL_IO's order: file length, seek, read, write, tell.
SF_VIRTUAL_IO kVirtualIo = {Length, Seek, Read, Write, Tell};

// The WAV and FLAC codes pair the container with 16-bit PCM, and Ogg pairs it with the Vorbis
// codec; the final 0 is reached only by a value outside the enum.
int FormatCode(AudioFormat format) {
    switch (format) {
        case AudioFormat::Wav:
            return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case AudioFormat::Flac:
            return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case AudioFormat::OggVorbis:
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    }
    return 0;
}

SNDFILE* SndFile(void* handle) { return static_cast<SNDFILE*>(handle); }

}  // namespace

std::optional<AudioFormat> AudioFormatOfPath(std::string_view path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t separator = path.find_last_of("/\\");
    if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) {
        return std::nullopt;
    }
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (extension == "wav") {
        return AudioFormat::Wav;
    }
    if (extension == "flac") {
        return AudioFormat::Flac;
    }
    if (extension == "ogg") {
        return AudioFormat::OggVorbis;
    }
    return std::nullopt;
}

std::variant<std::unique_ptr<AudioFileWriter>, std::string> AudioFileWriter::Create(const std::string& path,
                                                                                    AudioFormat format) {
    auto file = platform::AtomicFileWriter::Create(path);
    if (!file) {
        return std::string("cannot be written");
    }
    // The Output is built and owned before the encoder is opened, so it exists for as long as
    // sndfile_ can call back into it.
    auto output = std::make_unique<Output>(Output{std::move(*file)});
    std::unique_ptr<AudioFileWriter> writer(new AudioFileWriter(std::move(output), format));
    SF_INFO info{};
    info.samplerate = kOutputRate;
    info.channels = 1;
    info.format = FormatCode(format);
    // If the open fails there is no handle to ask, so sf_strerror(nullptr) gives libsndfile's last
    // global error; the writer is then destroyed on return, and its uncommitted output goes with
    // it.
    writer->sndfile_ = sf_open_virtual(&kVirtualIo, SFM_WRITE, &info, writer->output_.get());
    if (writer->sndfile_ == nullptr) {
        return "cannot be encoded: " + std::string(sf_strerror(nullptr));
    }
    return writer;
}

AudioFileWriter::AudioFileWriter(std::unique_ptr<Output> output, AudioFormat format)
    : output_(std::move(output)), format_(format) {}

// The encoder is closed in the body, before the members are destroyed, so any final writes through
// the callbacks still find output_ alive. After Commit, sndfile_ is null and nothing is closed
// twice.
AudioFileWriter::~AudioFileWriter() {
    if (sndfile_ != nullptr) {
        sf_close(SndFile(sndfile_));
    }
    // An uncommitted output removes its temporary file as it goes.
}

// Keeps only the first message, so a later failure cannot hide the cause; it always returns false,
// so callers can return its result directly.
bool AudioFileWriter::Fail(std::string message) {
    if (error_.empty()) {
        error_ = std::move(message);
    }
    return false;
}

bool AudioFileWriter::Write(std::span<const std::int16_t> samples) {
    if (!error_.empty() || sndfile_ == nullptr) {
        return false;
    }
    // With one channel a frame is two bytes. The limit is 4294966271 bytes, so the call that
    // brings frames_ to 2147483136 is refused. The count is raised before the check, so once
    // refused the writer stays failed.
    frames_ += samples.size();
    if (format_ == AudioFormat::Wav && frames_ * 2 > kMaxWavDataBytes) {
        return Fail("longer than a .wav file can hold (4 GiB); use .flac or .ogg, or fewer loops");
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    // A short count from sf_write_short and a failure flagged by the Write callback are both
    // treated as a write error.
    if (sf_write_short(SndFile(sndfile_), samples.data(), count) != count || output_->failed) {
        return Fail("cannot be written");
    }
    return true;
}

bool AudioFileWriter::Commit() {
    if (!error_.empty() || sndfile_ == nullptr) {
        return false;
    }
    // sf_close finishes the stream through the callbacks, so the failure flag is read only after
    // it. sndfile_ is cleared at once, so the destructor never closes it again, even when
    // committing fails.
    const int closed = sf_close(SndFile(sndfile_));
    sndfile_ = nullptr;
    if (closed != 0 || output_->failed || !output_->file.Commit()) {
        return Fail("cannot be written");
    }
    return true;
}

}  // namespace melvo::services
