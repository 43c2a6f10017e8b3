/*
 * Runs the outside programs that the window tests need. RequireTools skips or fails a test when a
 * program is not on the path. XSession owns a private Xvfb and learns its display number from a
 * file Xvfb writes, and its xdotool and xprop wrappers run with DISPLAY set to that server. A
 * session is usable only once started() is true, and keys reach a window only after FocusWindow
 * has focused it. It also builds the ramp bank slots and reads SDL's disk capture back as samples.
 */
#include "tests/editor/x_session.hpp"
#include "tests/support/skips.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>

namespace melvo::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// "command -v" exits 0 only when the shell finds the name.
bool OnPath(const std::string& tool) { return RunProcess({"/bin/sh", "-c", "command -v " + tool}).exitStatus == 0; }

std::string ReadText(const fs::path& path) {
    // A missing file reads as empty, so polling before Xvfb has created it is harmless.
    if (!fs::exists(path)) {
        return "";
    }
    const ByteVector bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

void RequireXTools() { RequireTools({"Xvfb", "xdotool"}); }

void RequireTools(const std::vector<std::string>& tools) {
    for (const std::string& tool : tools) {
        if (!OnPath(tool)) {
            MELVO_SKIP_OR_FAIL(tool + " is not installed (scripts/run-tests installs it)");
        }
    }
}

// -displayfd 1 makes Xvfb pick a free display itself and write its number, ended by a newline, to
// its standard output, which the last ProcessOptions field sends to display.txt; -nolisten tcp
// keeps it on local connections.
XSession::XSession(const fs::path& scratch)
    : server_(std::make_unique<RunningProcess>(
          // -noreset: by default the server resets when its last client leaves,
          // and a program started just then loses its window to the reset.
          std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                                   "-noreset"},
          ProcessOptions{std::nullopt, false, {}, std::nullopt, scratch / "display.txt"})) {
    const fs::path displayFile = scratch / "display.txt";
    // Only the newline shows the number is whole, since an earlier read could catch part of it; if
    // none comes within 15 s, display_ stays empty and started() is false.
    if (WaitFor([&] { return ReadText(displayFile).find('\n') != std::string::npos; })) {
        const std::string number = ReadText(displayFile);
        // "99\n" becomes ":99".
        display_ = ":" + number.substr(0, number.find('\n'));
    }
}

XSession::~XSession() {
    // Every X client (a wine desktop process too) ends with its server.
    server_->Stop(SIGTERM, 2s);
}

ProcessResult XSession::Xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProcessOptions options;
    options.environment = {{"DISPLAY", display_}};
    return RunProcess(argv, options);
}

std::string XSession::FocusWindow(const std::string& title, std::chrono::milliseconds limit) const {
    std::string window;
    WaitFor(
        [&] {
            const ProcessResult found = Xdotool({"search", "--onlyvisible", "--name", title});
            // xdotool exits nonzero when nothing matches; with several matches, the first id
            // listed is taken.
            window = found.exitStatus == 0 ? found.standardOutput.substr(0, found.standardOutput.find('\n')) : "";
            return !window.empty();
        },
        limit);
    if (!window.empty()) {
        // --sync waits until focus has moved, so keys sent right after reach this window; the
        // pointer is also put inside it.
        Xdotool({"windowfocus", "--sync", window});
        Xdotool({"mousemove", "--window", window, "5", "5"});
    }
    return window;
}

std::string XSession::CardinalProperty(const std::string& window, const std::string& property) const {
    // "32c": each value as a decimal number, whatever xprop would make of it.
    ProcessOptions options;
    options.environment = {{"DISPLAY", display_}};
    const ProcessResult found =
        RunProcess({"xprop", "-id", window, "-notype", "-f", property, "32c", property}, options);
    return found.exitStatus == 0 ? found.standardOutput : "";
}

std::string XSession::WindowTitle(const std::string& window) const {
    ProcessOptions options;
    options.environment = {{"DISPLAY", display_}};
    const ProcessResult found = RunProcess({"xprop", "-id", window, "-notype", "_NET_WM_NAME"}, options);
    // _NET_WM_NAME = "the title"
    const std::size_t open = found.standardOutput.find('"');
    const std::size_t close = found.standardOutput.rfind('"');
    if (found.exitStatus != 0 || open == std::string::npos || close <= open) {
        return "";
    }
    return found.standardOutput.substr(open + 1, close - open - 1);
}

bool XSession::Keys(const std::vector<std::string>& keys) const {
    // All keys go in one xdotool run, 60 ms apart.
    std::vector<std::string> arguments = {"key", "--delay", "60"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return Xdotool(arguments).exitStatus == 0;
}

std::vector<std::vector<std::int16_t>> RampSlots() {
    std::vector<std::vector<std::int16_t>> slots;
    // Sixteen slots of 3000 samples, each a sawtooth whose step grows with the slot. (i·(slot+3))
    // % 400 − 200 runs from −200 to 199, so samples lie between −7999 and 7961 and are never zero,
    // which lets WithoutLeadingSilence cut only real silence. For slot 0 at i = 1: (3 − 200)·40 +
    // 1 = −7879.
    for (int slot = 0; slot < 16; ++slot) {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < 3000; ++i) {
            samples.push_back(static_cast<std::int16_t>(((i * (slot + 3)) % 400 - 200) * 40 + 1));
        }
        slots.push_back(samples);
    }
    return slots;
}

std::vector<std::int16_t> CapturedSamples(const fs::path& path) {
    const ByteVector bytes = ReadFile(path);
    std::vector<std::int16_t> samples;
    // Two bytes per sample, low byte first, and a trailing odd byte is ignored; 0x01 0x80 gives
    // 0x8001, read as −32767.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return samples;
}

std::vector<std::int16_t> WithoutLeadingSilence(const std::vector<std::int16_t>& samples) {
    // A capture that is silent throughout yields an empty vector.
    const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    return {first, samples.end()};
}

}  // namespace melvo::test
