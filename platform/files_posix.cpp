// POSIX half of the file layer: the system calls behind files.cpp.
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/file_calls.hpp"

namespace melvo::platform::file_calls {
namespace {

constexpr std::string_view kTemporarySuffix = ".tmp-XXXXXX";
constexpr int kMaxLinksFollowed = 40;
constexpr long kUsualNameMax = 255;

static_assert(sizeof(sigset_t) <= 128, "ExitSignalsHeldOff keeps a signal mask");

std::string SystemReason(int error) { return std::strerror(error); }

std::string DirectoryPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The mkstemp pattern beside `path`. A name so long that the suffix would
// push it past the file system's limit is cut short first.
std::string TemporaryPattern(const std::string& path) {
    const std::string directory = DirectoryPart(path);
    std::string name = path.substr(directory.size());
    long nameMax = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) {
        nameMax = kUsualNameMax;
    }
    const auto room = static_cast<std::size_t>(nameMax) > kTemporarySuffix.size()
                          ? static_cast<std::size_t>(nameMax) - kTemporarySuffix.size()
                          : 0;
    if (name.size() > room) {
        name.resize(room);
    }
    return directory + name + std::string(kTemporarySuffix);
}

// A replaced file keeps its permission bits; a new one gets the usual ones.
mode_t ModeForReplacement(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return info.st_mode & static_cast<mode_t>(S_IRWXU | S_IRWXG | S_IRWXO);
    }
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Makes a rename in `directory` survive a crash. Some file systems cannot
// sync a directory; the rename has happened all the same.
void SyncDirectory(const std::string& directory) {
    const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

int OpenRegular(const std::string& path, FileMode mode, std::string& whyNot) {
    // Without blocking, a FIFO with no writer opens at once and the type
    // test below refuses it; a terminal device never becomes ours.
    const int flags = (mode == FileMode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = open(path.c_str(), flags);
    if (fd < 0) {
        whyNot = SystemReason(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        whyNot = S_ISDIR(info.st_mode) ? SystemReason(EISDIR) : "Not a regular file";
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool Close(int fd) { return close(fd) == 0; }

std::uint64_t SizeOf(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_size < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t ReadAt(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool WriteAllAt(int fd, std::uint64_t offset, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool Reserve(int fd, std::uint64_t oldSize, std::uint64_t size) {
    const int error = posix_fallocate(fd, static_cast<off_t>(oldSize), static_cast<off_t>(size - oldSize));
    if (error != 0) {
        Resize(fd, oldSize);  // an emulated fallocate may have written part of the way
        return false;
    }
    return true;
}

bool Resize(int fd, std::uint64_t size) { return ftruncate(fd, static_cast<off_t>(size)) == 0; }

bool Sync(int fd) { return fsync(fd) == 0; }

// A write beyond the file size limit then fails with EFBIG like any other
// failed write, instead of ending the process halfway through a file.
void PrepareForWriting() { std::signal(SIGXFSZ, SIG_IGN); }

std::optional<std::string> ReplacedFile(const std::string& path) {
    std::string current = path;
    std::vector<char> target(PATH_MAX);
    for (int hop = 0; hop < kMaxLinksFollowed; ++hop) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        const ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            return std::nullopt;
        }
        const std::string_view next(target.data(), static_cast<std::size_t>(length));
        if (next.front() == '/') {
            current = next;
        } else {
            current = DirectoryPart(current).append(next);
        }
    }
    return std::nullopt;
}

std::optional<CreatedFile> CreateTemporaryBeside(const std::string& target) {
    const std::string pattern = TemporaryPattern(target);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const mode_t mode = ModeForReplacement(target);
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    // mkstemp makes the file private; it takes the mode of the file it replaces.
    fchmod(fd, mode);
    return CreatedFile{fd, std::string(name.data())};
}

bool MoveOver(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    SyncDirectory(DirectoryPart(to));
    return true;
}

bool Remove(const std::string& path) { return unlink(path.c_str()) == 0; }

void RemoveFromHandler(const char* path) { unlink(path); }

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

ExitSignalsHeldOff::ExitSignalsHeldOff() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGPIPE, SIGHUP, SIGQUIT}) {
        sigaddset(&blocked, signalNumber);
    }
    sigset_t previous;
    sigemptyset(&previous);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::memcpy(saved_, &previous, sizeof previous);
}

ExitSignalsHeldOff::~ExitSignalsHeldOff() {
    sigset_t previous;
    std::memcpy(&previous, saved_, sizeof previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace melvo::platform::file_calls
