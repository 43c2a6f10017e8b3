// Finding the bank that plays a song, as the player finds it, and opening a
// bank file named by the user; the failures worded as melvo render and
// melvoedit both give them.
#pragma once

#include <string>
#include <variant>

#include "formats/song_record.hpp"
#include "player/bank_file.hpp"

namespace melvo::services {

// The bank that plays `bankName` as the player finds it: in the instruments
// directory beside the program, else default.mvi there; then the same in
// an installed tree.
BankLoadResult FindSongBank(const std::string& programPath, const std::string& bankName);

// The bank that plays `song`, or the line saying every place looked in.
std::variant<InstrumentBank, std::string> FindBankForSong(const std::string& programPath, const SongRecord& song);

// The bank file at `path`, or "PATH: reason".
std::variant<InstrumentBank, std::string> LoadBankFile(const std::string& path);

}  // namespace melvo::services
