#include "platform/sound_library.hpp"

namespace melvo::platform {

// Windows' sound interfaces print nothing of their own.
SoundLibraryErrorsSilenced::SoundLibraryErrorsSilenced() = default;
// Declared in the shared header, where the POSIX half's destructor gives the
// library its error handler back, so it cannot be defaulted there.
SoundLibraryErrorsSilenced::~SoundLibraryErrorsSilenced() = default;  // NOLINT(performance-trivially-destructible)

}  // namespace melvo::platform
