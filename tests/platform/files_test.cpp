/*
 * Checks the platform file layer against real files in a temporary directory. RegularFile must
 * open only regular files, give a reason when it refuses, and support positioned reads and writes,
 * Reserve and Resize. AtomicFileWriter and WriteFileAtomically must leave the target untouched
 * until Commit, keep its permissions and follow links to it, and leave no temporary file behind
 * after failure, a dropped writer or a fatal signal. IsSameFile must compare file identity rather
 * than names. Tests that lower RLIMIT_FSIZE or raise a signal do it in a forked child, and the
 * parent judges only the child's exit status.
 */
#include "platform/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>

#include "tests/support/test_support.hpp"

namespace melvo::platform {
namespace {

using test::BytesOf;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// An empty path, a directory and a missing name each give an empty optional; only the regular file
// written just before opens.
TEST(RegularFile, OnlyRegularFilesOpen) {
    TempDir dir;
    WriteFile(dir / "song.mvs", BytesOf("abc"));
    EXPECT_TRUE(RegularFile::Open((dir / "song.mvs").string()).has_value());
    EXPECT_FALSE(RegularFile::Open(dir.path().string()).has_value());
    EXPECT_FALSE(RegularFile::Open((dir / "missing").string()).has_value());
    EXPECT_FALSE(RegularFile::Open("").has_value());
}

// Each odd file kind is tried in both modes, with the open run on another thread, so an open that
// blocks shows up as a timeout rather than hanging the whole suite.
TEST(RegularFile, OddFilesAreRefusedWithoutWaiting) {
    for (const test::OddFileKind kind : test::kOddFileKinds) {
        SCOPED_TRACE(test::OddFileName(kind));
        TempDir dir;
        const auto path = dir / "input";
        test::MakeOddFile(path, kind);
        for (const FileMode mode : {FileMode::Read, FileMode::ReadWrite}) {
            auto opening = std::async(std::launch::async, [&] {
                std::string whyNot;
                const bool opened = RegularFile::Open(path.string(), mode, whyNot).has_value();
                return std::make_pair(opened, whyNot);
            });
            if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
                ADD_FAILURE() << "open waits";
                // A writer lets the waiting open return, so the test can end.
                close(open(path.c_str(), O_WRONLY | O_NONBLOCK));
            }
            // get() waits for the thread in either case, so the path and mode it captured by
            // reference stay alive until it finishes.
            const auto [opened, whyNot] = opening.get();
            EXPECT_FALSE(opened);
            // A refusal must also fill the reason, not just return an empty optional.
            EXPECT_FALSE(whyNot.empty());
        }
    }
}

// The same whyNot is reused, so each call must overwrite the previous text, not append to it.
TEST(RegularFile, SaysWhyAFileDidNotOpen) {
    TempDir dir;
    std::string whyNot;
    EXPECT_FALSE(RegularFile::Open((dir / "missing").string(), FileMode::Read, whyNot));
    EXPECT_EQ(whyNot, "No such file or directory");
    EXPECT_FALSE(RegularFile::Open(dir.path().string(), FileMode::Read, whyNot));
    EXPECT_EQ(whyNot, "Is a directory");
}

// A write beyond the file size limit is an error the caller sees, not a
// signal that ends the process halfway through.
TEST(RegularFile, WriteBeyondTheFileSizeLimitFails) {
    TempDir dir;
    const auto path = dir / "state";
    WriteFile(path, BytesOf("ZSNE"));
    // Writing past RLIMIT_FSIZE normally raises SIGXFSZ, which ends a process by default, so the
    // limit is set only in a forked child; the test passes only if that child opens the file, sees
    // WriteAt return false and exits 0.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto file = RegularFile::Open(path.string(), FileMode::ReadWrite);
        const std::vector<std::uint8_t> block(200, 7);
        const bool written = file && file->WriteAt(0, block);
        // _exit leaves the child without running the parent's test teardown or atexit handlers.
        _exit(file && !written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // If the child was killed instead, WTERMSIG names the signal, for example SIGXFSZ from an
    // unhandled oversized write.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(RegularFile, ReserveLengthensWithZerosAndFailsWithoutChangingTheFile) {
    TempDir dir;
    const auto path = dir / "state";
    WriteFile(path, BytesOf("ZSNE"));
    auto file = RegularFile::Open(path.string(), FileMode::ReadWrite);
    ASSERT_TRUE(file);
    // The file holds 4 bytes, so Reserve(2) succeeds and leaves them as they are; Reserve(10) then
    // adds 6 zero bytes, and Resize(4) cuts back to the original.
    EXPECT_TRUE(file->Reserve(2));  // never shortens
    ASSERT_TRUE(file->Reserve(10));
    EXPECT_EQ(ReadFile(path), (test::ByteVector{'Z', 'S', 'N', 'E', 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(file->Resize(4));
    EXPECT_EQ(ReadFile(path), BytesOf("ZSNE"));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto limited = RegularFile::Open(path.string(), FileMode::ReadWrite);
        // Under the 100-byte limit, Reserve(200) must fail while Reserve(100) still succeeds, so
        // the file ends exactly 100 bytes long.
        _exit(limited && !limited->Reserve(200) && limited->Reserve(100) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The parent's handle, opened before the fork, sees the size the child left.
    EXPECT_EQ(file->Size(), 100u);
}

TEST(RegularFile, PositionedReadsStopAtTheEndAndWritesLengthen) {
    TempDir dir;
    WriteFile(dir / "f", BytesOf("hello"));
    auto file = RegularFile::Open((dir / "f").string(), FileMode::ReadWrite);
    ASSERT_TRUE(file);
    std::array<std::uint8_t, 8> buffer{};
    // Reading 8 bytes from offset 3 of "hello" returns only the 2 that exist, "lo".
    EXPECT_EQ(file->ReadAt(3, buffer), 2u);
    EXPECT_EQ(buffer[0], 'l');
    const auto tail = BytesOf("XY");
    // Writing at 8 past the 5-byte end fills offsets 5 to 7 with zeros and makes the size 8 + 2 =
    // 10.
    ASSERT_TRUE(file->WriteAt(8, tail));
    EXPECT_EQ(file->Size(), 10u);
    EXPECT_EQ(ReadFile(dir / "f"), (test::ByteVector{'h', 'e', 'l', 'l', 'o', 0, 0, 0, 'X', 'Y'}));
}

TEST(AtomicFileWriter, TargetChangesOnlyOnCommit) {
    TempDir dir;
    const auto target = dir / "out.mvs";
    WriteFile(target, BytesOf("old"));
    {
        auto writer = AtomicFileWriter::Create(target.string());
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->Append(BytesOf("new content")));
        EXPECT_EQ(ReadFile(target), BytesOf("old"));
        // Dropped without Commit: the target stays, the temporary file goes.
    }
    EXPECT_EQ(ReadFile(target), BytesOf("old"));
    // One entry means only the target is left, so dropping the writer removed its temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    auto writer = AtomicFileWriter::Create(target.string());
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->Append(BytesOf("abcdef")));
    // WriteAt overwrites inside data already appended, replacing 'b' at offset 1.
    ASSERT_TRUE(writer->WriteAt(1, BytesOf("Z")));
    ASSERT_TRUE(writer->Commit());
    EXPECT_EQ(ReadFile(target), BytesOf("aZcdef"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // Group read is expected only if the process umask does not clear it.
    EXPECT_NE(info.st_mode & S_IRGRP, 0u) << "written files get the usual permissions, not mkstemp's 0600";
}

// Both bad targets fail, the directory survives, and "sub" is the only entry left, so no temporary
// file remains.
TEST(AtomicFileWriter, MissingDirectoryAndDirectoryTargetFail) {
    TempDir dir;
    EXPECT_FALSE(WriteFileAtomically((dir / "no/such/dir/x.mvs").string(), BytesOf("x")));
    std::filesystem::create_directory(dir / "sub");
    EXPECT_FALSE(WriteFileAtomically((dir / "sub").string(), BytesOf("x")));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

std::size_t EntriesIn(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

// The result of stat is ignored, so a path that cannot be read gives 0 from the zeroed struct.
mode_t PermissionsOf(const std::filesystem::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(AtomicFileWriter, ReplacedFileKeepsItsPermissions) {
    // 0444 is included because replacing a file by rename needs write permission on its directory,
    // not on the file, so even a read-only target is replaced and keeps mode 0444.
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}, mode_t{0444}}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const auto target = dir / "song.mvs";
        WriteFile(target, BytesOf("old"));
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        ASSERT_TRUE(WriteFileAtomically(target.string(), BytesOf("new")));
        EXPECT_EQ(ReadFile(target), BytesOf("new"));
        EXPECT_EQ(PermissionsOf(target), mode);
    }
}

// Writing through a link replaces the file it points to; the link stays.
TEST(AtomicFileWriter, LinkedOutputReplacesTheLinkedFile) {
    TempDir dir;
    std::filesystem::create_directory(dir / "songs");
    std::filesystem::create_directory(dir / "links");
    const auto real = dir / "songs" / "tune.mvs";
    WriteFile(real, BytesOf("old"));
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    // A relative link, to another directory, through a second link.
    std::filesystem::create_symlink("../songs/tune.mvs", dir / "links" / "first");
    std::filesystem::create_symlink("first", dir / "links" / "second");

    // "second" leads to "first", whose relative target is resolved from the links directory to
    // songs/tune.mvs.
    ASSERT_TRUE(WriteFileAtomically((dir / "links" / "second").string(), BytesOf("new")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "links" / "first"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "links" / "second"));
    EXPECT_EQ(ReadFile(real), BytesOf("new"));
    EXPECT_EQ(PermissionsOf(real), 0600u);
    // Each directory holds only its original entries, so no temporary file was left in either.
    EXPECT_EQ(EntriesIn(dir / "songs"), 1u);
    EXPECT_EQ(EntriesIn(dir / "links"), 2u);

    // A dangling link: the file it names comes into being.
    std::filesystem::create_symlink("../songs/new.mvs", dir / "links" / "dangling");
    // Writing through a dangling link creates the file it names, and the link stays a link.
    ASSERT_TRUE(WriteFileAtomically((dir / "links" / "dangling").string(), BytesOf("made")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "links" / "dangling"));
    EXPECT_EQ(ReadFile(dir / "songs" / "new.mvs"), BytesOf("made"));

    // A loop of links names no file.
    std::filesystem::create_symlink("loop-b", dir / "links" / "loop-a");
    std::filesystem::create_symlink("loop-a", dir / "links" / "loop-b");
    // Resolving the loop fails, so the write fails and the link is left as it was.
    EXPECT_FALSE(WriteFileAtomically((dir / "links" / "loop-a").string(), BytesOf("x")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "links" / "loop-a"));
}

// The temporary name must fit where the target's name fits.
TEST(AtomicFileWriter, NamesUpToTheLongestAllowedCanBeWritten) {
    TempDir dir;
    // The lengths run up to 255 bytes, the usual limit for a single name on Linux, so a temporary
    // name that simply added to the target's name would not fit; each name is written twice so the
    // second write replaces an existing file.
    for (const std::size_t length : {std::size_t{240}, std::size_t{245}, std::size_t{250}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const auto target = dir / std::string(length, 'n');
        ASSERT_TRUE(WriteFileAtomically(target.string(), BytesOf("first")));
        ASSERT_TRUE(WriteFileAtomically(target.string(), BytesOf("second")));
        EXPECT_EQ(ReadFile(target), BytesOf("second"));
    }
    // Four entries, one per length, means no temporary file was left behind.
    EXPECT_EQ(EntriesIn(dir.path()), 4u);
}

// The temporary file's descriptor is closed in any program the writer's
// process starts.
TEST(AtomicFileWriter, TemporaryFileIsClosedOnExec) {
    TempDir dir;
    auto writer = AtomicFileWriter::Create((dir / "out.mvs").string());
    ASSERT_TRUE(writer);
    int found = 0;
    // /proc/self/fd is Linux only, and each entry links to the file its descriptor has open;
    // exactly one of them should be in the temporary directory, the writer's file.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.parent_path() == dir.path()) {
            ++found;
            const int fd = std::stoi(entry.path().filename().string());
            // FD_CLOEXEC set means the descriptor closes on exec.
            EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << target;
        }
    }
    EXPECT_EQ(found, 1);
}

// A signal that ends the process mid-write takes the temporary file with it;
// the old target stays.
TEST(AtomicFileWriter, SignalThatEndsTheProcessRemovesTheTemporaryFile) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signalNumber));
        TempDir dir;
        const auto target = dir / "bank.mvi";
        WriteFile(target, BytesOf("old"));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto writer = AtomicFileWriter::Create(target.string());
            // The child raises the signal only after it has seen two entries, target and
            // temporary, so a pass shows the temporary existed; any earlier failure makes it exit
            // 1, which fails WIFSIGNALED.
            if (writer && writer->Append(BytesOf("half of a new bank")) && EntriesIn(dir.path()) == 2) {
                raise(signalNumber);
            }
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The child must still die by that same signal after its temporary file is gone, not exit
        // normally.
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
        EXPECT_EQ(ReadFile(target), BytesOf("old"));
    }
}

TEST(AtomicFileWriter, WriteBeyondTheFileSizeLimitLeavesTheTargetAsItWas) {
    TempDir dir;
    const auto target = dir / "bank.mvi";
    WriteFile(target, BytesOf("old"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code is inverted: 0 when the 200-byte write over the 100-byte limit is reported
        // as failed.
        _exit(WriteFileAtomically(target.string(), std::vector<std::uint8_t>(200, 7)) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(target), BytesOf("old"));
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// A link and an "a/./"-style path reach the same file and compare equal; "b" has equal contents
// but is a different file, and a missing path gives false.
TEST(IsSameFile, ComparesIdentityNotNames) {
    TempDir dir;
    WriteFile(dir / "a", BytesOf("1"));
    WriteFile(dir / "b", BytesOf("1"));
    std::filesystem::create_symlink(dir / "a", dir / "link");
    EXPECT_TRUE(IsSameFile((dir / "a").string(), (dir / "link").string()));
    EXPECT_TRUE(IsSameFile((dir / "a").string(), (dir.path() / "." / "a").string()));
    EXPECT_FALSE(IsSameFile((dir / "a").string(), (dir / "b").string()));
    EXPECT_FALSE(IsSameFile((dir / "a").string(), (dir / "missing").string()));
}

}  // namespace
}  // namespace melvo::platform
