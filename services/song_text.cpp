/*
 * Converts between notation text and song files in both directions. Compiling either encodes the
 * song as a version-2 file image or formats each notation error as one line. Reading loads a
 * stored song and writes it back out as notation.
 */
#include "services/song_text.hpp"

#include "notation/song_notation.hpp"
#include "services/file_reading.hpp"

namespace melvo::services {

std::variant<SongFileImage, std::vector<std::string>> CompileSongText(std::string_view sourceName,
                                                                      std::string_view text) {
    const notation::CompileResult result = notation::CompileSong(text);
    if (const auto* song = std::get_if<SongRecord>(&result)) {
        // Every compiled song is encoded as version 2, whatever the text came from.
        return EncodeSongFileV2(*song);
    }
    std::vector<std::string> lines;
    for (const notation::NotationError& error : std::get<std::vector<notation::NotationError>>(result)) {
        lines.push_back(std::string(sourceName) + ":" + std::to_string(error.line) + ":" +
                        std::to_string(error.column) + ": " + error.message);
    }
    return lines;
}

std::variant<std::string, SongLoadError> SongFileText(const std::string& path) {
    auto stored = ReadSongFile(path);
    if (const auto* error = std::get_if<SongLoadError>(&stored)) {
        return *error;
    }
    StoredSong& song = std::get<StoredSong>(stored);
    if (song.version == 1) {
        // Only this local copy is changed, never the file on disk.
        song.song.bankName = {};
    }
    return notation::SongText(song.song);
}

}  // namespace melvo::services
