// How quickly the editor's audio engine answers and what it costs.
//
//   melvo_editor_audio_bench           buffer size from the sound device
//   melvo_editor_audio_bench SAMPLES   that buffer size, no device opened
//
// 1. The buffer size: what the default sound device grants for the 512
//    samples the editor asks for (SDL's dummy driver stands in when there
//    is no device; SDL_AUDIODRIVER chooses another).
// 2. A preview's delay, in samples of the output stream, from the key (the
//    Preview command) to the note's first sample handed to the device, for
//    a key at every sample position within a buffer's period. The device's
//    own output latency comes on top and is not SDL's to report.
// 3. Render's cost per buffer, in CPU time, for three voices sounding on
//    every beat and three previews ringing, against the buffer's duration;
//    beside it the same samples from the player's sequencer with prepared
//    note runs, as melvoplay renders them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/audio/audio_device.hpp"
#include "editor/audio/audio_engine.hpp"
#include "player/sequencer.hpp"

namespace melvo::editor {
namespace {

constexpr int kRuns = 5;

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One second of noise in every slot: every note sounds through its beat.
InstrumentBank NoiseBank() {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> value(-32768, 32767);
    InstrumentBank bank;
    for (SampleSlot& slot : bank.slots) {
        std::vector<std::int16_t> samples(kOutputRate);
        for (std::int16_t& sample : samples) {
            sample = static_cast<std::int16_t>(value(random));
        }
        slot.count = static_cast<std::uint32_t>(samples.size());
        slot.data = std::move(samples);
    }
    return bank;
}

// Three notes on every beat, over all pitches and instruments.
SongRecord DenseSong() {
    SongRecord song = EmptySong(150);
    for (std::size_t beat = 0; beat < song.notes.size(); ++beat) {
        for (std::size_t slot = 0; slot < 3; ++slot) {
            const std::size_t n = beat * 3 + slot;
            song.notes[beat][slot] = {static_cast<std::uint8_t>(1 + n % 13), static_cast<std::uint8_t>(n % 15)};
        }
    }
    return song;
}

int GrantedBufferSamples() {
    const InstrumentBank bank;
    AudioEngine engine(bank);
    std::string reason;
    auto device = AudioDevice::Open(engine, reason);
    if (!device) {
        std::printf("No sound device (%s); SDL's dummy driver stands in.\n", reason.c_str());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = AudioDevice::Open(engine, reason);
    }
    if (!device) {
        std::printf("No dummy driver either (%s); taking 512.\n", reason.c_str());
        return kWantedBufferSamples;
    }
    return device->bufferSamples();
}

// Keys at each sample position of a buffer's period: the stream position
// of the note's first sample less that of the key.
void MeasurePreviewDelay(const InstrumentBank& bank, std::size_t buffer) {
    AudioEngine engine(bank);
    std::vector<std::int16_t> out(buffer);
    std::size_t longest = 0;
    std::size_t shortest = buffer * 4;
    double total = 0;
    for (std::size_t phase = 0; phase < buffer; ++phase) {
        engine.Stop();
        for (int i = 0; i < 40; ++i) {  // until the previous note has gone
            engine.Render(out);
        }
        // The key comes `phase` samples after the last buffer was taken.
        engine.Preview(0, 1);
        engine.Render(out);
        const auto first = static_cast<std::size_t>(
            std::find_if(out.begin(), out.end(), [](std::int16_t value) { return value != 0; }) - out.begin());
        const std::size_t delay = buffer - phase + first;
        longest = std::max(longest, delay);
        shortest = std::min(shortest, delay);
        total += static_cast<double>(delay);
    }
    const double toMs = 1000.0 / kOutputRate;
    std::printf("Preview delay, key to first sample handed to the device (%zu keys):\n", buffer);
    std::printf("  shortest %zu, mean %.1f, longest %zu samples (%.2f / %.2f / %.2f ms)\n", shortest,
                total / static_cast<double>(buffer), longest, static_cast<double>(shortest) * toMs,
                total / static_cast<double>(buffer) * toMs, static_cast<double>(longest) * toMs);
}

template <typename RenderOne>
double CpuPerBuffer(std::size_t buffers, RenderOne renderOne) {
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const double start = CpuSeconds();
        for (std::size_t i = 0; i < buffers; ++i) {
            renderOne();
        }
        runs.push_back((CpuSeconds() - start) / static_cast<double>(buffers));
    }
    return Median(runs);
}

void MeasureRenderCost(const InstrumentBank& bank, std::size_t buffer) {
    const SongRecord song = DenseSong();
    const std::size_t buffers = static_cast<std::size_t>(SamplesPerPass(song.tempo)) / buffer;  // a pass
    std::vector<std::int16_t> out(buffer);
    std::int64_t checksum = 0;

    auto engine = std::make_unique<AudioEngine>(bank);
    engine->Play(song, 0, true);
    const double engineCost = CpuPerBuffer(buffers, [&] {
        engine->Render(out);
        checksum += out.back();
    });
    const double withPreviews = CpuPerBuffer(buffers, [&] {
        if (engine->PlayingBeat() % 8 == 0) {
            engine->Preview(3, 5);
            engine->Preview(7, 9);
            engine->Preview(14, 13);
        }
        engine->Render(out);
        checksum += out.back();
    });
    Player player(song.tempo, song, bank);
    player.PrepareRuns();
    const double playerCost = CpuPerBuffer(buffers, [&] {
        player.RenderSamples(out);
        checksum += out.back();
    });

    const double bufferSeconds = static_cast<double>(buffer) / kOutputRate;
    auto print = [&](const char* what, double seconds) {
        std::printf("  %-44s %7.2f us  (%.3f%% of the buffer's %.1f ms)\n", what, seconds * 1e6,
                    100 * seconds / bufferSeconds, bufferSeconds * 1000);
    };
    std::printf("Render, CPU per %zu-sample buffer, median of %d passes of a song with 3 notes a beat:\n", buffer,
                kRuns);
    print("engine, playback", engineCost);
    print("engine, playback and 3 previews every 8 beats", withPreviews);
    print("player's sequencer with prepared note runs", playerCost);
    std::printf("  [checksum %lld]\n", static_cast<long long>(checksum));
}

int Main(int argc, char** argv) {
    if (argc > 2) {
        std::fputs("usage: melvo_editor_audio_bench [BUFFER_SAMPLES]\n", stderr);
        return 2;
    }
    int buffer = 0;
    if (argc == 2) {
        buffer = std::atoi(argv[1]);
        if (buffer <= 0 || buffer > 65536) {
            std::fputs("BUFFER_SAMPLES must be 1..65536\n", stderr);
            return 2;
        }
        std::printf("Buffer: %d samples, as given.\n", buffer);
    } else {
        buffer = GrantedBufferSamples();
        std::printf("Buffer: asked for %d samples, granted %d (%.1f ms).\n", kWantedBufferSamples, buffer,
                    1000.0 * buffer / kOutputRate);
    }
    const InstrumentBank bank = NoiseBank();
    MeasurePreviewDelay(bank, static_cast<std::size_t>(buffer));
    MeasureRenderCost(bank, static_cast<std::size_t>(buffer));
    return 0;
}

}  // namespace
}  // namespace melvo::editor

int main(int argc, char** argv) {
    try {
        return melvo::editor::Main(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        std::fputs("failed\n", stderr);
    }
    return 1;
}
