// Writes Standard MIDI Files: big-endian chunk headers, variable-length
// delta times, every channel message with its own status byte.
#include <algorithm>
#include <array>

#include "midi/smf_file.hpp"
#include "midi/var_length.hpp"

namespace melvo::midi {
namespace {

using ByteVector = std::vector<std::uint8_t>;

// Writes the four characters of `type`, without the literal's terminator, then the data size as a
// big-endian u32, then the data.
void AppendChunk(ByteVector& out, const char (&type)[5], const ByteVector& data) {
    std::array<std::uint8_t, 8> header{};
    std::copy(type, type + 4, header.begin());
    WriteU32be(header, 4, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), data.begin(), data.end());
}

// A channel message is written as its status followed by one or two data bytes. A meta event is
// written as 0xFF, its type, a variable-length size, then its payload. A system-exclusive event is
// written the same way, but without the type byte.
void AppendEvent(ByteVector& out, const SmfEvent& event) {
    out.push_back(event.status);
    if (event.IsChannelMessage()) {
        out.push_back(event.data1);
        const auto kind = event.Kind();
        if (kind != 0xC0 && kind != 0xD0) {
            out.push_back(event.data2);
        }
        return;
    }
    if (event.status == kMetaEvent) {
        out.push_back(event.data1);
    }
    AppendVarLength(out, static_cast<std::uint32_t>(event.payload.size()));
    out.insert(out.end(), event.payload.begin(), event.payload.end());
}

ByteVector EncodeTrack(const SmfTrack& track) {
    // Pointers are sorted so that the events themselves are not copied or changed. The sort is
    // stable, so events at the same tick keep their order, for example a note-off placed before a
    // note-on.
    std::vector<const SmfEvent*> ordered;
    ordered.reserve(track.events.size());
    for (const auto& event : track.events) {
        ordered.push_back(&event);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const SmfEvent* a, const SmfEvent* b) { return a->tick < b->tick; });
    ByteVector data;
    std::uint32_t now = 0;
    for (const SmfEvent* event : ordered) {
        // Ticks are sorted, so the difference is never negative: ticks 0, 480, 480, 960 give
        // deltas 0, 480, 0, 480.
        AppendVarLength(data, std::min(event->tick - now, kMaxVarLength));
        AppendEvent(data, *event);
        now = event->tick;
    }
    // The end-of-track event has a delta of 0, so it falls at the last event's tick.
    const std::array<std::uint8_t, 4> endOfTrack = {0x00, kMetaEvent, kMetaEndOfTrack, 0x00};
    data.insert(data.end(), endOfTrack.begin(), endOfTrack.end());
    return data;
}

}  // namespace

std::vector<std::uint8_t> EncodeSmf(const SmfFile& file) {
    ByteVector header(6, 0);
    WriteU16be(header, 0, file.format);
    WriteU16be(header, 2, static_cast<std::uint16_t>(file.tracks.size()));
    WriteU16be(header, 4, file.ticksPerQuarter);
    ByteVector out;
    AppendChunk(out, "MThd", header);
    for (const auto& track : file.tracks) {
        AppendChunk(out, "MTrk", EncodeTrack(track));
    }
    return out;
}

}  // namespace melvo::midi
