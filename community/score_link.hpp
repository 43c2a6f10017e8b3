// A MarioSequencer web edition link that carries a whole song in its query:
// "?SCORE=…&TEMPO=…&LOOP=…&END=…&TIME44=…" (or the short keys S, T, L, E,
// B), the five values of an .msq file. Given as the query alone, with or
// without its "?", or as the whole address.
#pragma once

#include <string>
#include <string_view>

#include "community/read_failure.hpp"
#include "community/song_to_score.hpp"
#include "formats/song_record.hpp"

namespace melvo::community {

inline constexpr std::string_view kScoreLinkFormat = "MarioSequencer score link";

// Whether `text` (an argument or a file's contents) is such a link.
bool LooksLikeScoreLink(std::string_view text);

// Failures count bytes of `text`.
ScoreRead ReadScoreLink(std::string_view text);

// "?SCORE=…&TEMPO=…&LOOP=TRUE&END=97&TIME44=TRUE", slot for slot.
WrittenSong WriteScoreLink(const SongRecord& song);

}  // namespace melvo::community
