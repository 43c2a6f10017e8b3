/*
 * Writes songs out: saves as version-2 song files with an optional .bak of the previous bytes,
 * recovery copies, and export to audio or MIDI. Recovery files live in a caller-given directory.
 * Their names come from the song path, so the same song always maps to the same copy. Failures
 * come back as "PATH: reason" strings, and nullopt means success.
 */
#include "editor/files/song_saving.hpp"

#include <cstdio>
#include <filesystem>

#include "midi/smf_file.hpp"
#include "midi/song_to_midi.hpp"
#include "platform/files.hpp"
#include "platform/user_directories.hpp"
#include "platform/utf8_path.hpp"
#include "player/song_file.hpp"
#include "services/audio_export.hpp"
#include "services/audio_file_writer.hpp"
#include "services/file_reading.hpp"

namespace melvo::editor {
namespace {

// The previous file is read for the backup up to this many bytes, 64 MiB.
constexpr std::size_t kMaxBackupBytes = std::size_t{64} << 20;

std::uint64_t Fnv1a(const std::string& text) {
    // Each byte is XORed in, then multiplied, with 64-bit wraparound.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

std::string BaseName(const std::string& path) {
    // Both separators are accepted, so Windows and POSIX paths both give their last part.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string BackupPath(const std::string& path) { return path + ".bak"; }

std::optional<std::string> SaveSong(const std::string& path, const SongRecord& song, bool keepBackup) {
    if (keepBackup) {
        // A path that cannot be read, such as one not yet on disk, gets no backup, and the save
        // still goes ahead.
        if (const auto old = services::ReadFilePrefix(path, kMaxBackupBytes)) {
            // The song is not written when its backup fails, so the old content is never replaced
            // without a copy.
            if (!platform::WriteFileAtomically(BackupPath(path), *old)) {
                return BackupPath(path) + ": cannot be written; " + path + " was not saved";
            }
        }
    }
    if (!platform::WriteFileAtomically(path, EncodeSongFileV2(song))) {
        return path + ": cannot be written";
    }
    return std::nullopt;
}

std::string RecoveryFileName(const std::string& songPath) {
    if (songPath.empty()) {
        return "untitled.mvs";
    }
    std::error_code error;
    // The absolute, normalised path is hashed, so "a/../song.mvs" and "song.mvs" in the same
    // directory map to one recovery file. If the path cannot be made absolute, the raw text is
    // hashed.
    const std::filesystem::path absolute = std::filesystem::absolute(platform::PathFromUtf8(songPath), error);
    const std::string key = error ? songPath : platform::Utf8FromPath(absolute.lexically_normal());
    std::array<char, 17> hash{};
    // Sixteen hex digits plus the terminator fill the 17 chars.
    std::snprintf(hash.data(), hash.size(), "%016llx", static_cast<unsigned long long>(Fnv1a(key)));
    std::string name = BaseName(songPath);
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        c = plain ? c : '_';
    }
    // For example, "My Song.mvs" gives "My_Song.mvs-" followed by 16 hex digits and ".mvs". The
    // readable part is cut to 64 chars.
    return name.substr(0, 64) + "-" + hash.data() + ".mvs";
}

bool WriteRecoveryCopy(const std::string& directory, const std::string& songPath, const SongRecord& song) {
    // The directory is joined by plain concatenation, so it must end in a separator.
    return platform::WriteFileAtomically(directory + RecoveryFileName(songPath), EncodeSongFileV2(song));
}

std::optional<SongRecord> ReadRecoveryCopy(const std::string& directory, const std::string& songPath) {
    const auto bytes = services::ReadFilePrefix(directory + RecoveryFileName(songPath), kSongFileSizeV2);
    // Reading stops at the version-2 size, and anything shorter is rejected as an unusable copy.
    if (!bytes || bytes->size() != kSongFileSizeV2) {
        return std::nullopt;
    }
    const SongLoadResult song = ParseSongFile(*bytes);
    if (!std::holds_alternative<SongRecord>(song)) {
        return std::nullopt;
    }
    return std::get<SongRecord>(song);
}

void RemoveRecoveryCopy(const std::string& directory, const std::string& songPath) {
    platform::RemoveFile(directory + RecoveryFileName(songPath));
}

std::optional<std::string> ExportSong(const std::string& path, const SongRecord& song, const InstrumentBank& bank) {
    if (!services::AudioFormatOfPath(path)) {
        // A path that is not an audio format is accepted only with a ".mid" or ".MID" ending.
        const std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : "";
        if (extension != ".mid" && extension != ".MID") {
            return path + ": unknown file extension; expected .wav, .flac, .ogg or .mid";
        }
        const midi::MidiExport result = midi::SongToMidi(song);
        if (!platform::WriteFileAtomically(path, midi::EncodeSmf(result.file))) {
            return path + ": cannot be written";
        }
        return std::nullopt;
    }
    auto written = services::WriteSongAudio(path, song, bank, 1);
    if (auto* failure = std::get_if<std::string>(&written)) {
        // The audio writer's own message is passed on as it is.
        return std::move(*failure);
    }
    return std::nullopt;
}

}  // namespace melvo::editor
