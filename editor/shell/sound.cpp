/*
 * Provides Sound::Start. With MELVO_EDITOR_AUDIO it wraps an AudioEngine built over the bank,
 * together with the device that drives it. Without that macro, Start returns null with a reason.
 * When no real device opens, a silent device keeps playback in time, and Open still succeeds with
 * the first failure's reason left set, so the session reports no sound yet still follows the
 * playing beat.
 */
#include "editor/shell/sound.hpp"

#ifdef MELVO_EDITOR_AUDIO
#include "editor/audio/audio_device.hpp"
#include "editor/audio/audio_engine.hpp"
#endif

namespace melvo::editor {

#ifdef MELVO_EDITOR_AUDIO
namespace {

// The engine and the device that drives it; the device goes first.
class EngineSound final : public Sound {
public:
    explicit EngineSound(const InstrumentBank& bank) : engine_(bank) {}
    // The device, or else a silent one that keeps playback in time.
    bool Open(std::string& reason) {
        device_ = AudioDevice::Open(engine_, reason);
        if (device_ == nullptr) {
            std::string silentReason;
            device_ = AudioDevice::OpenSilent(engine_, silentReason);
        }
        return device_ != nullptr;
    }
    // The device drives the engine, so it is destroyed before engine_.
    ~EngineSound() override { device_.reset(); }

    void Play(const SongRecord& song, int fromBeat, bool loop) override { engine_.Play(song, fromBeat, loop); }
    void Stop() override { engine_.Stop(); }
    void SetLoop(bool loop) override { engine_.SetLoop(loop); }
    void Preview(int instrument, int pitch) override {
        engine_.Preview(static_cast<std::uint8_t>(instrument), static_cast<std::uint8_t>(pitch));
    }
    void SongChanged(const SongRecord& song) override { engine_.ReplaceSong(song); }
    int PlayingBeat() const override { return engine_.PlayingBeat(); }

private:
    AudioEngine engine_;
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace

std::unique_ptr<Sound> Sound::Start(const InstrumentBank& bank, std::string& reason) {
    reason.clear();
    auto sound = std::make_unique<EngineSound>(bank);
    // Null only when even the silent device cannot be opened.
    if (!sound->Open(reason)) {
        return nullptr;
    }
    return sound;
}
#else
std::unique_ptr<Sound> Sound::Start(const InstrumentBank& /*bank*/, std::string& reason) {
    reason = "this build of melvoedit has no sound";
    return nullptr;
}
#endif

}  // namespace melvo::editor
