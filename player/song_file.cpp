/*
 * Reads and decodes the player's song files. TryLoadSongFile opens a regular file and reads at
 * most a version-2 file's bytes into a fixed buffer. ParseSongFile then lets the shared header
 * check refuse the file, copies the version's body and turns it into a SongRecord. A version-1
 * body is upgraded first. SongLoadMessage gives the text shown for each failure.
 */
#include "player/song_file.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/files.hpp"

namespace melvo {
namespace {

// The song errors that the header check's refusal verdicts are translated into through For.
constexpr HeaderRefusals<SongLoadError> kSongHeaderRefusals = {
    SongLoadError::FileTooShort,   SongLoadError::NotASongFile,  SongLoadError::CompressionUnsupported,
    SongLoadError::InvalidVersion, SongLoadError::VersionTooNew,
};

// The body that follows the header, when the file holds all of it.
template <typename Body>
std::optional<Body> BodyAfterHeader(Bytes file) {
    ByteReader reader(file.subspan(kFileHeaderSize));
    Body body{};
    // If the file ends before the body is filled, the reader is left not ok, and the caller
    // reports FileTooShort.
    reader.Copy(body);
    if (!reader.ok()) {
        return std::nullopt;
    }
    return body;
}

}  // namespace

std::string_view SongLoadMessage(SongLoadError error) {
    switch (error) {
        case SongLoadError::FileNotFound:
            return "file not found";
        case SongLoadError::NotASongFile:
            return "not a valid .mvs file";
        case SongLoadError::CompressionUnsupported:
            return "no compression supported yet";
        case SongLoadError::InvalidVersion:
            return "not a valid version number";
        case SongLoadError::VersionTooNew:
            return "too new version of the format, this version only suports fileformat v2 max";
        case SongLoadError::FileTooShort:
            return "file is too short";
    }
    // Reached only when error holds a value outside the listed enumerators.
    return "file not found";
}

SongLoadResult ParseSongFile(Bytes file) {
    const HeaderCheck check = CheckFileHeader(file, kSongMagic, kNewestSongVersion);
    if (check.verdict != HeaderVerdict::Accepted) {
        return kSongHeaderRefusals.For(check.verdict);
    }
    // Every other accepted version takes the version-2 path, since the header check refuses
    // anything above kNewestSongVersion.
    if (check.header.version == 1) {
        const auto body = BodyAfterHeader<SongBodyV1>(file);
        return body ? SongLoadResult(UpgradeSongV1(*body)) : SongLoadError::FileTooShort;
    }
    const auto body = BodyAfterHeader<SongBodyV2>(file);
    return body ? SongLoadResult(DecodeSongBodyV2(*body)) : SongLoadError::FileTooShort;
}

SongLoadResult TryLoadSongFile(const std::string& path) {
    const auto file = platform::RegularFile::Open(path);
    if (!file) {
        return SongLoadError::FileNotFound;
    }
    // A song never needs more than a version-2 file's bytes.
    std::array<std::uint8_t, kSongFileSizeV2> buffer{};
    // A longer file is read only up to the buffer's size. A shorter one yields a smaller length,
    // so the parser sees only the bytes that exist.
    const std::size_t length = file->ReadAt(0, buffer);
    return ParseSongFile(Bytes(buffer.data(), length));
}

}  // namespace melvo
