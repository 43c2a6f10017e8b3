// melvo compile: the song notation turned into a song file.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/song_record.hpp"

namespace melvo::cli {

// The song file for a text in the song notation, or one line per mistake:
// "SOURCE:LINE:COLUMN: what was expected".
std::variant<SongFileImage, std::vector<std::string>> CompileSongText(std::string_view sourceName,
                                                                      std::string_view text);

}  // namespace melvo::cli
