/*
 * Checks the byte helpers the file formats share. Free functions read and write fixed-width
 * integers at an offset in either byte order; on reads, bytes past the end count as zero, and
 * writes skip them. A ByteReader walks the bytes in order and keeps an ok flag, which stays
 * cleared once a read runs short. The magic check only matches when the whole magic lies inside
 * the bytes, and ByteWriter appends each field after the previous one.
 */
#include "formats/byte_io.hpp"

#include <gtest/gtest.h>

#include <array>

namespace melvo {
namespace {

// Little-endian puts byte 0 lowest, so 01 02 reads as 0x0201; big-endian puts it highest. FF FF is
// -1 as a signed two's-complement value.
TEST(ByteIo, EachHelperUsesItsByteOrder) {
    const std::array<std::uint8_t, 4> bytes = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(ReadU16le(bytes, 0), 0x0201);
    EXPECT_EQ(ReadU32le(bytes, 0), 0x04030201u);
    EXPECT_EQ(ReadU16be(bytes, 0), 0x0102);
    EXPECT_EQ(ReadU32be(bytes, 0), 0x01020304u);
    EXPECT_EQ(ReadS16le(std::array<std::uint8_t, 2>{0xFF, 0xFF}, 0), -1);
}

TEST(ByteIo, ReadsPastTheEndGiveZeroBytes) {
    const std::array<std::uint8_t, 3> bytes = {0xAA, 0xBB, 0xCC};
    // From offset 1 only BB and CC exist, so the two missing high bytes read as zero: 0x0000CCBB.
    EXPECT_EQ(ReadU32le(bytes, 1), 0x0000CCBBu);
    EXPECT_EQ(ReadU16le(bytes, 100), 0);
}

TEST(ByteIo, WritersMirrorReaders) {
    std::array<std::uint8_t, 6> out{};
    WriteU16le(out, 0, 0xBEEF);
    // These four bytes land at offsets 2 to 5, after the two that the 16-bit write put at 0 and 1.
    WriteU32le(out, 2, 0xDEADBEEFu);
    EXPECT_EQ(out, (std::array<std::uint8_t, 6>{0xEF, 0xBE, 0xEF, 0xBE, 0xAD, 0xDE}));
    WriteU32le(out, 4, 0x11223344u);  // only the two bytes that fit are written
    EXPECT_EQ(out[4], 0x44);
    EXPECT_EQ(out[5], 0x33);
}

TEST(ByteReader, ShortReadClearsOkAndStaysCleared) {
    const std::array<std::uint8_t, 3> bytes = {1, 2, 3};
    ByteReader reader(bytes);
    EXPECT_EQ(reader.U16le(), 0x0201);
    EXPECT_TRUE(reader.ok());
    // Only one byte is left at offset 2, so this read returns 0 rather than a partial value.
    EXPECT_EQ(reader.U16le(), 0);
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.U8(), 0);  // even a read that would fit now fails
    EXPECT_FALSE(reader.ok());
}

TEST(ByteIo, MagicMustStandWholeInsideTheBytes) {
    const std::array<std::uint8_t, 6> bytes = {'x', 'R', 'I', 'F', 'F', 'y'};
    const Magic riff = {'R', 'I', 'F', 'F'};
    EXPECT_TRUE(HasMagicAt(bytes, 1, riff));
    EXPECT_FALSE(HasMagicAt(bytes, 0, riff));
    // Cut short, past the end, and far past it: missing bytes never match.
    EXPECT_FALSE(HasMagicAt(Bytes(bytes).first(4), 1, riff));
    EXPECT_FALSE(HasMagicAt(bytes, 3, riff));
    EXPECT_FALSE(HasMagicAt(bytes, 7, riff));
    // An offset this close to the top of size_t would wrap around if the magic's length were added
    // to it.
    EXPECT_FALSE(HasMagicAt(bytes, static_cast<std::size_t>(-2), riff));
}

TEST(ByteIo, WriterAppendsEachFieldAfterTheLast) {
    const std::array<std::uint8_t, 2> tail = {0xEE, 0xFF};
    ByteWriter writer;
    writer.U8(0x01).U16le(0x0302).U32le(0x07060504u).Zeros(2).Append(tail);
    // 1 + 2 + 4 + 2 zero bytes + 2 appended = 11; each call returns the writer, so the calls
    // chain.
    EXPECT_EQ(writer.size(), 11u);
    EXPECT_EQ(writer.bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 0, 0, 0xEE, 0xFF}));
}

}  // namespace
}  // namespace melvo
