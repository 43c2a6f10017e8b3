// Console behaviour that is the same on every system.
#include <algorithm>
#include <atomic>

#include "platform/console.hpp"
#include "platform/signal_exit_text.hpp"

namespace melvo::platform {
namespace {

// Read by a signal handler, so held in a fixed buffer: no allocation there.
char signalExitText[64] = {};
std::atomic<std::size_t> signalExitTextLength{0};

}  // namespace

void SetSignalExitText(std::string_view text) {
    const std::size_t length = std::min(text.size(), sizeof signalExitText);
    signalExitTextLength.store(0);
    std::copy_n(text.data(), length, signalExitText);
    signalExitTextLength.store(length);
    if (length > 0) {
        InstallExitSignalHandlers();
    }
}

std::string_view SignalExitText() { return {signalExitText, signalExitTextLength.load()}; }

void WaitForKey() {
    EnterKeyMode();
    ReadKey();
    RestoreTerminal();
}

// A Windows console window gets this done by the platform layer as well.
std::string_view ClearScreenSequence() { return StdoutIsTerminal() ? "\x1b[H\x1b[2J" : ""; }

}  // namespace melvo::platform
