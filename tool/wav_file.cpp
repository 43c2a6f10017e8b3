/*
 * Reads what the bank builder needs from a WAV file through a ByteSource. It reads the fixed
 * header numbers and finds the first "data" tag by a raw byte scan. It counts the sample bytes
 * after that tag, and it finds the format chunk by walking chunk headers, which feeds the warning
 * text. The functions keep no state between calls, and each copes with a ReadAt that returns fewer
 * bytes than asked.
 */
#include "tool/wav_file.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "formats/bank_layout.hpp"
#include "formats/byte_io.hpp"

namespace melvo {
namespace {

constexpr Magic kRiffTag = {'R', 'I', 'F', 'F'};
constexpr Magic kDataTag = {'d', 'a', 't', 'a'};
constexpr Magic kFormatTag = {'f', 'm', 't', ' '};
constexpr std::uint64_t kFirstChunkOffset = 12;    // after "RIFF", its size and "WAVE"
constexpr std::size_t kChunkHeaderSize = 8;        // tag and length
constexpr std::size_t kPlainFormatSize = 16;       // the fields every format chunk has
constexpr std::size_t kExtensibleFormatSize = 26;  // up to the sub-format code
constexpr std::size_t kMostChunksWalked = 64;
constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kFloatFormat = 3;
constexpr std::uint16_t kExtensibleFormat = 0xFFFE;

constexpr std::size_t kHeaderFieldsEnd = 20;
constexpr std::size_t kScanPieceSize = std::size_t{64} * 1024;

}  // namespace

WavHeaderFields ReadWavHeaderFields(const ByteSource& source) {
    // One read covers offsets 0 to 19: the tag at 0, riffSize at 4 and numberAt16 at 16, whose
    // four bytes end at 20.
    std::array<std::uint8_t, kHeaderFieldsEnd> head{};
    const std::size_t got = source.ReadAt(0, head);
    const Bytes bytes(head.data(), got);
    WavHeaderFields fields;
    fields.hasRiffTag = HasMagicAt(bytes, 0, kRiffTag);
    fields.riffSize = ReadU32le(bytes, 4);
    fields.numberAt16 = ReadU32le(bytes, 16);
    return fields;
}

std::optional<std::uint64_t> FindDataTag(const ByteSource& source) {
    constexpr std::size_t kCarry = kDataTag.size() - 1;  // a tag may straddle two pieces
    // The buffer holds the 3 bytes carried from the previous piece followed by up to 64 KiB of new
    // bytes.
    std::vector<std::uint8_t> buffer(kCarry + kScanPieceSize);
    const std::uint64_t size = source.Size();
    std::uint64_t bufferStart = 0;  // file offset of buffer[0]
    std::uint64_t nextRead = 0;
    std::size_t carried = 0;
    while (nextRead < size) {
        const std::size_t got = source.ReadAt(nextRead, MutableBytes(buffer.data() + carried, kScanPieceSize));
        // A read that yields nothing ends the scan early, so a source that shrinks cannot loop
        // forever.
        if (got == 0) {
            break;
        }
        const std::size_t filled = carried + got;
        const Bytes piece(buffer.data(), filled);
        const auto match = std::search(piece.begin(), piece.end(), kDataTag.begin(), kDataTag.end());
        if (match != piece.end()) {
            return bufferStart + static_cast<std::uint64_t>(match - piece.begin());
        }
        nextRead += got;
        // min covers a first piece shorter than 3 bytes. Three carried bytes can never form a
        // whole tag alone, so no match is reported twice.
        carried = std::min(kCarry, filled);
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(filled - carried),
                  buffer.begin() + static_cast<std::ptrdiff_t>(filled), buffer.begin());
        // bufferStart tracks buffer[0]. For a tag at 65534..65537, the first piece fails and
        // carries 65533..65535. bufferStart becomes 65536 - 3 = 65533, and the match at index 1
        // gives 65534.
        bufferStart = nextRead - carried;
    }
    return std::nullopt;
}

