// The options of `melvo import` that place a community score, each read from
// its text without touching any file. Names are given without the dashes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "community/place_score.hpp"

namespace melvo::community {

inline constexpr std::array<std::string_view, 7> kPlaceOptionNames = {"start-bar", "part",  "transpose", "sharps",
                                                                      "tempo",     "title", "author"};

// Sets option `name` from `value`; an error line, without a line end, when
// the value is not one the option takes or the name is not an option.
std::optional<std::string> ApplyPlaceOption(std::string_view name, std::string_view value, PlaceOptions& options);

}  // namespace melvo::community
