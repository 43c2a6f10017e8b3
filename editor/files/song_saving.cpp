#include "editor/files/song_saving.hpp"

#include <cstdio>
#include <filesystem>

#include "cli/audio_file_writer.hpp"
#include "cli/file_input.hpp"
#include "cli/render_command.hpp"
#include "cli/song_render.hpp"
#include "formats/text_field.hpp"
#include "midi/smf_file.hpp"
#include "midi/song_to_midi.hpp"
#include "platform/file_byte_source.hpp"
#include "platform/files.hpp"
#include "platform/program_path.hpp"
#include "platform/user_directories.hpp"
#include "platform/utf8_path.hpp"
#include "player/song_file.hpp"

namespace melvo::editor {
namespace {

constexpr std::size_t kMaxBackupBytes = std::size_t{64} << 20;

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string BackupPath(const std::string& path) { return path + ".bak"; }

std::optional<std::string> SaveSong(const std::string& path, const SongRecord& song, bool keepBackup) {
    if (keepBackup) {
        if (const auto old = cli::ReadFilePrefix(path, kMaxBackupBytes)) {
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
    const std::filesystem::path absolute = std::filesystem::absolute(platform::PathFromUtf8(songPath), error);
    const std::string key = error ? songPath : platform::Utf8FromPath(absolute.lexically_normal());
    std::array<char, 17> hash{};
    std::snprintf(hash.data(), hash.size(), "%016llx", static_cast<unsigned long long>(Fnv1a(key)));
    std::string name = BaseName(songPath);
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        c = plain ? c : '_';
    }
    return name.substr(0, 64) + "-" + hash.data() + ".mvs";
}

bool WriteRecoveryCopy(const std::string& directory, const std::string& songPath, const SongRecord& song) {
    return platform::WriteFileAtomically(directory + RecoveryFileName(songPath), EncodeSongFileV2(song));
}

std::optional<SongRecord> ReadRecoveryCopy(const std::string& directory, const std::string& songPath) {
    const auto bytes = cli::ReadFilePrefix(directory + RecoveryFileName(songPath), kSongFileSizeV2);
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
    const auto format = cli::AudioFormatOfPath(path);
    if (!format) {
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
    auto writer = cli::AudioFileWriter::Create(path, *format);
    if (const auto* error = std::get_if<std::string>(&writer)) {
        return path + ": " + *error;
    }
    cli::AudioFileWriter& audio = *std::get<std::unique_ptr<cli::AudioFileWriter>>(writer);
    const bool whole = cli::RenderSong(
        song, bank, 1, [&audio](std::span<const std::int16_t> samples) { return audio.Write(samples); });
    if (!whole || !audio.Commit()) {
        return path + ": " + audio.Error();
    }
    return std::nullopt;
}

std::variant<InstrumentBank, std::string> FindBankForSong(const std::string& programPath, const SongRecord& song) {
    const std::string name = FieldText(song.bankName);
    BankLoadResult bank = cli::FindSongBank(programPath, name);
    if (const auto* error = std::get_if<BankLoadError>(&bank)) {
        // As melvo render says it: every directory the search looked in.
        std::string places;
        for (const std::string& directory : BankDirectories(platform::ProgramDirectory(programPath.c_str()))) {
            places += places.empty() ? directory : " and " + directory;
        }
        return "bank \"" + name + "\" (looked for in " + places + ", then " + std::string(kDefaultBankName) +
               " there): " + std::string(BankLoadMessage(*error));
    }
    return std::get<InstrumentBank>(std::move(bank));
}

std::variant<InstrumentBank, std::string> LoadBankFile(const std::string& path) {
    const auto file = platform::RegularFile::Open(path);
    if (!file) {
        return path + ": file not found";
    }
    BankLoadResult bank = ParseInstrumentBank(platform::FileByteSource(*file));
    if (const auto* error = std::get_if<BankLoadError>(&bank)) {
        return path + ": " + std::string(BankLoadMessage(*error));
    }
    return std::get<InstrumentBank>(std::move(bank));
}

}  // namespace melvo::editor
