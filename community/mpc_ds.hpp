// Mario Paint Composer DS songs (".mpc"): the program's arrays written out
// as they lie in memory, little-endian. Three layouts:
//   type 0 (61924 or 61955 bytes): sprites[258][30], f32 tempo,
//          [u8 original, char author[30]]
//   type 1 (first byte 1, 74340):  s8 type, sprites[258][36], f32 tempo,
//          u8 original, char author[30]
//   type 2 (first byte 2, 75368):  s8 type, sprites[258][36], f32 tempo[258]
//          (one a page), u8 original, char author[30]
// A sprite is 8 bytes: u8 frame, x, y, note code, s8 sample set, s8 sound
// (instrument 0..19), s8 sign (-1 flat, +1 sharp), u8 used. Pages 0..256
// hold seven columns each, at x = 25 + 32k; y is the staff row drawn.
// The tempo is in pixels a frame, columns being 32 pixels apart at 60
// frames a second.
#pragma once

#include <span>
#include <string_view>
#include <variant>

#include "community/format_reader.hpp"

namespace melvo::community {

inline constexpr std::string_view kMpcDsFormat = "Mario Paint Composer DS song";

ScoreRead ParseMpcDs(std::span<const std::uint8_t> bytes, const std::string& title);

bool LooksLikeMpcDs(const InputFile& input, const LoadSibling& load);
ReadResult ReadMpcDsFiles(std::span<const InputFile> inputs, const LoadSibling& load);

}  // namespace melvo::community
