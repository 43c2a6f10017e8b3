#include "platform/sound_library.hpp"

namespace melvo::platform {

// Windows' sound interfaces print nothing of their own.
SoundLibraryErrorsSilenced::SoundLibraryErrorsSilenced() = default;
SoundLibraryErrorsSilenced::~SoundLibraryErrorsSilenced() = default;

}  // namespace melvo::platform
