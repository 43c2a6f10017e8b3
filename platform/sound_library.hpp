// The system's sound library as SDL reaches it. On Linux, ALSA's library
// prints its own errors (one "cannot find card" line per device SDL tries)
// on standard error; while SDL looks for a device they are dropped, so the
// player's one warning line is what the user sees.
#pragma once

namespace melvo::platform {

// Silences the sound library's own error printing for as long as it lives.
// Does nothing where the library is missing or prints nothing of its own.
class SoundLibraryErrorsSilenced {
public:
    SoundLibraryErrorsSilenced();
    // The POSIX half gives the library its error handler back here.
    ~SoundLibraryErrorsSilenced();  // NOLINT(performance-trivially-destructible)
    SoundLibraryErrorsSilenced(const SoundLibraryErrorsSilenced&) = delete;
    SoundLibraryErrorsSilenced& operator=(const SoundLibraryErrorsSilenced&) = delete;

private:
    void* library_ = nullptr;
    void* restore_ = nullptr;  // the library's function that takes the error handler
};

}  // namespace melvo::platform
