// The options of `melvo import`, each read from its text into the settings
// without touching any file. Names are given without the leading dashes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "midi/midi_to_song.hpp"

namespace melvo::midi {

inline constexpr std::array<std::string_view, 9> kImportOptionNames = {
    "grid", "start-bar", "voices", "transpose", "sharps", "instrument", "tempo", "title", "author"};

// Sets option `name` from `value`; an error line, without a line end, when
// the value is not one the option takes or the name is not an option.
std::optional<std::string> ApplyImportOption(std::string_view name, std::string_view value, ImportSettings& settings);

}  // namespace melvo::midi
