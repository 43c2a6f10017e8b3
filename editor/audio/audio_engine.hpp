// The editor's one mixer. The UI thread sends it commands (play from a beat,
// stop, preview a note, replace the song after an edit) through a lock-free
// queue; the audio thread takes them at the start of each buffer and renders
// with the player's own sequencer, so that what the editor plays is sample
// for sample what melvoplay and melvo render play.
//
//     AudioEngine engine(bank);          // the bank outlives the engine
//     engine.Play(song, 0, true);        // UI thread
//     engine.Render(buffer);             // audio thread, buffer after buffer
//     engine.PlayingBeat();              // any thread
//
// Everything the audio thread touches is allocated here, up front: Render
// allocates nothing, takes no lock and never waits. Exactly one thread may
// send commands.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "editor/audio/command_queue.hpp"
#include "formats/song_record.hpp"
#include "player/bank_file.hpp"
#include "player/sequencer.hpp"

namespace melvo::editor {

// Commands that may wait for the audio thread at once; more are refused.
inline constexpr std::size_t kAudioCommandCapacity = 16;
// Previews that sound together; a further one takes the oldest one's place.
inline constexpr std::size_t kPreviewVoiceCount = 3;

// The command queue's two indices sit on cache lines of their own, so the
// padding the analyser counts here is on purpose.
class AudioEngine {  // NOLINT(clang-analyzer-optin.performance.Padding)
public:
    explicit AudioEngine(const InstrumentBank& bank);
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // UI thread. Each returns at once, false when the command queue is full.
    //
    // Plays `song` from `fromBeat` (0..95; others are brought into range) as
    // the sequencer plays it when its clock starts at that beat; with `loop`
    // it goes on round the 96 beats, without it the last notes ring out after
    // beat 95 and playback stops.
    bool Play(const SongRecord& song, int fromBeat, bool loop);
    // Silences playback at once; previews ring on.
    bool Stop();
    // Whether playback goes on round the 96 beats, from the next buffer on:
    // switched off, the pass playing is the last; switched on, it goes on
    // into beat 0 (unless beat 95 is already over and its notes ring out).
    bool SetLoop(bool loop);
    // Sounds one note from the next buffer on: the player's voice for that
    // instrument byte and pitch byte, as if it started a song alone.
    bool Preview(std::uint8_t instrument, std::uint8_t pitch);
    // The song after an edit. Each beat starts its notes from the new song
    // as it is reached; the beat already sounding and its voices go on
    // untouched. A new tempo applies from the first beat at which nothing
    // rings or new notes start, so that no voice is cut.
    bool ReplaceSong(const SongRecord& song);

    // Audio thread: takes the waiting commands, then fills `out`.
    void Render(std::span<std::int16_t> out);

    // Any thread: the beat (0..95) whose samples were the last that Render
    // gave out, or -1 when the last samples were not playback.
    int PlayingBeat() const { return playingBeat_.load(std::memory_order_acquire); }

private:
    enum class CommandKind : std::uint8_t { Play, Stop, SetLoop, Preview, ReplaceSong };
    struct Command {
        CommandKind kind = CommandKind::Stop;
        std::int32_t beat = 0;
        bool loop = false;
        std::uint8_t instrument = 0;
        std::uint8_t pitch = 0;
        SongRecord song{};  // for Play and ReplaceSong
    };
    enum class PlayState : std::uint8_t { Stopped, Playing, RingingOut };

    bool Send(CommandKind kind, const SongRecord* song, std::int32_t beat, bool loop, std::uint8_t instrument,
              std::uint8_t pitch);
    void TakeCommands();
    void Take(const Command& command);
    void StartPlayback(const Command& command);
    void StartPreview(std::uint8_t instrument, std::uint8_t pitch);
    void RenderPlayback(std::span<std::int16_t> out);
    std::size_t RenderPlayingBeat(std::span<std::int16_t> out);
    std::size_t RenderRingOut(std::span<std::int16_t> out);
    void ApplyNewTempo();
    void MixPreviews(std::span<std::int16_t> out);

    const InstrumentBank* bank_;
    CommandQueue<Command, kAudioCommandCapacity> commands_;
    std::atomic<int> playingBeat_{-1};

    // Owned by the audio thread from here on.
    SongRecord liveSong_{};  // the song player_ plays; edits are copied in
    std::optional<Player> player_;
    PlayState state_ = PlayState::Stopped;
    bool loop_ = false;
    std::uint8_t playerTempo_ = 0;  // the tempo player_ was made with
    int lastBeat_ = -1;             // beat of the last sample rendered, or -1
    std::array<SongRecord, kPreviewVoiceCount> previewSongs_{};
    std::array<std::optional<Player>, kPreviewVoiceCount> previews_{};
    std::size_t nextPreview_ = 0;
    std::array<std::int16_t, 512> previewScratch_{};
};

}  // namespace melvo::editor
