// Banks and songs built in code for the audio engine's tests, and the
// sequencer's own output to hold the engine's against.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "editor/audio/audio_engine.hpp"
#include "player/sequencer.hpp"

namespace melvo::editor::test {

// Noise of a given length in each slot: slots 0..15 last from one sample to
// several beats, and slot 9 is empty, so that notes ring across empty beats,
// end inside a beat or never sound.
inline InstrumentBank NoiseBank() {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> value(-32768, 32767);
    constexpr std::array<std::size_t, kBankSlotCount> kLengths = {3000, 1, 700,  9000, 12000, 2500, 20000, 4000,
                                                                  333,  0, 8000, 6000, 5000,  7000, 3983,  30000};
    InstrumentBank bank;
    for (std::size_t slot = 0; slot < kLengths.size(); ++slot) {
        std::vector<std::int16_t> samples(kLengths[slot]);
        for (std::int16_t& sample : samples) {
            sample = static_cast<std::int16_t>(value(random));
        }
        bank.slots[slot].count = static_cast<std::uint32_t>(samples.size());
        bank.slots[slot].data = std::move(samples);
    }
    return bank;
}

inline void SetNote(SongRecord& song, int beat, int slot, std::uint8_t pitch, std::uint8_t instrument) {
    song.notes[static_cast<std::size_t>(beat)][static_cast<std::size_t>(slot)] = NoteSlot{pitch, instrument};
}

// About half the beats hold one to three staff notes; the rest are empty,
// so that voices ring on across them.
inline SongRecord RandomSong(std::uint8_t tempo, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coin(0, 1);
    std::uniform_int_distribution<int> count(1, 3);
    std::uniform_int_distribution<int> pitch(1, 13);
    std::uniform_int_distribution<int> instrument(0, 14);
    SongRecord song = EmptySong(tempo);
    for (int beat = 0; beat < kBeatsPerSong; ++beat) {
        if (coin(random) == 0) {
            continue;
        }
        const int notes = count(random);
        for (int slot = 0; slot < notes; ++slot) {
            SetNote(song, beat, slot, static_cast<std::uint8_t>(pitch(random)),
                    static_cast<std::uint8_t>(instrument(random)));
        }
    }
    return song;
}

// `count` samples from the engine, in buffers of `bufferSize`.
inline std::vector<std::int16_t> RenderEngine(AudioEngine& engine, std::size_t count, std::size_t bufferSize) {
    std::vector<std::int16_t> out(count);
    for (std::size_t done = 0; done < count; done += bufferSize) {
        engine.Render(std::span<std::int16_t>(out).subspan(done, std::min(bufferSize, count - done)));
    }
    return out;
}

// `count` samples of the sequencer whose clock starts at `beat`, prepared
// the way melvoplay and melvo render prepare it.
inline std::vector<std::int16_t> SequencerFromBeat(const SongRecord& song, const InstrumentBank& bank, int beat,
                                                   std::size_t count) {
    Player player(song.tempo, song, bank, std::int64_t{beat} * SamplesPerBeat(song.tempo));
    player.PrepareRuns();
    std::vector<std::int16_t> out(count);
    player.RenderSamples(out);
    return out;
}

// The first index at which two renders differ, or their length.
inline std::size_t FirstDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(ia - a.begin());
}

}  // namespace melvo::editor::test
