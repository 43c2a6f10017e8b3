// Saving the edited song, its recovery copies, and exporting it.
#pragma once

#include <optional>
#include <string>

#include "formats/song_record.hpp"
#include "player/bank_file.hpp"
#include "services/bank_finding.hpp"

namespace melvo::editor {

// Writes the song as a version-2 file, atomically. With `keepBackup` (the
// first save of a session) an existing file is first copied to PATH.bak,
// and when that copy fails nothing is saved. The failure's message, or none.
std::optional<std::string> SaveSong(const std::string& path, const SongRecord& song, bool keepBackup);

// The backup's path: "NAME.mvs.bak" for "NAME.mvs".
std::string BackupPath(const std::string& path);

// The name of the recovery copy for a song: the file's own name and a hash
// of its absolute path, so two songs of the same name never share a copy;
// "untitled.mvs" for a song without a file.
std::string RecoveryFileName(const std::string& songPath);

// Writes the recovery copy into `directory` atomically; never touches any
// other file. False when it cannot be written.
bool WriteRecoveryCopy(const std::string& directory, const std::string& songPath, const SongRecord& song);

// The song of the recovery copy for `songPath`, when there is a whole one.
std::optional<SongRecord> ReadRecoveryCopy(const std::string& directory, const std::string& songPath);

void RemoveRecoveryCopy(const std::string& directory, const std::string& songPath);

// Writes the song as audio (.wav, .flac, .ogg: one pass and the ring-out,
// as melvo render does) or as MIDI (.mid, as melvo midi does). The
// failure's message, or none.
std::optional<std::string> ExportSong(const std::string& path, const SongRecord& song, const InstrumentBank& bank);

// The bank that plays a song as the player finds it, and a bank file chosen
// by the user: each, or the reason there is none.
using services::FindBankForSong;
using services::LoadBankFile;

}  // namespace melvo::editor
