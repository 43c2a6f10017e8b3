// The sequencer and mixer: turns a song and its bank into 16-bit mono samples
// at 32004 per second, one call at a time, with a beat clock that loops the
// song's 96 beats forever and flags each new beat for a redraw.
//
// Free of any audio or console code, so tests and offline rendering drive it
// directly. Rendering a song to a file, for instance:
//
//     Player player(song.tempo, song, bank);
//     player.PrepareRuns();         // once, before the first block
//     player.RenderSamples(block);  // block after block, any sizes
//
// NextSample gives the same samples one at a time; it is the reference that
// RenderSamples is checked against.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/song_record.hpp"
#include "music/instruments.hpp"
#include "music/pitch.hpp"
#include "music/tempo.hpp"
#include "player/bank_file.hpp"
#include "player/note_runs.hpp"

namespace melvo {

inline constexpr int kVoiceCount = 3;

// The samples of a slot that a voice may read.
inline std::size_t PlayableCount(const SampleSlot& slot) { return std::min<std::size_t>(slot.count, slot.data.size()); }

struct Voice {
    double position = 0.0;               // read position in the sample, in samples
    std::int32_t pitch = 255;            // pitch byte of the note, 0..255
    const SampleSlot* sample = nullptr;  // the slot being played, or none
    bool active = false;                 // sounding

    // Worked out when the note starts, so the per-sample path only adds.
    double step = 0.0;                      // read positions per output sample
    double length = 0.0;                    // sample->count, as a position
    const std::int16_t* samples = nullptr;  // sample->data
    std::int64_t elapsed = 0;               // samples given since the note started
};

// One voice's value for this output sample; moves the voice on and stops it
// when its sample runs out.
inline std::int16_t StepVoice(Voice& voice) {
    if (!voice.active) {
        return 0;
    }
    // position lies in 0..length-1 (below 2^32), so a signed conversion
    // suffices and spares the check an unsigned one needs.
    const std::int16_t value = voice.samples[static_cast<std::int64_t>(voice.position)];
    voice.position += voice.step;
    ++voice.elapsed;
    if (voice.position >= voice.length) {
        voice.active = false;
        voice.position = 0.0;
    }
    return value;
}

class Player {
public:
    // A player at the very start of the song.
    Player(std::uint8_t tempo, const SongRecord& song, const InstrumentBank& bank);
    // A player whose clock stands as after `sampleCount` samples (beat and
    // position within it), with all voices stopped: for long-run checks.
    Player(std::uint8_t tempo, const SongRecord& song, const InstrumentBank& bank, std::int64_t sampleCount);

    // The next output sample. Afterwards redrawPending() tells whether a beat
    // has just ended; beat() is then the beat the next sample starts. The
    // reference for RenderSamples.
    inline std::int16_t NextSample();

    // Works out the runs of the notes this song plays (see NoteRuns), within
    // `memoryLimit` bytes. Allocates: call it before playback starts, once
    // the song and bank are final (the runs are made from their samples).
    // Without it, or past the limit, RenderSamples works the notes out as
    // they play, with the same result.
    void PrepareRuns(std::size_t memoryLimit = kDefaultRunMemoryLimit);

    // Fills `out` with exactly the samples that out.size() NextSample calls
    // would give, and leaves the player as they would, redraw flag and beat
    // clock included: redrawPending() tells whether the last sample ended a
    // beat. To redraw at every beat, end each call at most
    // samplesLeftInBeat() samples ahead. Allocates nothing.
    void RenderSamples(std::span<std::int16_t> out);

    // One sample after the song has stopped: the voices sound on until their
    // samples run out, but no beat starts and the beat clock stands still.
    // What an offline render appends so that the last notes are not cut.
    inline std::int16_t RingOutSample();
    // Whether any voice still sounds.
    bool AnyVoiceSounding() const;

    bool redrawPending() const { return redrawPending_; }
    const SongRecord& song() const { return *song_; }
    const InstrumentBank& bank() const { return *bank_; }
    std::int32_t beat() const { return beat_; }
    const std::array<Voice, kVoiceCount>& voices() const { return voices_; }
    std::int64_t sampleCount() const { return sampleCount_; }
    std::int32_t samplesPerBeat() const { return samplesPerBeat_; }
    // Samples from here to the end of the current beat, 1..samplesPerBeat().
    std::size_t samplesLeftInBeat() const { return static_cast<std::size_t>(samplesPerBeat_ - sampleInBeat_); }
    const NoteRuns& runs() const { return runs_; }

private:
    inline std::int16_t MixVoices();
    void StartBeat();
    void StartNote(Voice& voice, const NoteSlot& note, std::uint8_t bankSlot) const;
    void RenderWithinBeat(std::span<std::int16_t> out);
    void AdvanceClock(std::size_t samples);

    bool redrawPending_ = false;
    const SongRecord* song_;
    const InstrumentBank* bank_;
    std::int32_t beat_ = 0;  // 0..95
    std::array<Voice, kVoiceCount> voices_{};
    std::int64_t sampleCount_ = 0;  // since playback began; never wraps in practice
    std::int32_t samplesPerBeat_;
    // sampleCount_ modulo samplesPerBeat_, kept by counting so that the
    // per-sample path needs no division.
    std::int32_t sampleInBeat_ = 0;
    std::array<double, kPitchTable.size()> steps_{};
    NoteRuns runs_;
};

// Steps the three voices, last first, and mixes them.
inline std::int16_t Player::MixVoices() {
    const int value2 = StepVoice(voices_[2]);
    const int value1 = StepVoice(voices_[1]);
    const int value0 = StepVoice(voices_[0]);
    // Each voice gives a third, truncated toward zero: the sum stays within
    // -32766..32766 and needs no clipping.
    return static_cast<std::int16_t>(value0 / 3 + value1 / 3 + value2 / 3);
}

inline std::int16_t Player::NextSample() {
    if (sampleInBeat_ == 0) {
        StartBeat();
    }
    const std::int16_t mixed = MixVoices();
    redrawPending_ = false;
    ++sampleCount_;
    if (++sampleInBeat_ == samplesPerBeat_) {
        sampleInBeat_ = 0;
        beat_ = (beat_ + 1) % kBeatsPerSong;
        redrawPending_ = true;
    }
    return mixed;
}

inline std::int16_t Player::RingOutSample() {
    redrawPending_ = false;
    return MixVoices();
}

}  // namespace melvo
