// Standard MIDI Files (format 0 and 1) in memory, their reader and writer.
//
// File layout, all numbers big-endian: the "MThd" chunk (length >= 6: format
// u16, track count u16, ticks per quarter note u16), then chunks of a 4-byte
// type and a u32 length; each "MTrk" chunk holds events, each a
// variable-length delta time and a message. Chunks of other types are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "formats/byte_io.hpp"

namespace melvo::midi {

inline constexpr std::uint8_t kNoteOff = 0x80;
inline constexpr std::uint8_t kNoteOn = 0x90;
inline constexpr std::uint8_t kProgramChange = 0xC0;
inline constexpr std::uint8_t kMetaEvent = 0xFF;
inline constexpr std::uint8_t kSysExEvent = 0xF0;
inline constexpr std::uint8_t kSysExEscape = 0xF7;

inline constexpr std::uint8_t kMetaTrackName = 0x03;
inline constexpr std::uint8_t kMetaEndOfTrack = 0x2F;
inline constexpr std::uint8_t kMetaTempo = 0x51;
inline constexpr std::uint8_t kMetaTimeSignature = 0x58;

inline constexpr std::uint32_t kDefaultMicrosecondsPerQuarter = 500000;  // 120 quarter notes a minute
inline constexpr std::uint32_t kMaxMicrosecondsPerQuarter = 0xFFFFFF;    // the tempo event's 24 bits

struct SmfEvent {
    std::uint32_t tick = 0;             // absolute time in the file's ticks
    std::uint8_t status = 0;            // 0x80..0xEF channel message; 0xF0, 0xF7 system exclusive; 0xFF meta
    std::uint8_t data1 = 0;             // first data byte; for a meta event its type
    std::uint8_t data2 = 0;             // second data byte (0 for one-byte messages)
    std::vector<std::uint8_t> payload;  // meta and system-exclusive bytes

    bool IsChannelMessage() const { return status >= 0x80 && status < 0xF0; }
    std::uint8_t Kind() const { return static_cast<std::uint8_t>(status & 0xF0u); }
    std::uint8_t Channel() const { return static_cast<std::uint8_t>(status & 0x0Fu); }  // 0..15
    friend bool operator==(const SmfEvent&, const SmfEvent&) = default;
};

// A track's events in time order. The end-of-track event is implied: the
// reader stops at it and the writer adds it.
struct SmfTrack {
    std::vector<SmfEvent> events;
    friend bool operator==(const SmfTrack&, const SmfTrack&) = default;
};

struct SmfFile {
    std::uint16_t format = 1;             // 0 or 1
    std::uint16_t ticksPerQuarter = 480;  // 1..0x7FFF
    std::vector<SmfTrack> tracks;
    friend bool operator==(const SmfFile&, const SmfFile&) = default;
};

struct SmfError {
    std::size_t offset = 0;  // the byte of the file where reading failed
    std::string message;     // what is wrong there, without the offset
};

using SmfParseResult = std::variant<SmfFile, SmfError>;

// Decodes a whole file. Running status is followed; system-exclusive and
// meta events are kept as they are; a truncated or malformed file gives the
// offset and cause. Bytes after the last announced track are ignored.
SmfParseResult ParseSmf(Bytes file);

// Encodes `file` with "MThd" and one "MTrk" per track, each ending in an
// end-of-track event. Events are written in order of time (stable), without
// running status. Gaps between events beyond kMaxVarLength ticks are cut
// to that length; the suite never writes such gaps.
std::vector<std::uint8_t> EncodeSmf(const SmfFile& file);

}  // namespace melvo::midi
