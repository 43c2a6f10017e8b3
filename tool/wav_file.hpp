// What the bank builder reads of a WAV file: the "RIFF" tag, the numbers at
// offsets 4 and 16, and where the first "data" tag stands. The format fields
// are not interpreted; the bank takes the sample bytes as they are.
//
// Offset 0 "RIFF" (4), 4 RIFF chunk size u32le, 16 u32le copied into the
// bank table (the format chunk's length in a plain PCM file); sample bytes
// run from 8 bytes after the first "data" tag to the end of the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/byte_source.hpp"

namespace melvo {

inline constexpr std::uint32_t kMaxWavRiffSize = 300000;  // bytes; larger files are refused
inline constexpr std::uint64_t kDataTagHeaderSize = 8;    // "data" and the chunk's own length

struct WavHeaderFields {
    bool hasRiffTag = false;
    std::uint32_t riffSize = 0;    // offset 4: the file's length less 8 when well formed
    std::uint32_t numberAt16 = 0;  // offset 16: 16 for plain PCM
};

// Bytes beyond the end of the source read as zero, so a short file still
// gets its fields.
WavHeaderFields ReadWavHeaderFields(const ByteSource& source);

// The first offset, scanning from 0, at which the four bytes "data" stand
// wholly inside the source; none when there is no such offset. Reads the
// source in pieces, so a file of any size is scanned in bounded memory.
std::optional<std::uint64_t> FindDataTag(const ByteSource& source);

// How many sample bytes follow a "data" tag at `tagOffset`: everything from
// 8 bytes after the tag to the end, or none when the file ends before that.
std::uint64_t SampleBytesAfterTag(std::uint64_t sourceSize, std::uint64_t tagOffset);

// What a WAV file says its sound is, from its "fmt " chunk. The bank takes
// the bytes whatever they hold; these fields only tell the user when the
// sound will not play as recorded.
struct WavSoundFormat {
    std::uint16_t formatCode = 0;  // 1 PCM, 3 floating point; 0xFFFE: see subFormatCode
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t subFormatCode = 0;  // of an extensible format chunk; 0 otherwise
};

// The first "fmt " chunk among the chunks that follow the RIFF header, up to
// the "data" chunk; none when there is no whole one. Walks at most a few
// dozen chunk headers, however the sizes lead.
std::optional<WavSoundFormat> ReadWavSoundFormat(const ByteSource& source);

// Mono 16-bit PCM at 32004 samples per second: what a bank slot plays.
bool PlaysAsRecorded(const WavSoundFormat& format);

// The bank builder's warning line (without line end) for a file whose sound
// will not play as recorded, naming what it holds and what the bank needs;
// empty for a file that will.
std::string WavFormatWarning(std::string_view fileName, const std::optional<WavSoundFormat>& format);

}  // namespace melvo
