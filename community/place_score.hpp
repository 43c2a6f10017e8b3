// The shared step of every community import: a score (or the songs of an
// arrangement, in order) placed on our 96 beats of three natural notes, with
// everything that does not fit counted by reason.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "community/score.hpp"
#include "community/tempo_mapping.hpp"
#include "formats/song_record.hpp"

namespace melvo::community {

inline constexpr int kMaxStartBar = 100000;  // far beyond any real song

struct PlaceOptions {
    std::optional<int> startBar;        // counted from 1, bars of the score's own metre; none: bar 1
    std::optional<int> startColumn;     // counted from 0; wins over startBar
    int part = 1;                       // the Nth stretch of 96 columns, counted from 1
    bool split = false;                 // every stretch as a song of its own
    bool dropSharps = false;            // otherwise a sharp or flat plays the natural of its staff step
    int transpose = 0;                  // staff steps added to every note
    std::optional<std::uint8_t> tempo;  // the tempo byte; none: nearest to the score's tempo
    std::optional<std::string> title;   // none: the score's own
    std::optional<std::string> author;
};

enum class PlaceDrop {
    BeforeStart,      // before the start bar, or in a stretch before the chosen part
    AfterLastBeat,    // after beat 95 of the chosen part
    BeyondThree,      // a fourth or later note in a beat
    OffStaff,         // a staff step outside B3..G5
    SharpOrFlat,      // an accidental, with dropSharps
    OtherInstrument,  // an instrument Mario Paint lacks
    Mute,             // a mute or stop mark
};
inline constexpr std::size_t kPlaceDropCount = 7;

struct PlacedSong {
    SongRecord song;
    TempoChoice tempo;            // how the song's tempo was chosen
    double columnsPerMinute = 0;  // the source tempo at the song's first column
};

struct Placement {
    std::string format;
    int sources = 0;                // songs read (an arrangement holds several)
    std::vector<PlacedSong> songs;  // the chosen part, or every part with split
    int stretches = 0;              // stretches of 96 columns the score holds from the start
    int placed = 0;
    std::array<int, kPlaceDropCount> dropped{};   // indexed by PlaceDrop
    std::map<std::string, int> otherInstruments;  // source name -> notes dropped
    int naturalised = 0;                          // sharps and flats placed as naturals
    int volumes = 0;                              // placed notes whose volume (below full) is lost
    int tempoChanges = 0;                         // tempo marks inside the placed songs, not kept
    std::vector<std::string> extras;              // what else the file holds, from the score

    int Dropped(PlaceDrop reason) const { return dropped[static_cast<std::size_t>(reason)]; }
};

// The stretches of 96 columns the scores hold from the start: those of each
// score after the start, up to its last column with a note (at least one).
int CountStretches(const std::vector<Score>& scores, const PlaceOptions& options);

// Places the chosen part (or every part with split). A part beyond
// CountStretches gives no song; the caller refuses it first.
Placement PlaceScores(const std::vector<Score>& scores, const PlaceOptions& options);

// The closing lines of the import, each with its line end.
std::string PlacementSummary(const Placement& placement);

}  // namespace melvo::community
