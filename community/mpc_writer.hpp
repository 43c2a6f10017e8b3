// Mario Paint Composer's song text, one line: "4/4*", 384 columns each
// ending in ":" (a column with notes is six "+"-ended note fields, then the
// volume letter "q"), then "\"%" and the tempo in columns a minute. A note
// field is the instrument letter (a = Mario .. o = Heart) and the staff
// letter (a = C6 .. p = B3, our pitch 1).
#pragma once

#include <string_view>

#include "community/score.hpp"
#include "community/song_to_score.hpp"

namespace melvo::community {

inline constexpr std::string_view kMpcFormat = "Mario Paint Composer";

// The first 384 columns of the score, at most five notes a column (as the
// program plays); sharps and flats are written, further notes counted as
// off its staff. The tempo is rounded to a whole number.
WrittenSong WriteMpcSong(const Score& score);

}  // namespace melvo::community
