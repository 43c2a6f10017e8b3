#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/console.hpp"
#include "platform/signal_exit_text.hpp"
#include "platform/temporary_files.hpp"

namespace melvo::platform {
namespace {

struct termios savedSettings {};
struct termios keySettings {};
std::atomic<bool> keyModeActive{false};

// The one handler of every signal that ends the process: it gives the
// terminal back, removes temporary files, then lets the signal end the run.
void RestoreOnSignal(int signalNumber) {
    RemoveTemporaryFilesOnSignal();
    if (keyModeActive.exchange(false)) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    }
    const std::string_view exitText = SignalExitText();
    if (!exitText.empty()) {
        [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, exitText.data(), exitText.size());
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

}  // namespace

void InstallExitSignalHandlers() {
    constexpr std::array<int, 5> kExitSignals = {SIGINT, SIGTERM, SIGPIPE, SIGHUP, SIGQUIT};
    struct sigaction action {};
    action.sa_handler = RestoreOnSignal;
    // A second signal waits until the first one's cleanup is done.
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kExitSignals) {
        sigaddset(&action.sa_mask, signalNumber);
    }
    for (const int signalNumber : kExitSignals) {
        // A signal ignored from the start (nohup, a background job) stays ignored.
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signalNumber, &action, nullptr);
    }
}

namespace {

// Ctrl-Z and fg: the shell gets its terminal back as it was, and the program
// its key mode when it is continued.
void StopWithTerminalRestored(int /*signalNumber*/) {
    const int savedErrno = errno;
    if (keyModeActive.load()) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    }
    // Stop for real: the default action, with the signal let through.
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stopOnly, nullptr);
    raise(SIGTSTP);
    // Continued (SIGCONT has put the key mode back): ready for the next stop.
    sigaction(SIGTSTP, &ours, nullptr);
    errno = savedErrno;
}

void ResumeKeyMode(int /*signalNumber*/) {
    const int savedErrno = errno;
    // Continued in the background (bg), the terminal is not ours to set.
    if (keyModeActive.load() && tcgetpgrp(STDIN_FILENO) == getpgrp()) {
        tcsetattr(STDIN_FILENO, TCSANOW, &keySettings);
    }
    errno = savedErrno;
}

void InstallStopContinueHandlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = StopWithTerminalRestored;
    sigaction(SIGTSTP, &action, nullptr);
    action.sa_handler = ResumeKeyMode;
    sigaction(SIGCONT, &action, nullptr);
}

bool ReadOneByte(unsigned char& byte) {
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, &byte, 1);
        if (n == 1) {
            return true;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
}

// An arrow or function key arrives as several bytes at once; take them all so
// they do not leak into the shell after exit.
void DrainPendingBytes() {
    struct pollfd waiting {};
    waiting.fd = STDIN_FILENO;
    waiting.events = POLLIN;
    unsigned char byte = 0;
    while (poll(&waiting, 1, 20) > 0 && (waiting.revents & POLLIN) != 0) {
        if (!ReadOneByte(byte)) {
            break;
        }
    }
}

}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void EnterKeyMode() {
    if (!StdinIsTerminal() || keyModeActive.load()) {
        return;
    }
    if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) {
        return;
    }
    keySettings = savedSettings;
    // Only line editing and echo go; signals and output processing stay.
    keySettings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keySettings.c_cc[VMIN] = 1;
    keySettings.c_cc[VTIME] = 0;
    InstallExitSignalHandlers();
    InstallStopContinueHandlers();
    keyModeActive.store(true);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &keySettings) != 0) {
        keyModeActive.store(false);
    }
}

void RestoreTerminal() {
    if (keyModeActive.exchange(false)) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    }
}

bool ReadKey() {
    unsigned char byte = 0;
    const bool gotKey = ReadOneByte(byte);
    if (gotKey && keyModeActive.load()) {
        DrainPendingBytes();
    }
    return gotKey;
}

std::optional<char> ReadStdinByte() {
    unsigned char byte = 0;
    if (!ReadOneByte(byte)) {
        return std::nullopt;
    }
    return static_cast<char>(byte);
}

namespace {

void WriteAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

bool ConnectMessagesToParentConsole() { return true; }

void WriteStdout(std::string_view text) { WriteAll(STDOUT_FILENO, text); }

void WriteStderr(std::string_view text) { WriteAll(STDERR_FILENO, text); }

}  // namespace melvo::platform
