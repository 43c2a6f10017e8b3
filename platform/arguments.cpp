/*
 * Rebuilds argv-style pointers into the held texts, ending with a null entry.
 */
#include "platform/arguments.hpp"

namespace melvo::platform {

void Utf8Arguments::PointAtTexts() {
    pointers_.clear();
    for (std::string& text : texts_) {
        pointers_.push_back(text.data());
    }
    pointers_.push_back(nullptr);
}

}  // namespace melvo::platform
