// melvo render: a song written as an audio file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "player/bank_file.hpp"

namespace melvo::cli {

struct RenderRequest {
    std::string songPath;
    std::string outPath;
    std::optional<std::string> bankPath;  // none: found as the player finds it
    int loops = 1;                        // 1..kMaxLoops
    std::string programPath;              // argv[0], for the bank beside the programs
};

struct RenderedFile {
    std::uint64_t samples = 0;  // all of them, ring-out included
};

struct RenderFailure {
    std::string message;  // the whole line after "melvo render: "
};

std::variant<RenderedFile, RenderFailure> RenderSongFile(const RenderRequest& request);

// The bank that plays `bankName` as the player finds it: in the instruments
// directory beside the program, else default.mvi there.
BankLoadResult FindSongBank(const std::string& programPath, const std::string& bankName);

}  // namespace melvo::cli
