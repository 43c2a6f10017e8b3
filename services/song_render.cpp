/*
 * Renders a song offline into 16-bit samples by driving one Player. The whole passes are rendered
 * first, in blocks of up to 8192 samples taken from the sequencer. After that, the ring-out is
 * drawn one sample at a time until no voice sounds. Each block goes to the sink in order, and the
 * first false from the sink ends the render at once. PrepareRuns is called before the first block
 * is rendered.
 */
#include "services/song_render.hpp"

#include <algorithm>
#include <array>

namespace melvo::services {
namespace {

constexpr std::size_t kBlockSamples = 8192;

}  // namespace

std::uint64_t PassSamples(const SongRecord& song, int loops) {
    // Both factors are widened to 64 bits before the multiply, so a long pass times many loops
    // cannot wrap.
    return static_cast<std::uint64_t>(SamplesPerPass(song.tempo)) * static_cast<std::uint64_t>(loops);
}

void FillFromSequencer(Player& player, std::span<std::int16_t> out) { player.RenderSamples(out); }

bool RenderSong(const SongRecord& song, const InstrumentBank& bank, int loops, const SampleSink& sink) {
    Player player(song.tempo, song, bank);
    player.PrepareRuns();
    std::array<std::int16_t, kBlockSamples> block{};
    // For example, 20000 samples go out as blocks of 8192, 8192 and 3616.
    for (std::uint64_t left = PassSamples(song, loops); left > 0;) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
        const std::span<std::int16_t> samples(block.data(), count);
        FillFromSequencer(player, samples);
        if (!sink(samples)) {
            return false;
        }
        left -= count;
    }
    // Every sounding voice moves on by at least the smallest pitch step per
    // sample through a finite sample, so the ring-out ends.
    while (player.AnyVoiceSounding()) {
        std::size_t count = 0;
        // A block ends early once the last voice stops, so the final ring-out block may be short.
        // It is never empty, because the outer test has just seen a voice sounding.
        while (count < block.size() && player.AnyVoiceSounding()) {
            block[count++] = player.RingOutSample();
        }
        if (!sink(std::span<const std::int16_t>(block.data(), count))) {
            return false;
        }
    }
    return true;
}

}  // namespace melvo::services
