/*
 * Runs the built melvo and inspects what it leaves behind. RunMelvo puts the program path in front
 * of the given arguments and hands them to RunProcess. DecodeAudioFile reads any file libsndfile
 * can open as interleaved 16-bit samples, and FileNames lists a directory so that a test can check
 * that no extra or temporary files were left.
 */
#include "tests/cli/melvo_run.hpp"

#include <sndfile.h>

#include <algorithm>

namespace melvo::test {

ProcessResult RunMelvo(const std::vector<std::string>& arguments, const ProcessOptions& options) {
    std::vector<std::string> argv = {kMelvoProgram};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv, options);
}

std::optional<DecodedAudio> DecodeAudioFile(const std::filesystem::path& path) {
    SF_INFO info{};
    // sf_open fills the zeroed SF_INFO with the rate, channel count, format bits and frame count,
    // or returns null if the file cannot be read.
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return std::nullopt;
    }
    DecodedAudio audio;
    audio.sampleRate = info.samplerate;
    audio.channels = info.channels;
    audio.format = info.format;
    // Frames times channels gives the count of interleaved samples.
    audio.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    // sf_read_short converts whatever the file's encoding is to 16-bit samples.
    const sf_count_t read = sf_read_short(file, audio.samples.data(), static_cast<sf_count_t>(audio.samples.size()));
    sf_close(file);
    // The vector is cut to what was actually read, and a negative count leaves it empty.
    audio.samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(read, 0)));
    return audio;
}

std::vector<std::string> FileNames(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator's order is unspecified, so the names are sorted to compare with fixed
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace melvo::test
