// Console behaviour that is the same on every system.
#include "platform/console.hpp"

namespace melvo::platform {

// A Windows console window gets this done by the platform layer as well.
std::string_view ClearScreenSequence() { return StdoutIsTerminal() ? "\x1b[H\x1b[2J" : ""; }

}  // namespace melvo::platform
