/*
 * These tests check PatchAllOrNothing, which applies a list of FileWrite entries to a file object
 * and must leave it either fully patched or exactly as it started, in bytes and length. FlakyFile
 * keeps its bytes in a vector and offers size, positional read and write, reserve, resize and
 * sync. Its fields can make Reserve fail, make a chosen write fail after writing part of its data,
 * or make the first Sync fail. The first test checks the patched result when nothing fails. The
 * second runs every failure against the same three writes and expects the original bytes back.
 */
#include "tool/patch_in_place.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "formats/byte_source.hpp"
#include "tests/support/test_support.hpp"

namespace melvo {
namespace {

using test::BytesOf;
using test::ByteVector;

// A file in memory that fails where a test says: at Reserve, at its n-th
// write (having written the first `partial` bytes of it), or at its first Sync.
class FlakyFile {
public:
    explicit FlakyFile(ByteVector initial) : bytes(std::move(initial)) {}

    ByteVector bytes;
    bool failReserve = false;
    // Counted from 0 over every WriteAt call on this object, including any the patch makes after a
    // failure.
    std::optional<int> failingWrite;
    std::size_t partial = 0;
    bool failSync = false;

    std::uint64_t Size() const { return bytes.size(); }
    std::size_t ReadAt(std::uint64_t offset, MutableBytes out) const {
        return MemoryByteSource(bytes).ReadAt(offset, out);
    }
    bool WriteAt(std::uint64_t offset, Bytes data) {
        // An empty optional never compares equal, so without a set index no write fails. The
        // post-increment makes index 0 the first call.
        const bool fails = failingWrite == writesMade_++;
        // A failing write still stores its first partial bytes, extending the file if needed, like
        // a write torn part of the way.
        const std::size_t count = fails ? std::min(partial, data.size()) : data.size();
        if (offset + count > bytes.size()) {
            bytes.resize(static_cast<std::size_t>(offset + count), 0);
        }
        std::copy_n(data.begin(), count, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        return !fails;
    }
    bool Reserve(std::uint64_t size) {
        if (failReserve) {
            return false;
        }
        // Reserve only grows the file and never shrinks it.
        bytes.resize(std::max<std::size_t>(bytes.size(), static_cast<std::size_t>(size)), 0);
        return true;
    }
    // Unlike Reserve, Resize can shrink, which is the only way to give back an added length.
    bool Resize(std::uint64_t size) {
        bytes.resize(static_cast<std::size_t>(size), 0);
        return true;
    }
    // exchange clears the flag, so only the first Sync fails and later ones succeed.
    bool Sync() { return !std::exchange(failSync, false); }

private:
    int writesMade_ = 0;
};

ByteVector Original() {
    // 100 bytes valued 1 to 100, so any overwritten, zeroed or moved byte shows up.
    ByteVector bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i + 1);
    }
    return bytes;
}

TEST(PatchAllOrNothing, MakesEveryWriteLengtheningTheFileWithZeros) {
    FlakyFile file(Original());
    const ByteVector first = BytesOf("abcdef");
    const ByteVector second = BytesOf("XY");
    const ByteVector third = BytesOf("end");
    // The second write overlaps the first and wins at 52 and 53. The third lands past the 100-byte
    // end, so 100 to 119 become zeros and the length becomes 123.
    const FileWrite writes[] = {{50, first}, {52, second}, {120, third}};
    ASSERT_TRUE(PatchAllOrNothing(file, std::span<const FileWrite>(writes)));

    ByteVector expected = Original();
    expected.resize(123, 0);
    std::copy(first.begin(), first.end(), expected.begin() + 50);
    std::copy(second.begin(), second.end(), expected.begin() + 52);
    std::copy(third.begin(), third.end(), expected.begin() + 120);
    EXPECT_EQ(file.bytes, expected);
}

// Wherever it fails, the file ends as it began: its bytes and its length.
TEST(PatchAllOrNothing, AFailureAnywherePutsTheFileBack) {
    struct Case {
        std::string name;
        FlakyFile file;
    };
    // Builds a fresh FlakyFile with the original bytes and lets the case set its failure.
    auto failing = [](auto configure) {
        FlakyFile file(Original());
        configure(file);
        return file;
    };
    Case cases[] = {
        {"lengthening fails", failing([](FlakyFile& f) { f.failReserve = true; })},
        {"first write fails at once", failing([](FlakyFile& f) { f.failingWrite = 0; })},
        {"first write fails part of the way", failing([](FlakyFile& f) {
             f.failingWrite = 0;
             f.partial = 3;
         })},
        {"overlapping second write fails part of the way", failing([](FlakyFile& f) {
             f.failingWrite = 1;
             f.partial = 1;
         })},
        {"write beyond the old end fails part of the way", failing([](FlakyFile& f) {
             f.failingWrite = 2;
             f.partial = 2;
         })},
        {"sync fails", failing([](FlakyFile& f) { f.failSync = true; })},
    };
    const ByteVector first = BytesOf("abcdef");
    const ByteVector second = BytesOf("XY");
    const ByteVector third = BytesOf("end");
    // Writing 3 bytes at 98 crosses the old end and adds one byte, which must be removed again on
    // failure.
    const FileWrite writes[] = {{50, first}, {52, second}, {98, third}};
    for (Case& c : cases) {
        EXPECT_FALSE(PatchAllOrNothing(c.file, std::span<const FileWrite>(writes))) << c.name;
        EXPECT_EQ(c.file.bytes, Original()) << c.name;
    }
}

}  // namespace
}  // namespace melvo
