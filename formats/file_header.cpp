/*
 * Converts between the seven header bytes and a FileHeader, and runs a reader's check of a file's
 * opening. Decoding reads each field through the zero-past-the-end helpers and encoding writes
 * into a fixed array, while CheckFileHeader tests length and magic before it decodes anything,
 * then judges compression ahead of version so exactly one verdict comes back.
 */
#include "formats/file_header.hpp"

namespace melvo {

FileHeader DecodeFileHeader(Bytes bytes) {
    FileHeader header;
    for (std::size_t i = 0; i < header.magic.size(); ++i) {
        header.magic[i] = ByteAtOrZero(bytes, kHeaderMagicOffset + i);
    }
    header.version = ReadS16le(bytes, kHeaderVersionOffset);
    header.compression = ByteAtOrZero(bytes, kHeaderCompressionOffset);
    return header;
}

FileHeaderBytes EncodeFileHeader(const FileHeader& header) {
    FileHeaderBytes bytes{};
    const MutableBytes out(bytes);
    for (std::size_t i = 0; i < header.magic.size(); ++i) {
        WriteU8(out, kHeaderMagicOffset + i, header.magic[i]);
    }
    // The cast keeps the bit pattern, so version -1 is written as FF FF and decodes back to -1.
    WriteU16le(out, kHeaderVersionOffset, static_cast<std::uint16_t>(header.version));
    WriteU8(out, kHeaderCompressionOffset, header.compression);
    return bytes;
}

HeaderCheck CheckFileHeader(Bytes file, const Magic& magic, std::int16_t newestVersion) {
    HeaderCheck check;
    // Too few bytes to hold the magic keeps the default TooShort verdict; without this test such a
    // file would be reported as WrongMagic.
    if (file.size() < magic.size()) {
        return check;
    }
    if (!HasMagicAt(file, kHeaderMagicOffset, magic)) {
        check.verdict = HeaderVerdict::WrongMagic;
        return check;
    }
    // The magic matched but the version or compression byte is absent: still TooShort, with the
    // header left default.
    if (file.size() < kFileHeaderSize) {
        return check;
    }
    check.header = DecodeFileHeader(file);
    if (check.header.compression != 0) {
        check.verdict = HeaderVerdict::CompressionUnsupported;
    } else if (check.header.version == 0) {
        check.verdict = HeaderVerdict::InvalidVersion;
    } else if (check.header.version < 0 || check.header.version > newestVersion) {
        check.verdict = HeaderVerdict::VersionTooNew;
    } else {
        check.verdict = HeaderVerdict::Accepted;
    }
    return check;
}

}  // namespace melvo
