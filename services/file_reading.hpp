// Reading the suite's input files: a bounded prefix of a file, a song file
// with the version it was stored in, a bank file, an input that may be a
// file or the argument's own text, and the files beside an input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "community/format_reader.hpp"
#include "formats/byte_io.hpp"
#include "formats/song_record.hpp"
#include "player/bank_file.hpp"
#include "player/song_file.hpp"

namespace melvo::services {

// Far more than any song of any format; a larger input is refused unread.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

// A text's bytes, for the file writers.
inline Bytes AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// At most `maxBytes` from the start of the regular file at `path`; nothing
// when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadFilePrefix(const std::string& path, std::size_t maxBytes);

struct StoredSong {
    SongRecord song;  // as the player reads it: a version-1 song names default.mvi
    int version = 2;  // 1 or 2, as stored
};

// The player's own song reader over bytes in memory, with the stored version kept.
std::variant<StoredSong, SongLoadError> ParseStoredSong(Bytes file);
std::variant<StoredSong, SongLoadError> ReadSongFile(const std::string& path);

// The bank file at `path` (FileNotFound when it cannot be opened).
BankLoadResult ReadBankFile(const std::string& path);

// An input of the importers: the file's bytes, or, when `argument` names no
// readable file, the argument's own text (a score link). Nothing when the
// file is larger than kMaxInputBytes.
std::optional<community::InputFile> ReadInput(const std::string& argument);

// Files beside `path`, by bare name (a name with a directory is refused).
community::LoadSibling SiblingLoader(const std::string& path);

}  // namespace melvo::services
