/*
 * Reads a capped prefix of a regular file, and reads a song file through the player's parser while
 * keeping the version number stored in its header.
 */
#include "cli/file_input.hpp"

#include <algorithm>

#include "formats/byte_io.hpp"
#include "formats/file_header.hpp"
#include "platform/files.hpp"

namespace melvo::cli {

std::optional<std::vector<std::uint8_t>> ReadFilePrefix(const std::string& path, std::size_t maxBytes) {
    const auto file = platform::RegularFile::Open(path);
    if (!file) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(file->Size(), maxBytes)));
    // Shrinks the buffer to the count ReadAt returns, in case the file yields fewer bytes than its
    // size promised.
    bytes.resize(file->ReadAt(0, bytes));
    return bytes;
}

std::variant<StoredSong, SongLoadError> ReadSongFile(const std::string& path) {
    // Bytes after a version-2 body are never read.
    const auto bytes = ReadFilePrefix(path, kSongFileSizeV2);
    if (!bytes) {
        return SongLoadError::FileNotFound;
    }
    SongLoadResult parsed = ParseSongFile(*bytes);
    if (const auto* error = std::get_if<SongLoadError>(&parsed)) {
        return *error;
    }
    // The version is the little-endian 16-bit value at the header's version offset.
    return StoredSong{std::get<SongRecord>(parsed), ReadS16le(*bytes, kHeaderVersionOffset)};
}

}  // namespace melvo::cli
