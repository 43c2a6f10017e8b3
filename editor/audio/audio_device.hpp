// Sound output through SDL2 for an AudioEngine: the device's callback is the
// engine's Render. The editor's window and this device share SDL2; the audio
// part is started and ended here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editor/audio/audio_engine.hpp"

namespace melvo::editor {

// What the device is asked for: the sequencer's rate, mono, and a buffer of
// about 16 ms, so that a note placed is heard at once.
inline constexpr int kWantedBufferSamples = 512;

class AudioDevice {
public:
    // Opens the default output at 32004 Hz, mono, signed 16-bit samples
    // (SDL converts when the hardware differs), asks for 512-sample buffers
    // and takes the size granted, and starts calling `engine`, which must
    // outlive the device. Empty, with `reason` set, when no device opens.
    static std::unique_ptr<AudioDevice> Open(AudioEngine& engine, std::string& reason);
    // The same on SDL's dummy driver, whatever the environment names: no
    // sound, but the engine is called in time, so that playback and its beat
    // go on when there is no device.
    static std::unique_ptr<AudioDevice> OpenSilent(AudioEngine& engine, std::string& reason);

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    // Stops the callback and closes the device.
    ~AudioDevice();

    // Samples per buffer that the device granted.
    int bufferSamples() const { return bufferSamples_; }

private:
    static std::unique_ptr<AudioDevice> OpenOn(const char* driver, AudioEngine& engine, std::string& reason);
    AudioDevice(std::uint32_t device, int bufferSamples) : device_(device), bufferSamples_(bufferSamples) {}

    std::uint32_t device_;  // SDL_AudioDeviceID
    int bufferSamples_;
};

}  // namespace melvo::editor
