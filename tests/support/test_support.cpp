/*
 * Gives tests scratch directories, file helpers and two ways to run a program through fork and
 * exec, with its standard streams on pipes. RunProcess feeds stdin, reads stdout and stderr with
 * poll until both close, then reaps the child, killing it once the timeout passes. RunningProcess
 * keeps the child running across calls: stdin is written when asked, the output pipes are read
 * only in Wait, and Reap records the exit once. The finished_ flag that Reap sets keeps every
 * later kill from reaching a pid that was already reaped.
 */
#include "tests/support/test_support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace melvo::test {

TempDir::TempDir() {
    // mkdtemp needs a writable, NUL-terminated char buffer ending in six X characters, which it
    // replaces in place; hence the copy into a vector.
    std::string pattern = (std::filesystem::temp_directory_path() / "melvo-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = std::filesystem::path(std::string(name.data()));
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Adding owner permissions first lets remove_all delete a tree whose top a test made
    // unreadable or unwritable. Errors are ignored because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, const ByteVector& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A failed open or a failed write both leave the stream failed, so this one check covers both.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) { WriteFile(path, BytesOf(text)); }

ByteVector ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ByteVector BytesOf(const std::string& text) { return ByteVector(text.begin(), text.end()); }

std::string OddFileName(OddFileKind kind) {
    switch (kind) {
        case OddFileKind::FifoWithoutWriter:
            return "FIFO without a writer";
        case OddFileKind::DevZero:
            return "link to /dev/zero";
        case OddFileKind::Directory:
            return "directory";
        case OddFileKind::DanglingLink:
            return "dangling link";
    }
    // Reached only for a value outside the enumerators, since every case returns.
    return "?";
}

void MakeOddFile(const std::filesystem::path& path, OddFileKind kind) {
    switch (kind) {
        case OddFileKind::FifoWithoutWriter:
            // The FIFO is created but never opened here, so it has no writer.
            if (mkfifo(path.c_str(), 0644) != 0) {
                throw std::runtime_error("mkfifo failed");
            }
            return;
        case OddFileKind::DevZero:
            std::filesystem::create_symlink("/dev/zero", path);
            return;
        case OddFileKind::Directory:
            std::filesystem::create_directory(path);
            return;
        case OddFileKind::DanglingLink:
            // The target is a sibling that is never created, so the link dangles unless something
            // of that name exists there.
            std::filesystem::create_symlink(path.parent_path() / "nothing-here", path);
            return;
    }
}

namespace {

// Sets fd to -1 after closing, so a second call, or a call on a descriptor that was never opened,
// does nothing.
void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// The child's ends of its three pipes, and the parent's.
struct Spawned {
    pid_t pid = -1;
    int stdinFd = -1;   // parent's write end
    int stdoutFd = -1;  // parent's read end, closed when stdout goes to a file
    int stderrFd = -1;  // parent's read end
};

// Starts `argv` with its standard streams on pipes (stdin from /dev/null
// unless `stdinFromPipe`), in the options' environment and directory.
Spawned Spawn(const std::vector<std::string>& argv, const ProcessOptions& options, bool stdinFromPipe) {
    // All three pipes are made even when stdin comes from /dev/null or stdout goes to a file. The
    // parent closes its copies of the child's ends, so an unused stdout read end sees end of file
    // at once.
    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        // Without a stdin pipe the child reads /dev/null, so a program that reads input gets end
        // of file instead of blocking.
        if (stdinFromPipe) {
            dup2(inPipe[0], STDIN_FILENO);
        } else {
            const int devNull = open("/dev/null", O_RDONLY);
            dup2(devNull, STDIN_FILENO);
        }
        if (options.standardOutputFile) {
            const int outFile = open(options.standardOutputFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(outFile, STDOUT_FILENO);
        } else {
            dup2(outPipe[1], STDOUT_FILENO);
        }
        dup2(errPipe[1], STDERR_FILENO);
        // Every original end must be closed. A child that kept inPipe[1] would never see end of
        // input, because a pipe signals end of file only when all of its write ends are closed.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            close(fd);
        }
        // These entries replace inherited variables of the same name; the rest of the parent's
        // environment passes through unchanged.
        for (const auto& [key, value] : options.environment) {
            setenv(key.c_str(), value.c_str(), 1);
        }
        // 126 and 127 follow the shell's exit codes for a program that cannot be run and one that
        // cannot be found. _exit skips the atexit handlers and stream flushes the forked copy
        // inherited.
        if (options.workingDirectory && chdir(options.workingDirectory->c_str()) != 0) {
            _exit(126);
        }
        std::vector<char*> args;
        for (const auto& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        // A program name without a slash is looked up through PATH, as a shell would.
        execvp(args[0], args.data());
        _exit(127);
    }
    // With SIGPIPE ignored, writing to a child that closed its stdin fails with EPIPE instead of
    // killing the test process. This setting stays for the rest of the run.
    signal(SIGPIPE, SIG_IGN);
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    return Spawned{child, inPipe[1], outPipe[0], errPipe[0]};
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    // A stdin pipe is needed when there is input to send, or when end of input must be held back.
    const Spawned spawned = Spawn(argv, options, options.standardInput || options.holdStandardInputOpen);
    const pid_t child = spawned.pid;
    int stdinFd = spawned.stdinFd;

    std::string input = options.standardInput.value_or("");
    std::size_t written = 0;
    // No input is written, and the write end stays open until after the read loop, so until then
    // the child never sees end of input.
    if (options.holdStandardInputOpen) {
        input.clear();
    } else if (input.empty()) {
        // Empty input: closing the pipe at once gives the child end of file.
        CloseIfOpen(stdinFd);
    } else {
        // Non-blocking writes let the loop keep draining output while the stdin pipe is full.
        // Without them, a child that writes a lot before it reads would deadlock with the parent.
        fcntl(stdinFd, F_SETFL, O_NONBLOCK);
    }

    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    int outFd = spawned.stdoutFd;
    int errFd = spawned.stderrFd;
    char buffer[65536];
    // Runs until both output pipes reach end of file or fail, or until the deadline passes.
    while (outFd >= 0 || errFd >= 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            result.timedOut = true;
            kill(child, SIGKILL);
            break;
        }
        pollfd fds[3];
        int count = 0;
        auto add = [&](int fd, short events) {
            if (fd >= 0) {
                fds[count++] = pollfd{fd, events, 0};
            }
        };
        add(outFd, POLLIN);
        add(errFd, POLLIN);
        if (written < input.size()) {
            add(stdinFd, POLLOUT);
        }
        // The wait is capped at 100 ms, and at the time left when that is less, so the deadline is
        // checked often even when nothing happens. With 30 ms left, poll waits 30 ms.
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        // An interrupted poll is simply tried again. Any other poll error stops reading and moves
        // on to reaping.
        if (poll(fds, static_cast<nfds_t>(count), static_cast<int>(std::min<long long>(remaining, 100))) < 0 &&
            errno != EINTR) {
            break;
        }
        for (int i = 0; i < count; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            if (fds[i].fd == stdinFd) {
                // Writes what the pipe takes now. A failed write, such as EPIPE after the child
                // closed its stdin, closes the write end and drops the rest of the input.
                const ssize_t n = write(stdinFd, input.data() + written, input.size() - written);
                if (n > 0) {
                    written += static_cast<std::size_t>(n);
                }
                if (n < 0 || written == input.size()) {
                    CloseIfOpen(stdinFd);
                }
                continue;
            }
            // A read of 0 (end of file, including after POLLHUP) or an error closes that stream,
            // which removes it from later polls.
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (fds[i].fd == outFd ? result.standardOutput : result.standardError)
                    .append(buffer, static_cast<std::size_t>(n));
            } else {
                if (fds[i].fd == outFd) {
                    CloseIfOpen(outFd);
                } else {
                    CloseIfOpen(errFd);
                }
            }
        }
    }
    // Closed before reaping, so a child still reading a held-open stdin gets end of input and can
    // exit.
    CloseIfOpen(stdinFd);
    CloseIfOpen(outFd);
    CloseIfOpen(errFd);
    int status = 0;
    // The child was sent SIGKILL, so the blocking wait returns soon; exitStatus stays -1.
    if (result.timedOut) {
        waitpid(child, &status, 0);
        return result;
    }
    // Output closed; the child may still be finishing.
    for (;;) {
        // Checks every 5 ms without blocking, so the same deadline still limits the wait. A child
        // that closed its output but keeps running is killed once the deadline passes.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timedOut = true;
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal reports -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

RunningProcess::RunningProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    const Spawned spawned = Spawn(argv, options, true);
    pid_ = spawned.pid;
    stdinFd_ = spawned.stdinFd;
    stdoutFd_ = spawned.stdoutFd;
    stderrFd_ = spawned.stderrFd;
    // With stdout in a file, the parent's read end carries nothing, so it is closed now and Wait
    // polls stderr alone.
    if (options.standardOutputFile) {
        CloseIfOpen(stdoutFd_);
    }
}

RunningProcess::~RunningProcess() {
    // A child that still runs is killed and then reaped with a blocking wait, so the object leaves
    // neither a running process nor a zombie behind.
    if (!finished_) {
        kill(pid_, SIGKILL);
        Reap(true);
    }
    CloseIfOpen(stdinFd_);
    CloseIfOpen(stdoutFd_);
    CloseIfOpen(stderrFd_);
}

// Blocking writes continue until all of text is taken, and a write interrupted by a signal is
// retried. Returns false once stdin is closed, or when a write fails or writes nothing (EPIPE if
// the child closed its end, since SIGPIPE is ignored after Spawn).
bool RunningProcess::WriteStdin(const std::string& text) {
    std::size_t written = 0;
    while (stdinFd_ >= 0 && written < text.size()) {
        const ssize_t n = write(stdinFd_, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return written == text.size();
}

void RunningProcess::SendSignal(int signalNumber) {
    if (!finished_) {
        kill(pid_, signalNumber);
    }
}

// The child closed its copies in Spawn, so closing the parent's end gives the child end of input.
void RunningProcess::CloseStdin() { CloseIfOpen(stdinFd_); }

// Records the exit only once: later calls return true without waiting again, because a reaped pid
// can no longer be waited for. A non-blocking call that finds the child still running returns
// false.
bool RunningProcess::Reap(bool block) {
    if (finished_) {
        return true;
    }
    int status = 0;
    if (waitpid(pid_, &status, block ? 0 : WNOHANG) != pid_) {
        return false;
    }
    finished_ = true;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A normal exit leaves endingSignal_ at 0; an end by signal leaves exitStatus_ at -1.
    endingSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return true;
}

std::optional<int> RunningProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Checks Reap every 2 ms. With a zero timeout it still checks once before giving up.
    while (!Reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return exitStatus_;
}

bool RunningProcess::Stop(int signal, std::chrono::milliseconds grace) {
    if (finished_) {
        return true;
    }
    kill(pid_, signal);
    // The optional is set whenever the program ended, whatever its status, including -1.
    if (WaitForExit(grace)) {
        return true;
    }
    // Returning false here still leaves the program ended and reaped; false only means that
    // SIGKILL was needed.
    kill(pid_, SIGKILL);
    Reap(true);
    return false;
}

ProcessResult RunningProcess::Wait(std::chrono::milliseconds timeout) {
    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[65536];
    for (;;) {
        pollfd fds[2];
        nfds_t count = 0;
        for (const int fd : {stdoutFd_, stderrFd_}) {
            if (fd >= 0) {
                fds[count++] = pollfd{fd, POLLIN, 0};
            }
        }
        if (count > 0) {
            // A 5 ms poll timeout keeps Reap and the deadline checked even while both pipes stay
            // quiet.
            poll(fds, count, 5);
        } else {
            // With both output pipes closed there is nothing to poll, so a short sleep stops the
            // loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            const bool isOut = fds[i].fd == stdoutFd_;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (isOut ? result.standardOutput : result.standardError).append(buffer, static_cast<std::size_t>(n));
            } else {
                CloseIfOpen(isOut ? stdoutFd_ : stderrFd_);
            }
        }
        // Stops only once the child has exited and both pipes are at end of file, so output
        // written just before the exit is still collected.
        if (Reap(false) && stdoutFd_ < 0 && stderrFd_ < 0) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            if (!finished_) {
                result.timedOut = true;
                kill(pid_, SIGKILL);
                Reap(true);
                // Overrides the status Reap recorded after the kill, so a run that timed out
                // always reports -1.
                exitStatus_ = -1;
            }
            break;
        }
    }
    // After a normal end, this is what Reap recorded: the exit code, or -1 if a signal ended the
    // program.
    result.exitStatus = exitStatus_;
    return result;
}

}  // namespace melvo::test
