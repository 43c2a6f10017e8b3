#include "editor/audio/audio_device.hpp"

#include <SDL.h>

#include <cstddef>
#include <cstring>
#include <span>

#include "platform/sound_library.hpp"

namespace melvo::editor {
namespace {

void FillFromEngine(void* userdata, Uint8* stream, int length) {
    if (length <= 0) {
        return;
    }
    auto* engine = static_cast<AudioEngine*>(userdata);
    // SDL hands over a buffer aligned for its sample format.
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    engine->Render(std::span<std::int16_t>(samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioEngine& engine, std::string& reason) {
    return OpenOn(nullptr, engine, reason);
}

std::unique_ptr<AudioDevice> AudioDevice::OpenSilent(AudioEngine& engine, std::string& reason) {
    return OpenOn("dummy", engine, reason);
}

// `driver`: SDL's audio driver to use, or null for the one SDL chooses.
std::unique_ptr<AudioDevice> AudioDevice::OpenOn(const char* driver, AudioEngine& engine, std::string& reason) {
    // The editor says once that it has no sound; the sound library's own
    // lines about each device SDL tries would only bury that.
    const platform::SoundLibraryErrorsSilenced soundLibrarySilenced;
    if (driver != nullptr) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    }
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver != nullptr) {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!started) {
        reason = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kWantedBufferSamples;
    wanted.callback = FillFromEngine;
    wanted.userdata = &engine;
    SDL_AudioSpec granted{};
    // Only the buffer size may differ; SDL converts rate, format and
    // channels, so that the song never plays at another speed.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<AudioDevice> opened(new AudioDevice(device, granted.samples));
    SDL_PauseAudioDevice(device, 0);
    return opened;
}

AudioDevice::~AudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace melvo::editor
