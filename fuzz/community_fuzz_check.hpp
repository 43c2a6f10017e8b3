// What every community reader's fuzz target checks of a score it read: the
// placement accounts for every note, once as one part and once split, and
// every placed note is a natural on our staff with one of our instruments.
#pragma once

#include <vector>

#include "community/place_score.hpp"
#include "music/instruments.hpp"

namespace melvo::community {

inline int NotesIn(const std::vector<Score>& scores) {
    int notes = 0;
    for (const Score& score : scores) {
        for (const ScoreColumn& column : score.columns) {
            notes += static_cast<int>(column.notes.size());
        }
    }
    return notes;
}

inline void CheckPlacement(const std::vector<Score>& scores, const PlaceOptions& options) {
    const Placement placement = PlaceScores(scores, options);
    int accounted = placement.placed;
    for (const int dropped : placement.dropped) {
        accounted += dropped;
    }
    if (accounted != NotesIn(scores) || placement.songs.empty() ||
        (options.split && static_cast<int>(placement.songs.size()) != placement.stretches)) {
        __builtin_trap();
    }
    for (const PlacedSong& song : placement.songs) {
        for (const auto& beat : song.song.notes) {
            for (const auto& slot : beat) {
                if (!slot.IsEmptyPair() && !IsStaffNote(slot)) {
                    __builtin_trap();
                }
            }
        }
    }
    if (PlacementSummary(placement).empty()) {
        __builtin_trap();
    }
}

inline void CheckScores(const std::vector<Score>& scores) {
    CheckPlacement(scores, {});
    PlaceOptions split;
    split.split = true;
    split.transpose = -3;
    split.dropSharps = true;
    CheckPlacement(scores, split);
    PlaceOptions late;
    late.startBar = 3;
    late.part = 2;
    if (late.part <= CountStretches(scores, late)) {
        CheckPlacement(scores, late);
    }
}

}  // namespace melvo::community
