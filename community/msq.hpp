// MarioSequencer for Windows' song file (.msq): KEY=VALUE lines, the first
// five SCORE, TEMPO, LOOP, END, TIME44 in that order. SCORE is hexadecimal,
// three slots a column: "0" for an empty slot, or a scale digit 1..D (1 the
// top row, G5; D the bottom, B3) then a tone digit 1..F (instrument + 1).
// TEMPO is columns a minute; END − 1 columns play; TIME44=TRUE is 4/4, else
// 3/4. A longer song is several numbered files, played in the order of the
// first number in each name, "suite15.5.msq" after "suite15.msq".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "community/read_failure.hpp"
#include "community/song_to_score.hpp"
#include "formats/song_record.hpp"

namespace melvo::community {

inline constexpr std::string_view kMsqFormat = "MarioSequencer MSQ song";

// Whether `text` opens with a SCORE= line.
bool LooksLikeMsq(std::string_view text);

ScoreRead ReadMsq(std::string_view text);

// The five values of an .msq file or a score link, as text, with where
// each stands (lines of a file, bytes of a link) for the failures.
enum MsqKey : std::size_t { kMsqScore, kMsqTempo, kMsqLoop, kMsqEnd, kMsqTime44, kMsqKeyCount };
inline constexpr std::array<std::string_view, kMsqKeyCount> kMsqKeys = {"SCORE", "TEMPO", "LOOP", "END", "TIME44"};
struct MsqFields {
    std::array<std::string, kMsqKeyCount> values;
    std::array<std::size_t, kMsqKeyCount> positions{};
    ReadUnit unit = ReadUnit::Line;
};
ScoreRead ReadMsqFields(const MsqFields& fields);

struct MsqPiece {
    std::string name;       // the file name, which sets the order
    std::string_view text;  // the file's contents
};
struct MsqPieceFailure {
    std::string name;
    ReadFailure failure;
};

// The pieces sorted as the program plays them.
std::vector<MsqPiece> SortMsqPieces(std::vector<MsqPiece> pieces);

// The pieces joined in the program's order into one score; where a piece's
// tempo differs from the one before, its first column carries the change.
std::variant<Score, MsqPieceFailure> ReadMsqPieces(std::vector<MsqPiece> pieces);

// The song as the program's five lines, slot for slot, END=97, 4/4, looped.
MsqFields SongToMsqFields(const SongRecord& song, WrittenSong& tally);
WrittenSong WriteMsq(const SongRecord& song);

}  // namespace melvo::community
