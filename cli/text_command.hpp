// melvo text: a song file in the song notation.
#pragma once

#include <string>
#include <variant>

#include "player/song_file.hpp"

namespace melvo::cli {

// The notation of the song at `path`. A version-1 song stores no bank name,
// so its text names none: compiled, it becomes version 2 with an empty one.
std::variant<std::string, SongLoadError> SongFileText(const std::string& path);

}  // namespace melvo::cli
