// Advanced Mario Sequencer's song (.mss): XML, root MarioSequencerSong with
// "tempo" (columns a minute) and "measure" (columns a bar), then one chord
// per column. A chord's "volume" (0..16) is for all its notes; each child
// named for an instrument (mario, toad, …, ghost) lists its notes as
// letters A B C D E F G H a b c d e f g h i (A3 up to C6), a "+" (sharp) or
// "-" (flat) before a letter; an "x" before the name makes them mute marks.
// A chord may hold a speedmark (a tempo change) and a bookmark.
#pragma once

#include <string_view>

#include "community/read_failure.hpp"

namespace melvo::community {

inline constexpr std::string_view kAmsFormat = "song of Advanced Mario Sequencer";

// Whether `text` is XML whose root is MarioSequencerSong.
bool LooksLikeAms(std::string_view text);

ScoreRead ReadAms(std::string_view text);

}  // namespace melvo::community
