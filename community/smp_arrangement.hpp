// Super Mario Paint arrangements: a text file naming one song a line, each
// saved beside it as "NAME.txt"; a name with no such file may be a Mario
// Paint Composer song, "NAME]MarioPaint.txt" (the program's song list writes
// "NAME*", and the star is dropped). The songs play in the listed order.
#pragma once

#include <span>
#include <string_view>

#include "community/format_reader.hpp"

namespace melvo::community {

inline constexpr std::string_view kSmpArrangementFormat = "Super Mario Paint arrangement";

bool LooksLikeSmpArrangement(const InputFile& input, const LoadSibling& load);
ReadResult ReadSmpArrangement(std::span<const InputFile> inputs, const LoadSibling& load);

}  // namespace melvo::community
