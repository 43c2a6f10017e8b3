#include "platform/arguments.hpp"

namespace melvo::platform {

// A POSIX system hands the bytes over as they were given.
Utf8Arguments::Utf8Arguments(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        texts_.emplace_back(argv[i]);
    }
    PointAtTexts();
}

}  // namespace melvo::platform
