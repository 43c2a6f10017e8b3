// How the player ends on an input file it cannot use: part of the player's
// shell, since it talks to the console and ends the process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/song_record.hpp"
#include "player/bank_file.hpp"

namespace melvo {

inline constexpr int kReportErrorExitStatus = 1;

// The two lines ReportError prints for `message`.
std::string ReportErrorText(std::string_view message);

// Prints "Error: " + message and "press any key to quit", waits for one key,
// and ends the process with exit status 1.
[[noreturn]] void ReportError(std::string_view message);

// The player's entries to the readers: the song or the bank, or the end of
// the program through ReportError with the reader's message. The bank is
// searched for in `directories` (SearchBank); when it is not the song's own,
// or none is found, the search's notice goes to standard error first.
SongRecord LoadSongFile(const std::string& path);
InstrumentBank LoadInstrumentBank(const std::vector<std::string>& directories, const std::string& name);

}  // namespace melvo
