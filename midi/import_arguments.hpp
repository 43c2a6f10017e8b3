// The command line of `melvo import`: IN.mid OUT.mvs and its options, read
// into settings without touching any file.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "midi/midi_to_song.hpp"

namespace melvo::midi {

struct ImportArguments {
    std::string input;
    std::string output;
    ImportSettings settings;
};

// The arguments after the subcommand's name; an error is one line of text
// without a line end.
std::variant<ImportArguments, std::string> ParseImportArguments(std::span<const std::string> arguments);

}  // namespace melvo::midi
