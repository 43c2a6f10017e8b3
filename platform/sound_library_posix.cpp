#include <dlfcn.h>

#include "platform/sound_library.hpp"

namespace melvo::platform {
namespace {

// The library is reached by name, as SDL itself loads it: a system without
// it has nothing to silence.
extern "C" {
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);
static void DropAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                          const char* /*format*/, ...) {}
}

AlsaSetErrorHandler SetHandlerOf(void* function) { return reinterpret_cast<AlsaSetErrorHandler>(function); }

}  // namespace

SoundLibraryErrorsSilenced::SoundLibraryErrorsSilenced() : library_(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
    if (library_ != nullptr) {
        restore_ = dlsym(library_, "snd_lib_error_set_handler");
    }
    if (restore_ != nullptr) {
        SetHandlerOf(restore_)(DropAlsaError);
    }
}

SoundLibraryErrorsSilenced::~SoundLibraryErrorsSilenced() {
    if (restore_ != nullptr) {
        SetHandlerOf(restore_)(nullptr);  // the library's own printing again
    }
    if (library_ != nullptr) {
        dlclose(library_);
    }
}

}  // namespace melvo::platform
