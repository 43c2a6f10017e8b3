// A song rendered offline: the player's own sequencer from the start of the
// song for whole passes, then the ring-out of the notes still sounding.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "formats/song_record.hpp"
#include "player/bank_file.hpp"
#include "player/sequencer.hpp"

namespace melvo::services {

inline constexpr int kMaxLoops = 100;

// Takes each block of samples in order; false stops the render.
using SampleSink = std::function<bool(std::span<const std::int16_t>)>;

// The samples of `loops` passes through the 96 beats.
std::uint64_t PassSamples(const SongRecord& song, int loops);

// Fills `out` with the sequencer's next samples, exactly as the player plays them.
void FillFromSequencer(Player& player, std::span<std::int16_t> out);

// Gives `sink` the first `loops` passes of the song, sample for sample what
// the sequencer gives from the start of the song, then the ring-out: no new
// beat starts, and the voices still sounding play on until each has stopped.
// Returns false when the sink stopped the render.
bool RenderSong(const SongRecord& song, const InstrumentBank& bank, int loops, const SampleSink& sink);

}  // namespace melvo::services
