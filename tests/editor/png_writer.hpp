// A picture written as a PNG file (8-bit RGB), for screenshots people look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace melvo::test {

// `pixels` are 0xAARRGGBB, rows top to bottom; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels);

}  // namespace melvo::test
