// A song written as an audio file: rendered by the player's own sequencer
// and encoded by the audio file writer, the output replaced only when whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "formats/song_record.hpp"
#include "player/bank_file.hpp"

namespace melvo::services {

struct RenderRequest {
    std::string songPath;
    std::string outPath;
    std::optional<std::string> bankPath;  // none: found as the player finds it
    int loops = 1;                        // 1..kMaxLoops
    std::string programPath;              // argv[0], for the bank beside the programs
};

struct RenderedFile {
    std::uint64_t samples = 0;  // all of them, ring-out included
};

struct RenderFailure {
    std::string message;  // the whole line after "melvo render: "
};

// The song file of the request rendered with its bank into the audio file.
std::variant<RenderedFile, RenderFailure> RenderSongFile(const RenderRequest& request);

// `loops` passes of `song` and the ring-out, written to `path` in the format
// its extension names; the samples written, or "PATH: reason".
std::variant<RenderedFile, std::string> WriteSongAudio(const std::string& path, const SongRecord& song,
                                                       const InstrumentBank& bank, int loops);

}  // namespace melvo::services
