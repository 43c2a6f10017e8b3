/*
 * Builds a Player's clock and starts the notes of each beat; the per-sample mixing lives inline in
 * the header. The four-argument constructor derives the beat and the position within it from a
 * sample count. Both constructors precompute one read step per pitch, so starting a note needs no
 * pitch math. NextSample calls StartBeat whenever a beat begins. StartBeat maps each voice's note
 * to a bank slot and restarts the voices only when the beat holds at least one occupied note.
 */
#include "player/sequencer.hpp"

#include <algorithm>

namespace melvo {

Player::Player(std::uint8_t tempo, const SongRecord& song, const InstrumentBank& bank) : Player(tempo, song, bank, 0) {}

Player::Player(std::uint8_t tempo, const SongRecord& song, const InstrumentBank& bank, std::int64_t sampleCount)
    : song_(&song), bank_(&bank), samplesPerBeat_(SamplesPerBeat(tempo)) {
    // Negative counts are clamped to zero so the modulo and division below give non-negative
    // values.
    sampleCount_ = std::max<std::int64_t>(sampleCount, 0);
    sampleInBeat_ = static_cast<std::int32_t>(sampleCount_ % samplesPerBeat_);
    // With 8000 samples per beat and a count of 776000, 97 whole beats have passed, so beat 97 %
    // 96 = 1 and sampleInBeat_ is 0.
    beat_ = static_cast<std::int32_t>((sampleCount_ / samplesPerBeat_) % kBeatsPerSong);
    for (std::size_t pitch = 0; pitch < kPitchTable.size(); ++pitch) {
        steps_[pitch] = PitchStep(kPitchTable[pitch]);
    }
}

void Player::PrepareRuns(std::size_t memoryLimit) {
    runs_ = NoteRuns::Build(*song_, *bank_, samplesPerBeat_, memoryLimit);
}

bool Player::AnyVoiceSounding() const {
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& voice) { return voice.active; });
}

void Player::StartBeat() {
    const BeatNotes& notes = song_->notes[static_cast<std::size_t>(beat_)];
    std::array<std::uint8_t, kVoiceCount> bankSlots{};
    bool anyOccupied = false;
    for (std::size_t k = 0; k < kVoiceCount; ++k) {
        bankSlots[k] = MapInstrumentSlot(notes[k].instrument, notes[k].pitch);
        anyOccupied = anyOccupied || IsOccupiedNote(notes[k], bankSlots[k]);
    }
    if (!anyOccupied) {
        return;  // an empty beat lets every voice ring on
    }
    // Every voice is reset here, including those whose slot in this beat is empty, so one new note
    // silences all ringing voices.
    for (Voice& voice : voices_) {
        voice.position = 0.0;
        voice.active = false;
    }
    for (std::size_t k = 0; k < kVoiceCount; ++k) {
        if (IsOccupiedNote(notes[k], bankSlots[k])) {
            StartNote(voices_[k], notes[k], bankSlots[k]);
        }
    }
}

// A note that names no bank slot or no pitch step, or a slot without
// samples, still took the voice (it stopped the others) but stays silent.
void Player::StartNote(Voice& voice, const NoteSlot& note, std::uint8_t bankSlot) const {
    voice.pitch = note.pitch;
    voice.elapsed = 0;
    if (bankSlot >= bank_->slots.size()) {
        voice.sample = nullptr;
        return;
    }
    const SampleSlot& slot = bank_->slots[bankSlot];
    voice.sample = &slot;
    // PlayableCount caps the slot's count at the samples actually held, so StepVoice never reads
    // past them.
    const std::size_t playable = PlayableCount(slot);
    if (note.pitch >= steps_.size() || playable == 0) {
        return;
    }
    voice.samples = slot.data.data();
    voice.length = static_cast<double>(playable);
    voice.step = steps_[note.pitch];
    voice.active = true;
}

}  // namespace melvo
