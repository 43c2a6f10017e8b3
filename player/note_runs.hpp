// Each note's contribution to the mix, worked out once before playback: for a
// bank slot and pitch, the run of sample[position] / 3 values that a voice
// gives from the note's start, with the same position += step chain the voice
// follows. Mixing then only adds up to three runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/song_record.hpp"
#include "player/bank_file.hpp"

namespace melvo {

// Runs of the bank slots 0..15 at the pitch bytes 0..15.
inline constexpr std::size_t kRunSlotCount = kBankSlotCount;
inline constexpr std::size_t kRunPitchCount = 16;

// Room that the runs of one song may take, checkpoints included: the
// prefixes that fit are prepared, the rest of every note is worked out
// as it plays, sample by sample.
inline constexpr std::size_t kDefaultRunMemoryLimit = std::size_t{64} << 20;

// The read position is kept every this many samples of a run, so that a
// voice's exact position at any point costs at most this many additions.
inline constexpr std::int64_t kRunCheckpointSpacing = 64;

// The prepared start of one note's run.
struct NoteRun {
    const std::int16_t* thirds = nullptr;  // thirds[i]: the voice's i-th value, divided by 3
    std::int64_t prepared = 0;             // entries in thirds
    bool endsAtPrepared = false;           // the note is over after `prepared` samples
    const double* checkpoints = nullptr;   // position after k * kRunCheckpointSpacing samples
    double step = 0.0;

    // The voice's read position after `elapsed` samples, 0 <= elapsed <=
    // prepared, while the note still sounds: the same additions in the same
    // order as the voice made them.
    double PositionAfter(std::int64_t elapsed) const;
};

class NoteRuns {
public:
    // No runs: every note is worked out as it plays.
    NoteRuns() { index_.fill(kNone); }

    // The runs of the (bank slot, pitch) pairs that `song` plays, each as
    // long as it can sound: until its sample ends, at most up to the next
    // beat that starts notes. Pairs are taken in the order they first occur
    // in the song; the one that meets `memoryLimit` gets the start that fits,
    // later ones none. Notes past their prepared start are worked out as
    // they play.
    static NoteRuns Build(const SongRecord& song, const InstrumentBank& bank, std::int32_t samplesPerBeat,
                          std::size_t memoryLimit);

    // The run of a bank slot at a pitch byte; `prepared` is 0 when none is.
    NoteRun Find(std::size_t bankSlot, std::int32_t pitch) const;

    std::size_t runCount() const { return runs_.size(); }
    // All the runs take, their table included. The limit given to Build
    // bounds the thirds and checkpoints; the table adds at most 11 KiB.
    std::size_t memoryBytes() const;
    bool complete() const { return complete_; }  // every note's run fitted whole

private:
    static constexpr std::int32_t kNone = -1;

    struct Layout {
        std::size_t thirdsOffset;
        std::size_t checkpointsOffset;
        std::int64_t prepared;
        bool endsAtPrepared;
        double step;
    };

    std::array<std::int32_t, kRunSlotCount * kRunPitchCount> index_{};
    std::vector<Layout> runs_;
    // Offsets rather than pointers, so that a copy never points into the
    // original's storage.
    std::vector<std::int16_t> thirds_;
    std::vector<double> checkpoints_;
    bool complete_ = true;
};

}  // namespace melvo
