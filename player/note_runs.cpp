/*
 * Precomputes, for each bank slot and pitch a song plays, the divided samples a voice would give,
 * so playback can read them instead of stepping. PairsOfSong finds how long each pair can sound;
 * Build sizes each run with ChainLength inside the memory limit, reserves storage once and fills
 * it with FillRun. Find returns pointers into that storage, and PositionAfter rebuilds a voice's
 * exact position from checkpoints.
 */
#include "player/note_runs.hpp"

#include <algorithm>

#include "player/sequencer.hpp"

namespace melvo {
namespace {

constexpr std::size_t kPairCount = kRunSlotCount * kRunPitchCount;

std::size_t PairKey(std::size_t bankSlot, std::size_t pitch) { return bankSlot * kRunPitchCount + pitch; }

// Bytes of a run of `entries` values: the values and up to one checkpoint
// per started stretch of kRunCheckpointSpacing, plus one at the end.
std::size_t RunBytes(std::int64_t entries) {
    const auto count = static_cast<std::size_t>(entries);
    const auto spacing = static_cast<std::size_t>(kRunCheckpointSpacing);
    // An upper bound on what Build stores: 128 entries count 256 + 3 * 8 = 280 bytes, though a run
    // that ends there keeps 2 checkpoints.
    return count * sizeof(std::int16_t) + (count / spacing + 1) * sizeof(double);
}

// The most entries whose RunBytes fit in `bytes`.
std::int64_t EntriesWithin(std::size_t bytes) {
    const auto spacing = static_cast<std::size_t>(kRunCheckpointSpacing);
    if (bytes < sizeof(double)) {
        return 0;
    }
    // Since RunBytes(n) <= n * 136 / 64 + 8, the result always fits: 284 bytes give 129 entries,
    // which take 282, so Build's remaining never wraps.
    return static_cast<std::int64_t>((bytes - sizeof(double)) * spacing /
                                     (spacing * sizeof(std::int16_t) + sizeof(double)));
}

struct NoteChain {
    const std::int16_t* samples;
    double length;  // playable samples, as a position
    double step;
};

// How many of at most `limit` values the chain gives before the note is
// over, and whether it is over by then.
std::pair<std::int64_t, bool> ChainLength(const NoteChain& chain, std::int64_t limit) {
    double position = 0.0;
    // The step that reaches length still counts, as its value was read first: length 10, step 2.5
    // reads at 0, 2.5, 5, 7.5 and returns {4, true}.
    for (std::int64_t n = 0; n < limit;) {
        position += chain.step;
        ++n;
        if (position >= chain.length) {
            return {n, true};
        }
    }
    return {limit, false};
}

// Appends `entries` values and their checkpoints, the way StepVoice reads
// them.
void FillRun(const NoteChain& chain, std::int64_t entries, bool ends, std::vector<std::int16_t>& thirds,
             std::vector<double>& checkpoints) {
    double position = 0.0;
    for (std::int64_t n = 0; n < entries; ++n) {
        // checkpoints[k] is the position before entry k * 64 is read, which is the position after
        // k * 64 samples.
        if (n % kRunCheckpointSpacing == 0) {
            checkpoints.push_back(position);
        }
        const std::int16_t value = chain.samples[static_cast<std::int64_t>(position)];
        thirds.push_back(static_cast<std::int16_t>(value / 3));
        position += chain.step;
    }
    // A run that goes on after a whole stretch gets one more checkpoint, so
    // PositionAfter(prepared) finds checkpoints[prepared / 64].
    if (!ends && entries % kRunCheckpointSpacing == 0) {
        checkpoints.push_back(position);
    }
}

// For each (bank slot, pitch) pair the song plays, in order of first use:
// the longest it can sound, up to the start of the next beat with notes.
struct PairUse {
    std::vector<std::size_t> order;
    std::array<std::int64_t, kPairCount> longest{};
};

PairUse PairsOfSong(const SongRecord& song, const InstrumentBank& bank, std::int32_t samplesPerBeat) {
    std::array<bool, kBeatsPerSong> startsNotes{};
    for (std::size_t beat = 0; beat < song.notes.size(); ++beat) {
        startsNotes[beat] = BeatStartsNotes(song.notes[beat]);
    }
    PairUse use;
    for (std::size_t beat = 0; beat < song.notes.size(); ++beat) {
        if (!startsNotes[beat]) {
            continue;
        }
        std::int64_t beats = 1;
        // The distance to the next beat with notes wraps around the song; a song with one such
        // beat lets its notes sound all kBeatsPerSong beats.
        while (beats < kBeatsPerSong && !startsNotes[(beat + static_cast<std::size_t>(beats)) % kBeatsPerSong]) {
            ++beats;
        }
        for (const NoteSlot& note : song.notes[beat]) {
            const std::size_t bankSlot = MapInstrumentSlot(note.instrument, note.pitch);
            if (bankSlot >= kRunSlotCount || note.pitch >= kRunPitchCount || PlayableCount(bank.slots[bankSlot]) == 0) {
                continue;  // silent: nothing to prepare
            }
            const std::size_t key = PairKey(bankSlot, note.pitch);
            // An unseen pair still holds 0; with a positive samplesPerBeat each key enters order
            // once.
            if (use.longest[key] == 0) {
                use.order.push_back(key);
            }
            use.longest[key] = std::max(use.longest[key], beats * samplesPerBeat);
        }
    }
    return use;
}

}  // namespace

double NoteRun::PositionAfter(std::int64_t elapsed) const {
    const std::int64_t stretch = elapsed / kRunCheckpointSpacing;
    double position = checkpoints[stretch];
    // Repeated addition, not a multiply, gives the same rounding as the chain itself: elapsed 130
    // starts at checkpoints[2] and adds step twice.
    for (std::int64_t n = stretch * kRunCheckpointSpacing; n < elapsed; ++n) {
        position += step;
    }
    return position;
}

NoteRuns NoteRuns::Build(const SongRecord& song, const InstrumentBank& bank, std::int32_t samplesPerBeat,
                         std::size_t memoryLimit) {
    const PairUse use = PairsOfSong(song, bank, samplesPerBeat);
    NoteRuns runs;
    // First the lengths, so that the storage is taken once and exactly.
    std::size_t remaining = memoryLimit;
    std::size_t thirdsTotal = 0;
    std::size_t checkpointsTotal = 0;
    std::vector<NoteChain> chains;
    runs.runs_.reserve(use.order.size());
    chains.reserve(use.order.size());
    for (const std::size_t key : use.order) {
        const SampleSlot& slot = bank.slots[key / kRunPitchCount];
        const NoteChain chain{slot.data.data(), static_cast<double>(PlayableCount(slot)),
                              PitchStep(kPitchTable[key % kRunPitchCount])};
        // Once memory is spent, EntriesWithin gives 0 and later pairs get no run.
        const std::int64_t limit = std::min(use.longest[key], EntriesWithin(remaining));
        const auto [prepared, ends] = ChainLength(chain, limit);
        // Only a memory cut marks the runs incomplete; a note that ends early or lasts to the next
        // beat is whole.
        if (!ends && prepared < use.longest[key]) {
            runs.complete_ = false;
        }
        // Pairs with nothing prepared keep kNone in index_, so Find reports no run.
        if (prepared == 0) {
            continue;
        }
        const std::size_t checkpointCount =
            static_cast<std::size_t>((prepared + kRunCheckpointSpacing - 1) / kRunCheckpointSpacing) +
            (!ends && prepared % kRunCheckpointSpacing == 0 ? 1 : 0);
        runs.index_[key] = static_cast<std::int32_t>(runs.runs_.size());
        runs.runs_.push_back({thirdsTotal, checkpointsTotal, prepared, ends, chain.step});
        chains.push_back(chain);
        thirdsTotal += static_cast<std::size_t>(prepared);
        checkpointsTotal += checkpointCount;
        remaining -= RunBytes(prepared);
    }
    runs.thirds_.reserve(thirdsTotal);
    runs.checkpoints_.reserve(checkpointsTotal);
    for (std::size_t i = 0; i < runs.runs_.size(); ++i) {
        FillRun(chains[i], runs.runs_[i].prepared, runs.runs_[i].endsAtPrepared, runs.thirds_, runs.checkpoints_);
    }
    return runs;
}

NoteRun NoteRuns::Find(std::size_t bankSlot, std::int32_t pitch) const {
    if (bankSlot >= kRunSlotCount || pitch < 0 || static_cast<std::size_t>(pitch) >= kRunPitchCount) {
        return {};
    }
    const std::int32_t index = index_[PairKey(bankSlot, static_cast<std::size_t>(pitch))];
    if (index == kNone) {
        return {};
    }
    const Layout& layout = runs_[static_cast<std::size_t>(index)];
    return {thirds_.data() + layout.thirdsOffset, layout.prepared, layout.endsAtPrepared,
            checkpoints_.data() + layout.checkpointsOffset, layout.step};
}

std::size_t NoteRuns::memoryBytes() const {
    // Capacities count the storage actually reserved; the index table adds a fixed 256 entries.
    return thirds_.capacity() * sizeof(std::int16_t) + checkpoints_.capacity() * sizeof(double) +
           runs_.capacity() * sizeof(Layout) + sizeof(index_);
}

}  // namespace melvo
