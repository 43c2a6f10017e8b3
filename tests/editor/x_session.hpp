// A real window on an X server of the test's own (Xvfb), driven by real key
// presses (xdotool); the editor's window tests and its wine comparison share it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.hpp"

namespace melvo::test {

// Skips, or fails under MELVO_NO_SKIP, when Xvfb or xdotool is missing.
void RequireXTools();
// The same for any programs a test runs.
void RequireTools(const std::vector<std::string>& tools);

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// An Xvfb of its own, stopped with the object.
class XSession {
public:
    // `scratch` holds the file through which Xvfb names its display.
    explicit XSession(const std::filesystem::path& scratch);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool started() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

    ProcessResult Xdotool(const std::vector<std::string>& arguments) const;
    // The window whose title matches `title`, polled for up to `limit` (a
    // wine start is slow on a loaded machine), given the keyboard; empty
    // when none appeared.
    std::string FocusWindow(const std::string& title, std::chrono::milliseconds limit = std::chrono::seconds(15)) const;
    // A window's property as xprop shows it, its values as decimal numbers
    // ("NAME = 1, 2, ..."); empty when xprop failed.
    std::string CardinalProperty(const std::string& window, const std::string& property) const;
    // A window's title in UTF-8 (_NET_WM_NAME); empty when xprop failed.
    std::string WindowTitle(const std::string& window) const;
    // Types `keys` into the focused window; true when xdotool managed.
    bool Keys(const std::vector<std::string>& keys) const;

private:
    std::string display_;
    std::unique_ptr<RunningProcess> server_;
};

// A bank's slots as short ramps, so that every note is heard at once.
std::vector<std::vector<std::int16_t>> RampSlots();

// SDL's disk audio capture: 16-bit little-endian samples.
std::vector<std::int16_t> CapturedSamples(const std::filesystem::path& path);
std::vector<std::int16_t> WithoutLeadingSilence(const std::vector<std::int16_t>& samples);

}  // namespace melvo::test
