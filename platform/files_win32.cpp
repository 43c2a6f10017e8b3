// Windows half of the file layer: the system calls behind files.cpp. A
// file's handle is kept in the C runtime's descriptor table
// (_open_osfhandle), so RegularFile and AtomicFileWriter hold an int on both
// systems; every operation goes to the handle itself. Every path goes to
// the wide calls, so any name the file system takes can be opened.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/file_calls.hpp"
#include "platform/temporary_files.hpp"
#include "platform/wide_text.hpp"

namespace melvo::platform {

std::string SystemReason(unsigned long error) {
    wchar_t text[256] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text / sizeof text[0], nullptr);
    std::string reason = Utf8(std::wstring_view(text, length));
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason.empty() ? "Windows error " + std::to_string(error) : reason;
}

namespace file_calls {
namespace {

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;
constexpr unsigned kTempNameAttempts = 100;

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
    const HANDLE handle = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return known;
}

}  // namespace

// CreateFile never waits for a pipe's other end, and a console or a device
// does not count as opened.
int OpenRegular(const std::string& path, FileMode mode, std::string& whyNot) {
    const DWORD access = mode == FileMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const HANDLE handle =
        CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        whyNot = SystemReason(GetLastError());
        return -1;
    }
    if (!IsRegular(handle)) {
        CloseHandle(handle);
        whyNot = "Not a regular file";
        return -1;
    }
    const int fd = DescriptorFor(handle, mode);
    if (fd < 0) {
        whyNot = "Too many open files";
    }
    return fd;
}

bool Close(int fd) { return _close(fd) == 0; }

std::uint64_t SizeOf(int fd) {
    LARGE_INTEGER size{};
    if (GetFileSizeEx(HandleOf(fd), &size) == 0 || size.QuadPart < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t ReadAt(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
    const HANDLE handle = HandleOf(fd);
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

// Setting the end of the file on NTFS and FAT sets aside the clusters up to it.
bool Reserve(int fd, std::uint64_t /*oldSize*/, std::uint64_t size) { return Resize(fd, size); }

bool Resize(int fd, std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(HandleOf(fd), FileEndOfFileInfo, &end, sizeof end) != 0;
}

bool Sync(int fd) { return FlushFileBuffers(HandleOf(fd)) != 0; }

// A write on Windows fails like any other when the disk is full; there is
// nothing to prepare.
void PrepareForWriting() {}

std::optional<std::string> ReplacedFile(const std::string& path) { return path; }

std::optional<CreatedFile> CreateTemporaryBeside(const std::string& target) {
    for (unsigned attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string tempPath = TempNameFor(target, attempt);
        const std::wstring wideTempPath = Wide(tempPath);
        const HANDLE handle = CreateFileW(wideTempPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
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
            DeleteFileW(wideTempPath.c_str());
            return std::nullopt;
        }
        return CreatedFile{fd, std::move(tempPath)};
    }
    return std::nullopt;
}

// The rename waits until the data is written through.
bool MoveOver(const std::string& from, const std::string& to) {
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool Remove(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != 0; }

// The console handler's thread converts the name on its own stack (8 KiB).
void RemoveFromHandler(const char* path) {
    wchar_t wide[kMaxTemporaryFileNameLength + 1];
    const std::string_view name(path);
    if (name.size() > kMaxTemporaryFileNameLength) {
        return;
    }
    wide[Utf8ToUtf16Units(name, wide)] = L'\0';
    DeleteFileW(wide);
}

bool SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return IdentityOf(a, first) && IdentityOf(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// Windows has no signals to hold off. A Ctrl-C between creating a temporary
// file and remembering it leaves the file behind: the console handler cannot
// be held off for a moment.
ExitSignalsHeldOff::ExitSignalsHeldOff() = default;
ExitSignalsHeldOff::~ExitSignalsHeldOff() = default;

}  // namespace file_calls
}  // namespace melvo::platform
