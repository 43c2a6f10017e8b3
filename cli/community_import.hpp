// The shell of `melvo import` for the community formats: reading the inputs
// and the files beside them, placing the score and writing the song(s).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "community/format_reader.hpp"
#include "community/place_score.hpp"

namespace melvo::cli {

// The input named by `argument`: the file's bytes, or, when it names no
// readable file, the argument's own text (a score link). Nothing, after a
// report, when the file is too large to be a song.
std::optional<community::InputFile> ReadImportInput(std::string_view command, const std::string& argument);

// "song.mvs" -> "song-3.mvs": the name of the third stretch with --split.
std::string SplitOutputPath(const std::string& outPath, int number);

// Reads, places and writes; returns the exit status after any report.
int ImportCommunitySong(std::string_view command, const community::FormatReader& reader,
                        const std::vector<community::InputFile>& inputs, const std::string& outPath,
                        const community::PlaceOptions& options);

}  // namespace melvo::cli
