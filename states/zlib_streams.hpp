// Bounded zlib and gzip streams over memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/byte_io.hpp"
#include "states/state_error.hpp"

namespace melvo::states {

// No decoded state may pass this: a small file that inflates without end is
// refused before it fills memory.
inline constexpr std::size_t kMaxDecodedSize = 64u << 20;

enum class StreamWrapper { Zlib, Gzip };
inline constexpr int kDefaultLevel = -1;  // zlib's own choice, level 6

// Inflates one whole stream into at most `limit` bytes; more is TooLarge,
// a stream that stops early Truncated, bad data CorruptCompression.
// A failure's offset counts in `stream`.
StateResult<std::vector<std::uint8_t>> InflateBounded(Bytes stream, StreamWrapper wrapper,
                                                      std::size_t limit = kMaxDecodedSize);

std::vector<std::uint8_t> Deflate(Bytes data, StreamWrapper wrapper, int level);

}  // namespace melvo::states

namespace melvo::states {

// The CRC-32 of ZIP and gzip.
std::uint32_t Crc32(Bytes data);

}  // namespace melvo::states
