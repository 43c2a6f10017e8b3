/*
 * Writes an image as a PNG file with zlib. RawRows lays out the unfiltered scanlines. WritePng
 * compresses them in one piece, then wraps the signature, an IHDR header, one IDAT chunk and an
 * IEND chunk, and writes the result atomically.
 */
#include "editor/files/png_writer.hpp"

#include <zlib.h>

#include <array>
#include <string_view>

#include "platform/files.hpp"

namespace melvo::editor {
namespace {

// Most significant byte first, as PNG requires. For example, 0x0000010A gives 00 00 01 0A.
void PutU32be(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The length field counts only the data. The CRC covers the type and data together, which is why
// they are joined in body first.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    PutU32be(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutU32be(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// The image data before compression: each row a filter byte, then its pixels.
std::vector<std::uint8_t> RawRows(int width, int height, const std::vector<std::uint32_t>& pixels,
                                  PngChannels channels) {
    // The final size is height × (1 + width × 3), or × 4 for RGBA. `pixels` must hold width ×
    // height entries.
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            // Takes red, green and blue from bits 16, 8 and 0 of each 0xAARRGGBB pixel.
            raw.push_back(static_cast<std::uint8_t>(pixel >> 16));
            raw.push_back(static_cast<std::uint8_t>(pixel >> 8));
            raw.push_back(static_cast<std::uint8_t>(pixel));
            if (channels == PngChannels::Rgba) {
                // For RGBA, alpha from the top byte goes last in each pixel.
                raw.push_back(static_cast<std::uint8_t>(pixel >> 24));
            }
        }
    }
    return raw;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels,
              PngChannels channels) {
    const std::vector<std::uint8_t> raw = RawRows(width, height, pixels, channels);
    // compressBound gives the worst-case output size. compress2 then reduces packedSize to the
    // bytes it actually wrote.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    // Uses compression level 9, the smallest output. A failure here returns false before any file
    // is touched.
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutU32be(header, static_cast<std::uint32_t>(width));
    PutU32be(header, static_cast<std::uint32_t>(height));
    const std::uint8_t colourType = channels == PngChannels::Rgba ? 6 : 2;
    // The zeros mark standard compression, standard filtering and no interlace.
    header.insert(header.end(), {8, colourType, 0, 0, 0});  // 8 bits a channel, RGB or RGBA
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    // False also when the atomic write fails.
    return platform::WriteFileAtomically(path, file);
}

}  // namespace melvo::editor
