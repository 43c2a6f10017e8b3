// A song in the song notation, both ways: a song file written as text and
// a text compiled into a song file.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/song_record.hpp"
#include "player/song_file.hpp"

namespace melvo::services {

// The song file for a text in the song notation, or one line per mistake:
// "SOURCE:LINE:COLUMN: what was expected".
std::variant<SongFileImage, std::vector<std::string>> CompileSongText(std::string_view sourceName,
                                                                      std::string_view text);

// The notation of the song at `path`. A version-1 song stores no bank name,
// so its text names none: compiled, it becomes version 2 with an empty one.
std::variant<std::string, SongLoadError> SongFileText(const std::string& path);

}  // namespace melvo::services
