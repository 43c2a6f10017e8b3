// Reads Standard MIDI Files. Every length and count comes from the file, so
// each is checked against the bytes that are really there before it is used.
#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>

#include "midi/smf_file.hpp"
#include "midi/var_length.hpp"

namespace melvo::midi {
namespace {

// The four-byte chunk types, compared byte by byte at the start of each chunk.
constexpr std::array<std::uint8_t, 4> kHeaderType = {'M', 'T', 'h', 'd'};
constexpr std::array<std::uint8_t, 4> kTrackType = {'M', 'T', 'r', 'k'};
constexpr std::size_t kChunkHeaderSize = 8;  // type, u32 length
constexpr std::size_t kHeaderDataSize = 6;   // format, track count, division

// Reads four bytes at `offset` without a bounds check: ParseSmf calls it only after it has seen at
// least eight bytes left at that offset.
bool TypeIs(Bytes file, std::size_t offset, const std::array<std::uint8_t, 4>& type) {
    return std::equal(type.begin(), type.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Formats a byte as two upper-case hex digits after "0x", for example 244 as "0xF4"; the buffer
// has room for those four characters and the terminator.
std::string Hex(std::uint8_t byte) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", static_cast<unsigned>(byte));
    return text.data();
}

// The number of data bytes after a channel status byte.
std::size_t ChannelDataBytes(std::uint8_t status) {
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte; every other channel
    // kind carries two.
    const auto kind = static_cast<std::uint8_t>(status & 0xF0u);
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Decodes the events of one "MTrk" chunk, the bytes from `begin` up to `end`. Read returns either
// the whole track or the first error. The absolute tick and the running status carry over from one
// event to the next, so one reader serves one chunk only.
class TrackReader {
public:
    TrackReader(Bytes file, std::size_t begin, std::size_t end) : file_(file), position_(begin), end_(end) {}

    std::variant<SmfTrack, SmfError> Read() {
        // A chunk that runs out without an end-of-track event is accepted as a track all the same.
        while (position_ < end_) {
            if (!ReadEvent()) {
                return error_;
            }
            if (ended_) {
                break;
            }
        }
        return std::move(track_);
    }

private:
    bool Fail(std::size_t offset, std::string message) {
        error_ = SmfError{offset, std::move(message)};
        return false;
    }

    // Reads a variable-length number bounded by the chunk's end and moves past it. On failure it
    // records the error, leaves position_ where it was, and returns nullopt; `what` names the
    // number in the message.
    std::optional<std::uint32_t> VarLength(const char* what) {
        const VarLengthRead read = ReadVarLength(file_, position_, end_);
        if (read.status == VarLengthStatus::RunsPastEnd) {
            // RunsPastEnd is reported at the chunk's end, clamped to the file's size.
            Fail(std::min(end_, file_.size()), std::string("the track ends inside ") + what);
            return std::nullopt;
        }
        if (read.status == VarLengthStatus::TooLong) {
            Fail(position_, std::string(what) + " is longer than 4 bytes");
            return std::nullopt;
        }
        position_ = read.next;
        return read.value;
    }

    // Takes `count` bytes of payload, or fails when the track holds fewer.
    bool TakePayload(std::size_t count, SmfEvent& event) {
        // Written as a subtraction because position_ never passes end_; adding `count` to
        // position_ could wrap for a huge announced length.
        if (count > end_ - position_) {
            return Fail(end_, "the track ends inside an event's data (" + std::to_string(count) + " bytes announced)");
        }
        const auto from = file_.begin() + static_cast<std::ptrdiff_t>(position_);
        event.payload.assign(from, from + static_cast<std::ptrdiff_t>(count));
        position_ += count;
        return true;
    }

    bool ReadEvent() {
        const std::size_t eventStart = position_;
        const auto delta = VarLength("a delta time");
        if (!delta) {
            return false;
        }
        // tick_ is 64 bits wide, so the overflow can be caught here. Each delta is at most
        // 0x0FFFFFFF, so 16 maximal deltas still fit in 32 bits, and the 17th exceeds 4294967295.
        tick_ += *delta;
        if (tick_ > std::numeric_limits<std::uint32_t>::max()) {
            return Fail(eventStart, "the track runs past 4294967295 ticks");
        }
        // A delta time must be followed by at least a status or data byte.
        if (position_ >= end_) {
            return Fail(end_, "the track ends after a delta time, without an event");
        }
        SmfEvent event;
        event.tick = static_cast<std::uint32_t>(tick_);
        const std::uint8_t first = file_[position_];
        if (first == kMetaEvent) {
            return ReadMeta(event);
        }
        // System-exclusive events store their status byte and their length-prefixed bytes, and
        // they leave the running status unchanged.
        if (first == kSysExEvent || first == kSysExEscape) {
            event.status = first;
            ++position_;
            const auto length = VarLength("a system-exclusive length");
            return length && TakePayload(*length, event) && Keep(std::move(event));
        }
        // 0xF7 and 0xFF are handled above, so this rejects the other system bytes 0xF1..0xFE.
        if (first > kSysExEvent) {
            return Fail(position_, "status byte " + Hex(first) + " does not belong in a track");
        }
        return ReadChannelMessage(event);
    }

    bool ReadMeta(SmfEvent& event) {
        event.status = kMetaEvent;
        ++position_;
        if (position_ >= end_) {
            return Fail(end_, "the track ends inside a meta event");
        }
        // The byte after 0xFF is the meta type, stored in data1.
        event.data1 = file_[position_++];
        const auto length = VarLength("a meta event's length");
        if (!length || !TakePayload(*length, event)) {
            return false;
        }
        // Its payload has been consumed, but the event is not stored, and Read stops at it.
        if (event.data1 == kMetaEndOfTrack) {
            ended_ = true;  // whatever follows in the chunk is not part of the track
            return true;
        }
        return Keep(std::move(event));
    }

    // Running status: a data byte where a status byte could stand repeats the
    // last channel status. System-exclusive and meta events leave it as it
    // was, which many writers rely on.
    bool ReadChannelMessage(SmfEvent& event) {
        const std::uint8_t first = file_[position_];
        // A byte with its top bit set is a new status; otherwise the byte is data, and the last
        // status is reused. A running status of 0 means no status byte has been seen yet, because
        // 0 is never a status.
        if ((first & 0x80u) != 0) {
            runningStatus_ = first;
            ++position_;
        } else if (runningStatus_ == 0) {
            return Fail(position_, "data byte " + Hex(first) + " comes before any status byte");
        }
        event.status = runningStatus_;
        const std::size_t count = ChannelDataBytes(runningStatus_);
        // Zero-filled, so a one-byte message keeps data2 at 0.
        std::array<std::uint8_t, 2> data{};
        for (std::size_t i = 0; i < count; ++i) {
            if (position_ >= end_) {
                return Fail(end_, "the track ends inside a channel message");
            }
            data[i] = file_[position_];
            if ((data[i] & 0x80u) != 0) {
                return Fail(position_, "status byte " + Hex(data[i]) + " where a data byte belongs");
            }
            ++position_;
        }
        event.data1 = data[0];
        event.data2 = data[1];
        return Keep(std::move(event));
    }

    bool Keep(SmfEvent event) {
        track_.events.push_back(std::move(event));
        return true;
    }

    // position_ stays between the chunk's begin and end_; tick_ is the absolute time of the last
    // event read; error_ means something only after Fail.
    Bytes file_;
    std::size_t position_;
    std::size_t end_;
    std::uint64_t tick_ = 0;
    std::uint8_t runningStatus_ = 0;
    bool ended_ = false;
    SmfTrack track_;
    SmfError error_;
};

}  // namespace

SmfParseResult ParseSmf(Bytes file) {
    // Eight bytes hold the "MThd" type and its u32 length.
    if (file.size() < kChunkHeaderSize || !TypeIs(file, 0, kHeaderType)) {
        return SmfError{0, "not a MIDI file: it does not begin with \"MThd\""};
    }
    const std::uint32_t headerLength = ReadU32be(file, 4);
    if (headerLength < kHeaderDataSize) {
        return SmfError{4, "the header chunk is " + std::to_string(headerLength) + " bytes long, fewer than 6"};
    }
    // The file holds at least eight bytes here, so the subtraction cannot wrap.
    if (headerLength > file.size() - kChunkHeaderSize) {
        return SmfError{file.size(), "the file ends inside the header chunk"};
    }
    SmfFile result;
    // Offsets 8 to 13 lie inside the file because the header length is at least 6 and fits in the
    // file.
    result.format = ReadU16be(file, 8);
    const std::uint16_t trackCount = ReadU16be(file, 10);
    const std::uint16_t division = ReadU16be(file, 12);
    if (result.format > 1) {
        return SmfError{8, "format " + std::to_string(result.format) + " is not supported, only formats 0 and 1"};
    }
    if (result.format == 0 && trackCount != 1) {
        return SmfError{10, "a format-0 file holds one track, not " + std::to_string(trackCount)};
    }
    // With the top bit set, the division is given in SMPTE frames rather than in ticks.
    if ((division & 0x8000u) != 0) {
        return SmfError{12, "time in frames per second (SMPTE) is not supported, only ticks per quarter note"};
    }
    if (division == 0) {
        return SmfError{12, "the time division is 0 ticks per quarter note"};
    }
    result.ticksPerQuarter = division;

    // Header bytes beyond the first six are skipped.
    std::size_t position = kChunkHeaderSize + headerLength;
    // Only "MTrk" chunks count toward trackCount; other chunks are stepped over. Once the
    // announced count is reached, the rest of the file is never read.
    while (result.tracks.size() < trackCount) {
        // position never passes file.size(), because every chunk's length has been checked against
        // the bytes left.
        if (file.size() - position < kChunkHeaderSize) {
            return SmfError{file.size(), "the file ends before track " + std::to_string(result.tracks.size() + 1) +
                                             " of " + std::to_string(trackCount)};
        }
        const std::uint32_t length = ReadU32be(file, position + 4);
        const std::size_t dataStart = position + kChunkHeaderSize;
        if (length > file.size() - dataStart) {
            return SmfError{position + 4, "a chunk announces " + std::to_string(length) + " bytes but the file has " +
                                              std::to_string(file.size() - dataStart) + " left"};
        }
        if (TypeIs(file, position, kTrackType)) {
            auto track = TrackReader(file, dataStart, dataStart + length).Read();
            if (auto* error = std::get_if<SmfError>(&track)) {
                return std::move(*error);
            }
            result.tracks.push_back(std::move(std::get<SmfTrack>(track)));
        }
        // The next chunk starts after the announced length, even when the track's end-of-track
        // event came earlier in it.
        position = dataStart + length;
    }
    return result;
}

}  // namespace melvo::midi
