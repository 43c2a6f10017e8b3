// The MarioSequencer web edition's saved song: a JSON object whose "notes"
// hold one array per column. A note is the number (instrument << 8) | row,
// row 0 the top line (G5) .. 12 (B3), bit 0x80 a sharp and 0x40 a flat; a
// string "TEMPO=n" in a column changes the tempo there. "end" is the number
// of columns played, "tempo" columns per minute (a number or a string).
#pragma once

#include <string>
#include <string_view>

#include "community/read_failure.hpp"
#include "community/score.hpp"

namespace melvo::community {

inline constexpr std::string_view kMarioSequencerJsonFormat = "MarioSequencer JSON song";

// Whether `text` looks like such a song: a JSON object with "notes".
bool LooksLikeMarioSequencerJson(std::string_view text);

ScoreRead ReadMarioSequencerJson(std::string_view text);

// The song as the web edition saves it: the columns, then one empty column
// where its end mark stands, "end" on the last column, one tempo. Notes off
// the 13 rows or on an instrument outside 0..14 must have been left out.
std::string WriteMarioSequencerJson(const Score& score);

}  // namespace melvo::community
