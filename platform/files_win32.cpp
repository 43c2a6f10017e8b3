// Windows half of the file layer. A file's handle is kept in the C runtime's
// descriptor table (_open_osfhandle), so RegularFile and AtomicFileWriter
// hold an int on both systems; every operation goes to the handle itself.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/temporary_files.hpp"

namespace melvo::platform {
namespace {

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;
constexpr int kTempNameAttempts = 100;

// The system's own text for `error`, without its line end and final period.
std::string SystemReason(DWORD error) {
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    std::string reason(text, length);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason.empty() ? "Windows error " + std::to_string(error) : reason;
}

// The C runtime hands the handle out as an integer.
HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

// A file on a disk that is not a directory: consoles, pipes, devices such as
// NUL or COM1 and directories do not count as opened.
bool IsRegular(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) != 0 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Hands the handle to the C runtime; closes it when that fails.
int DescriptorFor(HANDLE handle, FileMode mode) {
    const int flags = _O_BINARY | (mode == FileMode::Read ? _O_RDONLY : _O_RDWR);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
    }
    return fd;
}

bool WriteAllAt(int fd, std::uint64_t offset, std::span<const std::uint8_t> data) {
    const HANDLE handle = HandleOf(fd);
    std::size_t done = 0;
    while (done < data.size()) {
        OVERLAPPED position = At(offset + done);
        const auto chunk = static_cast<DWORD>(std::min(data.size() - done, kMaxTransfer));
        DWORD written = 0;
        if (WriteFile(handle, data.data() + done, chunk, &written, &position) == 0 || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// "<target>.tmp-" and six letters or digits that differ from call to call
// and from process to process.
std::string TempNameFor(const std::string& targetPath, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    unsigned seed = GetCurrentProcessId() * 2654435761U ^ GetTickCount() ^ (counter.fetch_add(1) * 40503U) ^ attempt;
    std::string name = targetPath + ".tmp-";
    for (int i = 0; i < 6; ++i) {
        name += "0123456789abcdefghijklmnopqrstuvwxyz"[seed % 36];
        seed /= 36;
        seed ^= seed << 7;
    }
    return name;
}

bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    // No access rights are needed to ask who a file is; the flag admits directories.
    const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return known;
}

}  // namespace

std::optional<RegularFile> RegularFile::Open(const std::string& path, FileMode mode) {
    std::string whyNot;
    return Open(path, mode, whyNot);
}

// CreateFile never waits for a pipe's other end, and a console or a device
// does not count as opened.
std::optional<RegularFile> RegularFile::Open(const std::string& path, FileMode mode, std::string& whyNot) {
    const DWORD access = mode == FileMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const HANDLE handle = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        whyNot = SystemReason(GetLastError());
        return std::nullopt;
    }
    if (!IsRegular(handle)) {
        CloseHandle(handle);
        whyNot = "Not a regular file";
        return std::nullopt;
    }
    const int fd = DescriptorFor(handle, mode);
    if (fd < 0) {
        whyNot = "Too many open files";
        return std::nullopt;
    }
    return RegularFile(fd);
}

RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            _close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) {
        _close(fd_);
    }
}

std::uint64_t RegularFile::Size() const {
    LARGE_INTEGER size{};
    if (GetFileSizeEx(HandleOf(fd_), &size) == 0 || size.QuadPart < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t RegularFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    const HANDLE handle = HandleOf(fd_);
    std::size_t done = 0;
    while (done < out.size()) {
        OVERLAPPED position = At(offset + done);
        const auto chunk = static_cast<DWORD>(std::min(out.size() - done, kMaxTransfer));
        DWORD read = 0;
        // Reading at or past the end fails with ERROR_HANDLE_EOF or reads nothing.
        if (ReadFile(handle, out.data() + done, chunk, &read, &position) == 0 || read == 0) {
            break;
        }
        done += read;
    }
    return done;
}

bool RegularFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    return WriteAllAt(fd_, offset, data);
}

// Setting the end of the file on NTFS and FAT sets aside the clusters up to it.
bool RegularFile::Reserve(std::uint64_t size) { return size <= Size() || Resize(size); }

bool RegularFile::Resize(std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(HandleOf(fd_), FileEndOfFileInfo, &end, sizeof end) != 0;
}

bool RegularFile::Sync() { return FlushFileBuffers(HandleOf(fd_)) != 0; }

AtomicFileWriter::AtomicFileWriter(int fd, std::string tempPath, std::string targetPath, int signalSlot)
    : fd_(fd), signalSlot_(signalSlot), tempPath_(std::move(tempPath)), targetPath_(std::move(targetPath)) {}

std::optional<AtomicFileWriter> AtomicFileWriter::Create(const std::string& targetPath) {
    if (targetPath.empty()) {
        return std::nullopt;
    }
    InstallExitSignalHandlers();
    // The temporary file lives in the target's directory, so that MoveFileEx
    // renames it within one volume instead of copying it.
    for (unsigned attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string tempPath = TempNameFor(targetPath, attempt);
        const HANDLE handle = CreateFileA(tempPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
                continue;
            }
            return std::nullopt;
        }
        const int fd = DescriptorFor(handle, FileMode::ReadWrite);
        if (fd < 0) {
            DeleteFileA(tempPath.c_str());
            return std::nullopt;
        }
        // A Ctrl-C between creating the file and remembering it leaves the
        // file behind: the console handler cannot be held off for a moment.
        const int signalSlot = RememberTemporaryFile(tempPath.c_str());
        return AtomicFileWriter(fd, std::move(tempPath), targetPath, signalSlot);
    }
    return std::nullopt;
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
        _close(fd_);
        fd_ = -1;
        DeleteFileA(tempPath_.c_str());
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
    if (fd_ < 0 || failed_ || FlushFileBuffers(HandleOf(fd_)) == 0) {
        Discard();
        return false;
    }
    // A file still open cannot be moved; the rename then waits for the data.
    const int fd = std::exchange(fd_, -1);
    const bool moved = _close(fd) == 0 && MoveFileExA(tempPath_.c_str(), targetPath_.c_str(),
                                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!moved) {
        DeleteFileA(tempPath_.c_str());
    }
    ForgetTemporaryFile(std::exchange(signalSlot_, -1));
    return moved;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> data) {
    auto writer = AtomicFileWriter::Create(path);
    return writer && writer->Append(data) && writer->Commit();
}

bool IsSameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return IdentityOf(a, first) && IdentityOf(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace melvo::platform
