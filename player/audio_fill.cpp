#include "player/audio_fill.hpp"

#include <algorithm>
#include <array>

namespace melvo {
namespace {

// Samples rendered at a time on the audio thread's stack.
constexpr std::size_t kChunkSamples = 1024;

void StoreLittleEndian(std::span<const std::int16_t> samples, std::uint8_t* out) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto sample = static_cast<std::uint16_t>(samples[i]);
        out[2 * i] = static_cast<std::uint8_t>(sample & 0xFFu);
        out[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
    }
}

}  // namespace

void FillAudioBuffer(Player& player, const RedrawFrames& frames, FrameWriter writeFrame,
                     std::span<std::uint8_t> buffer) {
    const std::size_t sampleCount = buffer.size() / 2;
    std::array<std::int16_t, kChunkSamples> chunk;
    std::size_t done = 0;
    while (done < sampleCount) {
        // A chunk never runs past the end of a beat, so the frame comes right
        // after the beat's last sample.
        const std::size_t length = std::min({sampleCount - done, chunk.size(), player.samplesLeftInBeat()});
        const std::span<std::int16_t> samples(chunk.data(), length);
        player.RenderSamples(samples);
        StoreLittleEndian(samples, buffer.data() + 2 * done);
        done += length;
        if (player.redrawPending()) {
            writeFrame(frames.ForBeat(player.beat()));
        }
    }
}

}  // namespace melvo
