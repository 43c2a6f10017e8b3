// Super Mario Paint songs (".txt"): a header line
//   TEMPO: 400.000000, EXT: 0, TIME: 4/4, SOUNDSET: soundset3.sf2
// (no SOUNDSET before version 1.2; the tempo in the writer's locale, so
// "400,000000" too), then one line per column that holds notes:
//   BAR:BEAT,MARIO C4,YOSHI E4#,COIN G3bm1,VOL: 96
// Note names C2..C6 sit one octave below the treble reading of the same
// staff position, so "B2" is our B3.
#pragma once

#include <span>
#include <string_view>
#include <variant>

#include "community/format_reader.hpp"

namespace melvo::community {

inline constexpr std::string_view kSmpSongFormat = "Super Mario Paint song";

// One song from its text; `title` is the song's name (its file name).
ScoreRead ParseSmpSong(std::string_view text, const std::string& title);

bool LooksLikeSmpSong(const InputFile& input, const LoadSibling& load);
ReadResult ReadSmpSongs(std::span<const InputFile> inputs, const LoadSibling& load);

}  // namespace melvo::community
