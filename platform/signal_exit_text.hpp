// The text SetSignalExitText keeps, for the handler that ends the process
// (console_posix.cpp, console_win32.cpp). Internal to the platform layer.
#pragma once

#include <string_view>

namespace melvo::platform {

// The text as it is now; allocates nothing and takes no lock.
std::string_view SignalExitText();

}  // namespace melvo::platform
