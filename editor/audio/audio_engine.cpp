#include "editor/audio/audio_engine.hpp"

#include <algorithm>
#include <limits>

namespace melvo::editor {
namespace {

// A preview's song plays at the slowest tempo, so that its one note never
// meets the song's next pass (a beat there lasts over 18 seconds).
constexpr std::uint8_t kPreviewTempo = 0;

std::int16_t SaturatingAdd(std::int16_t a, std::int16_t b) {
    const int sum = a + b;
    return static_cast<std::int16_t>(
        std::clamp(sum, int{std::numeric_limits<std::int16_t>::min()}, int{std::numeric_limits<std::int16_t>::max()}));
}

}  // namespace

AudioEngine::AudioEngine(const InstrumentBank& bank) : bank_(&bank) { previewSongs_.fill(EmptySong(kPreviewTempo)); }

bool AudioEngine::Play(const SongRecord& song, int fromBeat, bool loop) {
    return Send(CommandKind::Play, &song, std::clamp(fromBeat, 0, kBeatsPerSong - 1), loop, 0, 0);
}

bool AudioEngine::Stop() { return Send(CommandKind::Stop, nullptr, 0, false, 0, 0); }

bool AudioEngine::SetLoop(bool loop) { return Send(CommandKind::SetLoop, nullptr, 0, loop, 0, 0); }

bool AudioEngine::Preview(std::uint8_t instrument, std::uint8_t pitch) {
    return Send(CommandKind::Preview, nullptr, 0, false, instrument, pitch);
}

bool AudioEngine::ReplaceSong(const SongRecord& song) { return Send(CommandKind::ReplaceSong, &song, 0, false, 0, 0); }

bool AudioEngine::Send(CommandKind kind, const SongRecord* song, std::int32_t beat, bool loop, std::uint8_t instrument,
                       std::uint8_t pitch) {
    Command* command = commands_.BeginPush();
    if (command == nullptr) {
        return false;
    }
    command->kind = kind;
    command->beat = beat;
    command->loop = loop;
    command->instrument = instrument;
    command->pitch = pitch;
    if (song != nullptr) {
        command->song = *song;
    }
    commands_.EndPush();
    return true;
}

void AudioEngine::Render(std::span<std::int16_t> out) {
    TakeCommands();
    RenderPlayback(out);
    MixPreviews(out);
    playingBeat_.store(lastBeat_, std::memory_order_release);
}

void AudioEngine::TakeCommands() {
    while (const Command* command = commands_.Front()) {
        Take(*command);
        commands_.Pop();
    }
}

void AudioEngine::Take(const Command& command) {
    switch (command.kind) {
        case CommandKind::Play:
            StartPlayback(command);
            break;
        case CommandKind::Stop:
            state_ = PlayState::Stopped;
            player_.reset();
            lastBeat_ = -1;
            break;
        case CommandKind::SetLoop:
            loop_ = command.loop;
            break;
        case CommandKind::Preview:
            StartPreview(command.instrument, command.pitch);
            break;
        case CommandKind::ReplaceSong:
            // player_ reads liveSong_ only when a beat starts.
            liveSong_ = command.song;
            break;
    }
}

// No note runs are prepared: building them allocates, and without them the
// sequencer works each note out as it plays, with the same samples.
void AudioEngine::StartPlayback(const Command& command) {
    liveSong_ = command.song;
    playerTempo_ = liveSong_.tempo;
    player_.emplace(playerTempo_, liveSong_, *bank_, std::int64_t{command.beat} * SamplesPerBeat(playerTempo_));
    state_ = PlayState::Playing;
    loop_ = command.loop;
}

// A Player on a song of one note: the voice, its bank slot and its pitch
// step are exactly the sequencer's, with nothing worked out twice here.
void AudioEngine::StartPreview(std::uint8_t instrument, std::uint8_t pitch) {
    const std::size_t voice = nextPreview_;
    nextPreview_ = (nextPreview_ + 1) % kPreviewVoiceCount;
    previewSongs_[voice].notes[0][0] = NoteSlot{pitch, instrument};
    previews_[voice].emplace(kPreviewTempo, previewSongs_[voice], *bank_);
}

void AudioEngine::RenderPlayback(std::span<std::int16_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const std::span<std::int16_t> rest = out.subspan(done);
        switch (state_) {
            case PlayState::Playing:
                done += RenderPlayingBeat(rest);
                break;
            case PlayState::RingingOut:
                done += RenderRingOut(rest);
                break;
            case PlayState::Stopped:
                std::fill(rest.begin(), rest.end(), std::int16_t{0});
                done = out.size();
                break;
        }
    }
}

// Renders up to the end of the current beat; returns the samples given.
std::size_t AudioEngine::RenderPlayingBeat(std::span<std::int16_t> out) {
    if (player_->samplesLeftInBeat() == static_cast<std::size_t>(player_->samplesPerBeat())) {
        ApplyNewTempo();
    }
    const std::int32_t beat = player_->beat();
    const std::size_t length = std::min(out.size(), player_->samplesLeftInBeat());
    player_->RenderSamples(out.first(length));
    lastBeat_ = beat;
    if (!loop_ && player_->redrawPending() && player_->beat() == 0) {
        state_ = PlayState::RingingOut;  // beat 95 is over
    }
    return length;
}

// As melvo render ends a song: the voices sound on until their samples run
// out, then playback stops.
std::size_t AudioEngine::RenderRingOut(std::span<std::int16_t> out) {
    std::size_t done = 0;
    while (done < out.size() && player_->AnyVoiceSounding()) {
        out[done++] = player_->RingOutSample();
    }
    if (!player_->AnyVoiceSounding()) {
        state_ = PlayState::Stopped;
        player_.reset();
    }
    lastBeat_ = -1;
    return done;
}

// At a beat's start: a new tempo takes over only where a fresh sequencer
// sounds the same as the running one, which is when no voice rings or when
// the beat starts notes (which stops every voice).
void AudioEngine::ApplyNewTempo() {
    if (liveSong_.tempo == playerTempo_) {
        return;
    }
    const std::int32_t beat = player_->beat();
    if (player_->AnyVoiceSounding() && !BeatStartsNotes(liveSong_.notes[static_cast<std::size_t>(beat)])) {
        return;
    }
    playerTempo_ = liveSong_.tempo;
    player_.emplace(playerTempo_, liveSong_, *bank_, std::int64_t{beat} * SamplesPerBeat(playerTempo_));
}

void AudioEngine::MixPreviews(std::span<std::int16_t> out) {
    if (out.empty()) {
        return;  // a preview not yet started has no voice sounding either
    }
    for (std::optional<Player>& preview : previews_) {
        if (!preview) {
            continue;
        }
        for (std::size_t done = 0; done < out.size();) {
            const std::size_t length = std::min(out.size() - done, previewScratch_.size());
            const std::span<std::int16_t> values(previewScratch_.data(), length);
            preview->RenderSamples(values);
            for (std::size_t i = 0; i < length; ++i) {
                out[done + i] = SaturatingAdd(out[done + i], values[i]);
            }
            done += length;
        }
        if (!preview->AnyVoiceSounding()) {
            preview.reset();
        }
    }
}

}  // namespace melvo::editor
