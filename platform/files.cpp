// The file layer's logic, the same on every system; file_calls.hpp holds
// what each system does its own way.
#include <utility>

#include "platform/console.hpp"
#include "platform/file_calls.hpp"
#include "platform/files.hpp"
#include "platform/temporary_files.hpp"

namespace melvo::platform {

// Passes a throwaway reason string to the three-argument overload, so both ways of opening share
// one path.
std::optional<RegularFile> RegularFile::Open(const std::string& path, FileMode mode) {
    std::string whyNot;
    return Open(path, mode, whyNot);
}

std::optional<RegularFile> RegularFile::Open(const std::string& path, FileMode mode, std::string& whyNot) {
    // Only writers need SIGXFSZ ignored, and it is set before the open so that no later write past
    // the size limit can end the process.
    if (mode == FileMode::ReadWrite) {
        file_calls::PrepareForWriting();
    }
    const int fd = file_calls::OpenRegular(path, mode, whyNot);
    if (fd < 0) {
        return std::nullopt;
    }
    return RegularFile(fd);
}

RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// The self-assignment test keeps the descriptor from being closed and then taken back as its own.
RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            file_calls::Close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) {
        file_calls::Close(fd_);
    }
}

std::uint64_t RegularFile::Size() const { return file_calls::SizeOf(fd_); }

std::size_t RegularFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    return file_calls::ReadAt(fd_, offset, out);
}

bool RegularFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    return file_calls::WriteAllAt(fd_, offset, data);
}

bool RegularFile::Reserve(std::uint64_t size) {
    const std::uint64_t oldSize = Size();
    // Reserve never shrinks a file: with 100 bytes on disk, Reserve(50) returns true and changes
    // nothing, while Reserve(200) asks the system half to set aside the 100 bytes from offset 100.
    return size <= oldSize || file_calls::Reserve(fd_, oldSize, size);
}

bool RegularFile::Resize(std::uint64_t size) { return file_calls::Resize(fd_, size); }

bool RegularFile::Sync() { return file_calls::Sync(fd_); }

AtomicFileWriter::AtomicFileWriter(int fd, std::string tempPath, std::string targetPath, int signalSlot)
    : fd_(fd), signalSlot_(signalSlot), tempPath_(std::move(tempPath)), targetPath_(std::move(targetPath)) {}

std::optional<AtomicFileWriter> AtomicFileWriter::Create(const std::string& targetPath) {
    if (targetPath.empty()) {
        return std::nullopt;
    }
    file_calls::PrepareForWriting();
    // The handlers are installed before any temporary file exists, so a signal always finds a
    // handler ready to remove it.
    InstallExitSignalHandlers();
    // The symbolic link is resolved first, so the temporary file is made beside the real file and
    // the rename replaces that file, not the link; a loop of links gives nothing.
    std::optional<std::string> replaced = file_calls::ReplacedFile(targetPath);
    if (!replaced) {
        return std::nullopt;
    }
    // Exit signals wait from the creation of the file until it is remembered, so a signal cannot
    // end the process between the two and leave an unlisted file on disk.
    const file_calls::ExitSignalsHeldOff heldOff;
    std::optional<file_calls::CreatedFile> created = file_calls::CreateTemporaryBeside(*replaced);
    if (!created) {
        return std::nullopt;
    }
    const int signalSlot = RememberTemporaryFile(created->path.c_str());
    return AtomicFileWriter(created->fd, std::move(created->path), std::move(*replaced), signalSlot);
}

// The source is left with descriptor -1 and slot -1, so its destructor's Discard does nothing.
AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      signalSlot_(std::exchange(other.signalSlot_, -1)),
      tempPath_(std::move(other.tempPath_)),
      targetPath_(std::move(other.targetPath_)),
      size_(other.size_),
      failed_(other.failed_) {}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
    if (this != &other) {
        // This writer's own temporary file is removed before it takes over the other's.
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
    // After Commit or a move the descriptor is -1, so only an uncommitted writer closes, deletes
    // and forgets its file, with signals held so the list never names a missing file.
    if (fd_ >= 0) {
        const file_calls::ExitSignalsHeldOff heldOff;
        file_calls::Close(std::exchange(fd_, -1));
        file_calls::Remove(tempPath_);
        ForgetTemporaryFile(std::exchange(signalSlot_, -1));
    }
}

bool AtomicFileWriter::Append(std::span<const std::uint8_t> data) { return WriteAt(size_, data); }

bool AtomicFileWriter::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    // A failed write is sticky: every later write fails, and so does Commit.
    if (fd_ < 0 || failed_) {
        return false;
    }
    if (!file_calls::WriteAllAt(fd_, offset, data)) {
        failed_ = true;
        return false;
    }
    // size_ is the furthest end written: 10 bytes at 0, then 4 at offset 2, leaves it at 10, so
    // the next Append starts at offset 10.
    if (offset + data.size() > size_) {
        size_ = offset + data.size();
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0) {
        return false;
    }
    // A file still open cannot be moved on Windows: closed first, after the
    // data is on the disk.
    const int fd = std::exchange(fd_, -1);
    // A write that failed earlier skips the sync and the rename, and the short-circuit means no
    // sync is attempted.
    const bool written = !failed_ && file_calls::Sync(fd);
    const bool closed = file_calls::Close(fd);
    const file_calls::ExitSignalsHeldOff heldOff;
    const bool moved = written && closed && file_calls::MoveOver(tempPath_, targetPath_);
    // Any failure deletes the temporary file and leaves the target as it was.
    if (!moved) {
        file_calls::Remove(tempPath_);
    }
    // The slot is freed on either outcome; fd_ is already -1, so the destructor's Discard does
    // nothing more.
    ForgetTemporaryFile(std::exchange(signalSlot_, -1));
    return moved;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> data) {
    auto writer = AtomicFileWriter::Create(path);
    // When Append fails, Commit is not reached and the writer's destructor removes the temporary
    // file.
    return writer && writer->Append(data) && writer->Commit();
}

bool IsSameFile(const std::string& a, const std::string& b) { return file_calls::SameFile(a, b); }

}  // namespace melvo::platform
