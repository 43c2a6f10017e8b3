// A picture written as a PNG file (8 bits a channel): the editor's
// screenshots, and its icons for the desktop, which keep their transparency.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace melvo::editor {

enum class PngChannels { Rgb, Rgba };

// `pixels` are 0xAARRGGBB, rows top to bottom; Rgb drops the alpha byte.
// False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels,
              PngChannels channels = PngChannels::Rgb);

}  // namespace melvo::editor
