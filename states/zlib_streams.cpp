/*
 * Wraps zlib's inflate, deflate and CRC-32 over in-memory spans for the gzip and zlib layers.
 * InflateBounded feeds input in pieces zlib's uInt can count and grows its output chunk by chunk,
 * stopping as soon as the output passes the limit. Deflate makes the whole stream in one Z_FINISH
 * call into a buffer sized by deflateBound. Failures are reported as offsets into the input.
 */
#include "states/zlib_streams.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace melvo::states {
namespace {

constexpr int kWindowBits = 15;
// Adding 16 to the window bits makes zlib read and write a gzip wrapper instead of a zlib one.
constexpr int kGzipWindowBits = kWindowBits + 16;
constexpr std::size_t kChunk = 64u << 10;

int WindowBitsFor(StreamWrapper wrapper) { return wrapper == StreamWrapper::Gzip ? kGzipWindowBits : kWindowBits; }

// zlib counts in uInt; every piece handed to it stays below that.
uInt PieceSize(std::size_t left) {
    // Half of uInt's maximum keeps every count handed to zlib well inside its range.
    return static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max() / 2));
}

}  // namespace

StateResult<std::vector<std::uint8_t>> InflateBounded(Bytes stream, StreamWrapper wrapper, std::size_t limit) {
    z_stream z{};
    if (inflateInit2(&z, WindowBitsFor(wrapper)) != Z_OK) {
        return StateError{StateErrorKind::CorruptCompression, 0};
    }
    std::vector<std::uint8_t> out;
    std::size_t fed = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        // A new input piece is given only once zlib has used up the last one.
        if (z.avail_in == 0 && fed < stream.size()) {
            z.next_in = const_cast<Bytef*>(stream.data() + fed);  // zlib's API is not const; it only reads
            z.avail_in = PieceSize(stream.size() - fed);
            fed += z.avail_in;
        }
        // One byte of room past the limit tells a stream that ends there from one that goes on.
        const std::size_t room = std::min(kChunk, limit + 1 - out.size());
        const std::size_t before = out.size();
        out.resize(before + room);
        z.next_out = out.data() + before;
        z.avail_out = static_cast<uInt>(room);
        status = inflate(&z, Z_NO_FLUSH);
        // Shrinks the buffer back to the bytes inflate actually wrote.
        out.resize(before + room - z.avail_out);
        if (out.size() > limit) {
            inflateEnd(&z);
            return StateError{StateErrorKind::TooLarge, static_cast<std::size_t>(z.total_in)};
        }
        // No progress with all input given means the stream stopped before its end marker.
        if (status == Z_BUF_ERROR && z.avail_in == 0 && fed == stream.size()) {
            inflateEnd(&z);
            return StateError{StateErrorKind::Truncated, stream.size()};
        }
        // Any other Z_BUF_ERROR only means no progress this call, so the loop goes on.
        if (status == Z_BUF_ERROR) {
            status = Z_OK;
        }
    }
    const auto readTo = static_cast<std::size_t>(z.total_in);
    inflateEnd(&z);
    // Only Z_STREAM_END is success; input after the stream's end is never read.
    if (status != Z_STREAM_END) {
        return StateError{StateErrorKind::CorruptCompression, readTo};
    }
    return out;
}

std::vector<std::uint8_t> Deflate(Bytes data, StreamWrapper wrapper, int level) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, WindowBitsFor(wrapper), 8, Z_DEFAULT_STRATEGY);
    // deflateBound covers the whole output of a single Z_FINISH call, with 64 bytes spare.
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())) + 64);
    z.next_in = const_cast<Bytef*>(data.data());  // zlib's API is not const; it only reads
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(static_cast<std::size_t>(z.total_out));
    deflateEnd(&z);
    return out;
}

}  // namespace melvo::states

namespace melvo::states {

std::uint32_t Crc32(Bytes data) {
    // crc32 with a null buffer gives the starting value; folding piece by piece gives the same CRC
    // as one pass over all the data.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t at = 0; at < data.size();) {
        const uInt piece = PieceSize(data.size() - at);
        crc = crc32(crc, data.data() + at, piece);
        at += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace melvo::states
