/*
 * Reads the suite's inputs from disk with a size cap and hands the bytes to the player's parsers.
 * Every byte read goes through ReadFilePrefix, which caps it. ReadInput and SiblingLoader ask for
 * one byte past kMaxInputBytes, so an oversized file can be told apart from one exactly at the
 * limit.
 */
#include "services/file_reading.hpp"

#include <algorithm>

#include "formats/file_header.hpp"
#include "platform/file_byte_source.hpp"
#include "platform/files.hpp"
#include "platform/program_path.hpp"

namespace melvo::services {

std::optional<std::vector<std::uint8_t>> ReadFilePrefix(const std::string& path, std::size_t maxBytes) {
    const auto file = platform::RegularFile::Open(path);
    if (!file) {
        return std::nullopt;
    }
    // Sized to the smaller of the file size and maxBytes, then cut to what ReadAt returned, so a
    // short read yields fewer bytes rather than trailing zeros.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(file->Size(), maxBytes)));
    bytes.resize(file->ReadAt(0, bytes));
    return bytes;
}

std::variant<StoredSong, SongLoadError> ParseStoredSong(Bytes file) {
    const SongLoadResult parsed = ParseSongFile(file);
    if (const auto* error = std::get_if<SongLoadError>(&parsed)) {
        return *error;
    }
    // The reader accepted the header, so the version field is there and is 1 or 2.
    return StoredSong{std::get<SongRecord>(parsed), ReadS16le(file, kHeaderVersionOffset)};
}

std::variant<StoredSong, SongLoadError> ReadSongFile(const std::string& path) {
    // Bytes after a version-2 body are never read.
    const auto bytes = ReadFilePrefix(path, kSongFileSizeV2);
    if (!bytes) {
        return SongLoadError::FileNotFound;
    }
    return ParseStoredSong(*bytes);
}

BankLoadResult ReadBankFile(const std::string& path) {
    const auto file = platform::RegularFile::Open(path);
    if (!file) {
        return BankLoadError::FileNotFound;
    }
    // Parses straight from the open file through a byte source, with no size cap.
    return ParseInstrumentBank(platform::FileByteSource(*file));
}

std::optional<community::InputFile> ReadInput(const std::string& argument) {
    // Reading kMaxInputBytes + 1 bytes tells a file of exactly 64 MiB, which is accepted, from a
    // longer one, which is refused.
    auto bytes = ReadFilePrefix(argument, kMaxInputBytes + 1);
    if (!bytes) {
        // The argument's characters become the input with isArgument set, which makes SniffFile
        // skip the extension pass.
        return community::InputFile{argument, {argument.begin(), argument.end()}, true};
    }
    if (bytes->size() > kMaxInputBytes) {
        return std::nullopt;
    }
    return community::InputFile{argument, std::move(*bytes), false};
}

community::LoadSibling SiblingLoader(const std::string& path) {
    const std::string directory = platform::DirectoryOfPath(path, "/\\");
    return [directory](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
        // Refuses an empty name, "." and "..", and any name with a separator, so a loader can
        // reach only files directly in the input's directory.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
            return std::nullopt;
        }
        auto bytes = ReadFilePrefix(directory + name, kMaxInputBytes + 1);
        if (!bytes || bytes->size() > kMaxInputBytes) {
            return std::nullopt;
        }
        return bytes;
    };
}

}  // namespace melvo::services
