// The course of one player run: arguments, program directory, song, bank, play.
#pragma once

#include <string>
#include <string_view>

#include "player/bank_search.hpp"  // InstrumentsDirectory, BankDirectories

namespace melvo {

inline constexpr std::string_view kPlayerSyntaxLine = "Syntax: melvoplay.exe <filename>\n";

// Runs the player and returns its exit status (ReportError ends the process
// itself with status 1).
int RunPlayer(int argc, char** argv);

}  // namespace melvo
