// Super Mario Paint's song text: a header line "TEMPO: 258.919373, EXT: 0,
// TIME: 4/4, SOUNDSET: " and one line per column that holds notes,
// "bar:beat,MARIO B2,…,VOL: 96", CR LF after each. Its staff names sit one
// octave below the treble reading: our pitch 1 (B3) is its "B2".
#pragma once

#include <string_view>

#include "community/score.hpp"
#include "community/song_to_score.hpp"

namespace melvo::community {

inline constexpr std::string_view kSmpFormat = "Super Mario Paint";

// The score's notes with our 15 instruments on the program's staff (C2..C6
// in its names); the rest is counted as left out. The tempo is written as
// the score's columns a minute, to six decimals.
WrittenSong WriteSmpSong(const Score& score);

}  // namespace melvo::community
