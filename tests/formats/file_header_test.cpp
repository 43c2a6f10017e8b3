/*
 * Checks the seven-byte file header: a four-byte magic, a signed 16-bit little-endian version, and
 * one more byte. EncodeFileHeader writes it and DecodeFileHeader reads it back. CheckFileHeader
 * gives a verdict against an expected magic and the newest version allowed.
 */
#include "formats/file_header.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "formats/bank_layout.hpp"
#include "formats/song_record.hpp"

namespace melvo {
namespace {

TEST(FileHeader, EncodesAndDecodesTheSevenBytes) {
    const FileHeaderBytes song = EncodeFileHeader(kSongHeaderV2);
    EXPECT_EQ(std::vector<std::uint8_t>(song.begin(), song.end()),
              (std::vector<std::uint8_t>{'m', 'e', 'l', 'v', 2, 0, 0}));
    // A negative version and a nonzero last byte check that no field is tied to the values real
    // files use.
    const FileHeader odd = {kBankMagic, -2, 9};
    const FileHeaderBytes oddBytes = EncodeFileHeader(odd);
    // -2 is 0xFFFE in 16 bits, written low byte first.
    EXPECT_EQ(oddBytes[4], 0xFE);
    EXPECT_EQ(oddBytes[5], 0xFF);
    EXPECT_EQ(DecodeFileHeader(oddBytes), odd);
    // A short head decodes with zeros where its bytes are missing.
    const std::vector<std::uint8_t> head = {'m', 'e', 'l', 'v', 1};
    // Here the version's low byte is present, but its high byte and the last byte read as zero.
    EXPECT_EQ(DecodeFileHeader(head), (FileHeader{kSongMagic, 1, 0}));
}

TEST(FileHeader, CheckAcceptsEveryVersionUpToTheNewestOnly) {
    for (const std::int16_t version : {std::int16_t{1}, std::int16_t{2}}) {
        const FileHeaderBytes bytes = EncodeFileHeader({kSongMagic, version, 0});
        const HeaderCheck check = CheckFileHeader(bytes, kSongMagic, kNewestSongVersion);
        EXPECT_EQ(check.verdict, HeaderVerdict::Accepted) << version;
        EXPECT_EQ(check.header.version, version);
    }
    // Bank version 2 is refused as too new, so the newest bank version is below the newest song
    // version. Checked against the song magic, the same bytes give WrongMagic.
    const FileHeaderBytes two = EncodeFileHeader({kBankMagic, 2, 0});
    EXPECT_EQ(CheckFileHeader(two, kBankMagic, kNewestBankVersion).verdict, HeaderVerdict::VersionTooNew);
    EXPECT_EQ(CheckFileHeader(two, kSongMagic, kNewestSongVersion).verdict, HeaderVerdict::WrongMagic);
}

}  // namespace
}  // namespace melvo