std::uint64_t SampleBytesAfterTag(std::uint64_t sourceSize, std::uint64_t tagOffset) {
    const std::uint64_t start = tagOffset + kDataTagHeaderSize;
    // Tag at 36 in a 1000-byte file: samples start at 44, so the count is 956. A 40-byte file
    // gives 0 instead of wrapping around.
    return sourceSize > start ? sourceSize - start : 0;
}

std::optional<WavSoundFormat> ReadWavSoundFormat(const ByteSource& source) {
    std::uint64_t offset = kFirstChunkOffset;
    // The walk starts at 12. Reaching "data" or a short header ends it with none. A zero length
    // still advances 8 bytes, and the 64-header cap bounds the reads.
    for (std::size_t walked = 0; walked < kMostChunksWalked; ++walked) {
        std::array<std::uint8_t, kChunkHeaderSize> header{};
        if (source.ReadAt(offset, header) < header.size()) {
            return std::nullopt;
        }
        const std::uint32_t length = ReadU32le(header, 4);
        if (HasMagicAt(header, 0, kDataTag)) {
            return std::nullopt;
        }
        // A "fmt " chunk declaring fewer than 16 bytes is stepped over like any other chunk.
        if (HasMagicAt(header, 0, kFormatTag) && length >= kPlainFormatSize) {
            std::array<std::uint8_t, kExtensibleFormatSize> fields{};
            const std::size_t got = source.ReadAt(offset + kChunkHeaderSize, fields);
            if (got < kPlainFormatSize) {
                return std::nullopt;
            }
            WavSoundFormat format;
            format.formatCode = ReadU16le(fields, 0);
            format.channels = ReadU16le(fields, 2);
            format.sampleRate = ReadU32le(fields, 4);
            format.bitsPerSample = ReadU16le(fields, 14);
            // The sub-format is taken only when the chunk declares 26 bytes and all 26 were read.
            // It is the first two bytes of the sub-format identifier at field offset 24.
            if (format.formatCode == kExtensibleFormat && length >= kExtensibleFormatSize && got == fields.size()) {
                format.subFormatCode = ReadU16le(fields, 24);
            }
            return format;
        }
        // Chunks are padded to an even length.
        offset += kChunkHeaderSize + std::uint64_t{length} + (length & 1U);
    }
    return std::nullopt;
}

bool PlaysAsRecorded(const WavSoundFormat& format) {
    // PCM counts whether it is given directly or as the sub-format of an extensible chunk.
    const bool pcm = format.formatCode == kPcmFormat ||
                     (format.formatCode == kExtensibleFormat && format.subFormatCode == kPcmFormat);
    return pcm && format.channels == 1 && format.bitsPerSample == 16 && format.sampleRate == kBankSampleRate;
}

// Stereo 8-bit PCM at 44100 gives "x.wav: Warning: holds stereo, 8-bit, 44100 Hz; the bank needs
// mono, 16-bit, played at 32004 Hz."
std::string WavFormatWarning(std::string_view fileName, const std::optional<WavSoundFormat>& format) {
    std::string line(fileName);
    line += ": Warning: ";
    if (!format) {
        line += "no format chunk found";
    } else if (PlaysAsRecorded(*format)) {
        return {};
    } else {
        // An extensible chunk is described by its sub-format, so extensible float data still reads
        // "floating point".
        const std::uint16_t code = format->formatCode == kExtensibleFormat ? format->subFormatCode : format->formatCode;
        line += "holds ";
        line += format->channels == 1   ? std::string("mono")
                : format->channels == 2 ? std::string("stereo")
                                        : std::to_string(format->channels) + " channels";
        line += ", " + std::to_string(format->bitsPerSample) + "-bit";
        if (code == kFloatFormat) {
            line += " floating point";
        } else if (code != kPcmFormat) {
            line += " coded (format " + std::to_string(code) + ")";
        }
        line += ", " + std::to_string(format->sampleRate) + " Hz";
    }
    line += "; the bank needs mono, 16-bit, played at 32004 Hz.";
    return line;
}

}  // namespace melvo
