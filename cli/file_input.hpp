// Reading melvo's input files: a bounded prefix of a file, and a song file
// with the version it was stored in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/byte_io.hpp"
#include "formats/song_record.hpp"
#include "player/song_file.hpp"

namespace melvo::cli {

// A text's bytes, for the file writers.
inline Bytes AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// At most `maxBytes` from the start of the regular file at `path`; nothing
// when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadFilePrefix(const std::string& path, std::size_t maxBytes);

struct StoredSong {
    SongRecord song;  // as the player reads it: a version-1 song names default.mvi
    int version = 2;  // 1 or 2, as stored
};

// The player's own song reader, with the stored version kept.
std::variant<StoredSong, SongLoadError> ReadSongFile(const std::string& path);

}  // namespace melvo::cli
