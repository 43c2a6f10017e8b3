// Running the real melvo, and reading back the audio files it writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_support.hpp"

namespace melvo::test {

inline const std::string kMelvoProgram = std::string(MELVO_BIN_DIR) + "/melvo";

// melvo with these arguments (argv[0] is added).
ProcessResult RunMelvo(const std::vector<std::string>& arguments, const ProcessOptions& options = {});

struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    int format = 0;  // libsndfile's SF_FORMAT_* bits
    std::vector<std::int16_t> samples;
};

// The file decoded by libsndfile, or nothing if it cannot be read.
std::optional<DecodedAudio> DecodeAudioFile(const std::filesystem::path& path);

// The names of the files in `directory`.
std::vector<std::string> FileNames(const std::filesystem::path& directory);

}  // namespace melvo::test
