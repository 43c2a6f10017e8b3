// The seven bytes that open both the song and the bank file: a four-byte
// magic, the format version (s16le) and the compression byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "formats/byte_io.hpp"

namespace melvo {

inline constexpr std::size_t kHeaderMagicOffset = 0;
inline constexpr std::size_t kHeaderVersionOffset = 4;
inline constexpr std::size_t kHeaderCompressionOffset = 6;
inline constexpr std::size_t kFileHeaderSize = 7;

struct FileHeader {
    Magic magic{};
    std::int16_t version = 0;
    std::uint8_t compression = 0;  // 0: none, the only kind there is

    friend bool operator==(const FileHeader&, const FileHeader&) = default;
};

using FileHeaderBytes = std::array<std::uint8_t, kFileHeaderSize>;

// The header of `bytes`; bytes past their end read as zero.
FileHeader DecodeFileHeader(Bytes bytes);
FileHeaderBytes EncodeFileHeader(const FileHeader& header);

// How a reader's check of the header came out, in the order the checks run:
// the magic must be there whole and right, then the version and compression
// bytes must be there, compression must be 0, the version not 0 and at most
// the newest the reader knows (a negative one counts as too new).
enum class HeaderVerdict {
    Accepted,
    TooShort,
    WrongMagic,
    CompressionUnsupported,
    InvalidVersion,
    VersionTooNew,
};

struct HeaderCheck {
    HeaderVerdict verdict = HeaderVerdict::TooShort;
    FileHeader header;  // whole only when accepted
};

HeaderCheck CheckFileHeader(Bytes file, const Magic& magic, std::int16_t newestVersion);

// A reader's own error for each way the header check refuses a file.
template <typename Error>
struct HeaderRefusals {
    Error tooShort;
    Error wrongMagic;
    Error compressionUnsupported;
    Error invalidVersion;
    Error versionTooNew;

    // The error for a refusing verdict (Accepted gives tooShort; callers
    // ask only after a refusal).
    constexpr Error For(HeaderVerdict verdict) const {
        switch (verdict) {
            case HeaderVerdict::WrongMagic:
                return wrongMagic;
            case HeaderVerdict::CompressionUnsupported:
                return compressionUnsupported;
            case HeaderVerdict::InvalidVersion:
                return invalidVersion;
            case HeaderVerdict::VersionTooNew:
                return versionTooNew;
            case HeaderVerdict::Accepted:
            case HeaderVerdict::TooShort:
                break;
        }
        return tooShort;
    }
};

}  // namespace melvo
