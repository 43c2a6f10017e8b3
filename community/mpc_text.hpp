// Mario Paint Composer songs ("NAME]MarioPaint.txt", 2007-2008): one line
//   4/4*<column>:<column>:...<column>:"%358
// of 384 columns, each empty or six note fields and a volume letter a..q,
// every field followed by '+'. A note field is an instrument letter a..s,
// a staff letter a (C6) .. p (B3) and an optional '#' or ';' (flat); the
// field "x17" marks the row below the staff, which stops instrument x.
#pragma once

#include <span>
#include <string_view>
#include <variant>

#include "community/format_reader.hpp"

namespace melvo::community {

inline constexpr std::string_view kMpcTextFormat = "Mario Paint Composer song";

ScoreRead ParseMpcText(std::string_view text, const std::string& title);

// The song's name: the file name before "]MarioPaint.txt", or before its extension.
std::string MpcSongName(std::string_view path);

bool LooksLikeMpcText(const InputFile& input, const LoadSibling& load);
ReadResult ReadMpcTexts(std::span<const InputFile> inputs, const LoadSibling& load);

}  // namespace melvo::community
