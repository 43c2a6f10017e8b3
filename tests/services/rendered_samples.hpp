// What the render core gives for a song, and what the player's sequencer
// plays from its start: the two sides the render tests compare.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "player/sequencer.hpp"
#include "services/song_render.hpp"

namespace melvo::test {

// `loops` passes and the ring-out, as the render core gives them.
inline std::vector<std::int16_t> RenderedSamples(const SongRecord& song, const InstrumentBank& bank, int loops) {
    std::vector<std::int16_t> samples;
    const bool whole = services::RenderSong(song, bank, loops, [&](std::span<const std::int16_t> block) {
        samples.insert(samples.end(), block.begin(), block.end());
        return true;
    });
    EXPECT_TRUE(whole);
    return samples;
}

// The first `count` samples the sequencer plays.
inline std::vector<std::int16_t> SequencerSamples(const SongRecord& song, const InstrumentBank& bank,
                                                  std::uint64_t count) {
    Player player(song.tempo, song, bank);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (std::int16_t& sample : samples) {
        sample = player.NextSample();
    }
    return samples;
}

}  // namespace melvo::test
