#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/temporary_files.hpp"

namespace melvo::platform {
namespace {

constexpr std::string_view kTemporarySuffix = ".tmp-XXXXXX";
constexpr int kMaxLinksFollowed = 40;
constexpr long kUsualNameMax = 255;

std::string SystemReason(int error) { return std::strerror(error); }

// A write beyond the file size limit then fails with EFBIG like any other
// failed write, instead of ending the process halfway through a file.
void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

// Holds off the signals that end the process while a temporary file comes
// into being or goes, so that the signal handler's list of files is never
// behind the disk.
class ExitSignalsBlocked {
public:
    ExitSignalsBlocked() {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (const int signalNumber : {SIGINT, SIGTERM, SIGPIPE, SIGHUP, SIGQUIT}) {
            sigaddset(&blocked, signalNumber);
        }
        pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
    }
    ~ExitSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    ExitSignalsBlocked(const ExitSignalsBlocked&) = delete;
    ExitSignalsBlocked& operator=(const ExitSignalsBlocked&) = delete;

private:
    sigset_t previous_{};
};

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

std::string DirectoryPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file that `path` names once symbolic links are followed (it need not
// exist yet), so that a writer replaces the linked file and keeps the link.
// Nothing for a loop of links.
std::optional<std::string> FollowLinks(std::string path) {
    std::vector<char> target(PATH_MAX);
    for (int hop = 0; hop < kMaxLinksFollowed; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            return std::nullopt;
        }
        const std::string_view next(target.data(), static_cast<std::size_t>(length));
        if (next.front() == '/') {
            path = next;
        } else {
            path = DirectoryPart(path).append(next);
        }
    }
    return std::nullopt;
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

std::optional<RegularFile> RegularFile::Open(const std::string& path, FileMode mode) {
    std::string whyNot;
    return Open(path, mode, whyNot);
}

std::optional<RegularFile> RegularFile::Open(const std::string& path, FileMode mode, std::string& whyNot) {
    if (mode == FileMode::ReadWrite) {
        IgnoreFileSizeSignal();
    }
    // Without blocking, a FIFO with no writer opens at once and the type
    // test below refuses it; a terminal device never becomes ours.
    const int flags = (mode == FileMode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = open(path.c_str(), flags);
    if (fd < 0) {
        whyNot = SystemReason(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        whyNot = S_ISDIR(info.st_mode) ? SystemReason(EISDIR) : "Not a regular file";
        close(fd);
        return std::nullopt;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return RegularFile(fd);
}

RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::uint64_t RegularFile::Size() const {
    struct stat info {};
    if (fstat(fd_, &info) != 0 || info.st_size < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t RegularFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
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

bool RegularFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    return WriteAllAt(fd_, offset, data);
}

bool RegularFile::Reserve(std::uint64_t size) {
    const std::uint64_t oldSize = Size();
    if (size <= oldSize) {
        return true;
    }
    const int error = posix_fallocate(fd_, static_cast<off_t>(oldSize), static_cast<off_t>(size - oldSize));
    if (error != 0) {
        Resize(oldSize);  // an emulated fallocate may have written part of the way
        return false;
    }
    return true;
}

bool RegularFile::Resize(std::uint64_t size) { return ftruncate(fd_, static_cast<off_t>(size)) == 0; }

bool RegularFile::Sync() { return fsync(fd_) == 0; }

AtomicFileWriter::AtomicFileWriter(int fd, std::string tempPath, std::string targetPath, int signalSlot)
    : fd_(fd), signalSlot_(signalSlot), tempPath_(std::move(tempPath)), targetPath_(std::move(targetPath)) {}

std::optional<AtomicFileWriter> AtomicFileWriter::Create(const std::string& targetPath) {
    if (targetPath.empty()) {
        return std::nullopt;
    }
    IgnoreFileSizeSignal();
    InstallExitSignalHandlers();
    const std::optional<std::string> finalPath = FollowLinks(targetPath);
    if (!finalPath) {
        return std::nullopt;
    }
    // The temporary file must live in the target's directory so rename stays atomic.
    const std::string pattern = TemporaryPattern(*finalPath);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const mode_t mode = ModeForReplacement(*finalPath);

    const ExitSignalsBlocked blocked;
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    const int signalSlot = RememberTemporaryFile(name.data());
    // mkstemp makes the file private; it takes the mode of the file it replaces.
    fchmod(fd, mode);
    return AtomicFileWriter(fd, std::string(name.data()), *finalPath, signalSlot);
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      signalSlot_(std::exchange(other.signalSlot_, -1)),
      tempPath_(std::move(other.tempPath_)),
      targetPath_(std::move(other.targetPath_)),
      size_(other.size_),
      failed_(other.failed_) {}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
    if (this != &other) {
        Discard();
        fd_ = std::exchange(other.fd_, -1);
        signalSlot_ = std::exchange(other.signalSlot_, -1);
        tempPath_ = std::move(other.tempPath_);
        targetPath_ = std::move(other.targetPath_);
        size_ = other.size_;
        failed_ = other.failed_;
    }
    return *this;
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
    if (fd_ >= 0) {
        const ExitSignalsBlocked blocked;
        close(std::exchange(fd_, -1));
        unlink(tempPath_.c_str());
        ForgetTemporaryFile(std::exchange(signalSlot_, -1));
    }
}

bool AtomicFileWriter::Append(std::span<const std::uint8_t> data) { return WriteAt(size_, data); }

bool AtomicFileWriter::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    if (fd_ < 0 || failed_) {
        return false;
    }
    if (!WriteAllAt(fd_, offset, data)) {
        failed_ = true;
        return false;
    }
    if (offset + data.size() > size_) {
        size_ = offset + data.size();
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0) {
        return false;
    }
    const int fd = std::exchange(fd_, -1);
    const bool written = !failed_ && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    bool renamed = false;
    {
        const ExitSignalsBlocked blocked;
        renamed = written && closed && std::rename(tempPath_.c_str(), targetPath_.c_str()) == 0;
        if (!renamed) {
            unlink(tempPath_.c_str());
        }
        ForgetTemporaryFile(std::exchange(signalSlot_, -1));
    }
    if (renamed) {
        SyncDirectory(DirectoryPart(targetPath_));
    }
    return renamed;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> data) {
    auto writer = AtomicFileWriter::Create(path);
    return writer && writer->Append(data) && writer->Commit();
}

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace melvo::platform
