/*
 * Checks the Standard MIDI File layer. It covers variable-length numbers, EncodeSmf, which writes
 * an SmfFile as big-endian chunks, and ParseSmf, which reads bytes back into tracks of SmfEvent
 * with absolute ticks. On bad input ParseSmf returns an SmfError with the byte offset at fault
 * instead. Files built by hand with FileOf give the reader input the writer never produces:
 * running status, foreign chunks, trailing bytes and malformed data. Every malformed case names
 * both the offset and part of the message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/smf_file.hpp"
#include "midi/var_length.hpp"

namespace melvo::midi {
namespace {

using ByteVector = std::vector<std::uint8_t>;

constexpr std::size_t kFirstTrackData = 22;  // "MThd", 6-byte header, "MTrk" and its length

// A file with one header and the given tracks' event bytes as they stand.
ByteVector FileOf(std::uint16_t format, const std::vector<ByteVector>& tracks, std::uint16_t division = 96) {
    // Format, track count and division are 16-bit big-endian fields. The high bytes of format and
    // track count are written as 0, so only values below 256 fit there.
    ByteVector file = {'M',
                       'T',
                       'h',
                       'd',
                       0,
                       0,
                       0,
                       6,
                       0,
                       static_cast<std::uint8_t>(format),
                       0,
                       static_cast<std::uint8_t>(tracks.size()),
                       static_cast<std::uint8_t>(division >> 8),
                       static_cast<std::uint8_t>(division & 0xFF)};
    for (const auto& track : tracks) {
        const auto size = static_cast<std::uint32_t>(track.size());
        file.insert(file.end(),
                    {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                     static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

SmfEvent Event(std::uint32_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2 = 0,
               ByteVector payload = {}) {
    // Only meta and system-exclusive events carry a payload.
    return SmfEvent{tick, status, data1, data2, std::move(payload)};
}

TEST(VarLength, EncodesAndDecodesTheBoundaries) {
    // Seven bits go in each byte, with the high bit set on all but the last; 0x80 is 1 * 128 + 0,
    // written 0x81 0x00. The cases are the largest value of one, two and four bytes and the first
    // value of two and three bytes.
    const std::vector<std::pair<std::uint32_t, ByteVector>> cases = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x2000, {0xC0, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& [value, bytes] : cases) {
        ByteVector written;
        AppendVarLength(written, value);
        EXPECT_EQ(written, bytes) << value;
        const VarLengthRead read = ReadVarLength(bytes, 0, bytes.size());
        EXPECT_EQ(read.status, VarLengthStatus::Ok);
        EXPECT_EQ(read.value, value);
        // next is the offset just past the last byte read.
        EXPECT_EQ(read.next, bytes.size());
    }
}

TEST(VarLength, RefusesFiveBytesAndStopsAtTheLimitItIsGiven) {
    const ByteVector five = {0x81, 0x80, 0x80, 0x80, 0x00};
    // A fifth byte is refused even though it ends the number.
    EXPECT_EQ(ReadVarLength(five, 0, five.size()).status, VarLengthStatus::TooLong);
    const ByteVector two = {0x81, 0x00};
    // The third argument bounds the read, whatever the buffer holds beyond it.
    EXPECT_EQ(ReadVarLength(two, 0, 1).status, VarLengthStatus::RunsPastEnd);  // the chunk ends after 0x81
    EXPECT_EQ(ReadVarLength(two, 0, 10).status, VarLengthStatus::Ok);
    EXPECT_EQ(ReadVarLength(ByteVector{0x81}, 0, 10).status, VarLengthStatus::RunsPastEnd);
}

TEST(SmfWriter, WritesChunksBigEndianWithOwnStatusBytesAndEndOfTrack) {
    SmfFile file;
    file.format = 1;
    file.ticksPerQuarter = 480;
    // Ticks are absolute and given out of order. The two events at tick 200 keep the order they
    // were given in.
    file.tracks.push_back({{Event(200, 0x91, 60, 100), Event(0, 0xC1, 5), Event(200, 0x81, 60, 0)}});
    const ByteVector expected = {
        'M',  'T',  'h',  'd',  0,   0, 0, 6,  0, 1, 0, 1, 0x01, 0xE0,  //
        'M',  'T',  'r',  'k',  0,   0, 0, 16,                          //
        0x00, 0xC1, 5,                                                  // sorted by time, the program change first
        0x81, 0x48, 0x91, 60,   100,                                    // delta 200 in two bytes
        0x00, 0x81, 60,   0,                                            // no running status
        0x00, 0xFF, 0x2F, 0x00,
    };
    EXPECT_EQ(EncodeSmf(file), expected);
}

TEST(SmfReader, ReadsBackWhatTheWriterWrote) {
    SmfFile file;
    file.format = 1;
    file.ticksPerQuarter = 960;
    file.tracks.push_back({{Event(0, kMetaEvent, kMetaTrackName, 0, {'T', 'i', 't'}),
                            Event(0, kMetaEvent, kMetaTempo, 0, {0x07, 0xA1, 0x20})}});
    // Covers one-data-byte messages (0xC3, 0xD3), a system-exclusive payload, a pitch bend and a
    // tick needing a long delta. The empty third track gets an end-of-track from the writer, but
    // that event must not appear among the parsed events, or the comparison would fail.
    file.tracks.push_back({{Event(0, 0xC3, 40), Event(0, 0xD3, 99), Event(10, 0x93, 64, 1),
                            Event(20, kSysExEvent, 0, 0, {0x7E, 0x01, 0xF7}), Event(300000, 0xE3, 0x00, 0x40),
                            Event(300000, 0x83, 64, 0)}});
    file.tracks.push_back({});
    const auto parsed = ParseSmf(EncodeSmf(file));
    ASSERT_TRUE(std::holds_alternative<SmfFile>(parsed)) << std::get<SmfError>(parsed).message;
    EXPECT_EQ(std::get<SmfFile>(parsed), file);
}

// Running status across a meta and a system-exclusive event, a sysex
// escape, a chunk of another type between the tracks, bytes after the
// end-of-track event and after the last track.
TEST(SmfReader, FollowsRunningStatusAndKeepsOnlyTheTrack) {
    const ByteVector track1 = {
        0x00, 0x90, 60,   100,              // note-on, status given
        0x10, 62,   100,                    // running status
        0x00, 0xFF, 0x01, 0x02, 'h',  'i',  // text
        0x00, 64,   100,                    // still note-on
        0x00, 0xF0, 0x02, 0x43, 0xF7,       // system exclusive
        0x00, 0xF7, 0x01, 0x12,             // escape
        0x05, 60,   0,                      // note-on, velocity 0
        0x00, 0xC2, 0x07,                   // program change: one data byte
        0x00, 0x09,                         // running program change
        0x00, 0xFF, 0x2F, 0x00,             // end of track
        0x99, 0x99,                         // ignored
    };
    ByteVector file = FileOf(0, {track1});
    // Bytes after the last announced track are ignored.
    file.insert(file.end(), {0x00, 0x01});  // after the last track
    const auto parsed = ParseSmf(file);
    ASSERT_TRUE(std::holds_alternative<SmfFile>(parsed)) << std::get<SmfError>(parsed).message;
    const auto& events = std::get<SmfFile>(parsed).tracks.at(0).events;
    // Ticks accumulate the deltas: 0x10 gives 16 and the later 0x05 gives 21. A note-on with
    // velocity 0 stays a note-on, and nothing after the end-of-track event appears.
    const std::vector<SmfEvent> expected = {
        Event(0, 0x90, 60, 100),
        Event(16, 0x90, 62, 100),
        Event(16, 0xFF, 0x01, 0, {'h', 'i'}),
        Event(16, 0x90, 64, 100),
        Event(16, 0xF0, 0, 0, {0x43, 0xF7}),
        Event(16, 0xF7, 0, 0, {0x12}),
        Event(21, 0x90, 60, 0),
        Event(21, 0xC2, 7),
        Event(21, 0xC2, 9),
    };
    EXPECT_EQ(events, expected);

    ByteVector withForeignChunk = FileOf(1, {track1, {0x00, 0x91, 1, 2}});
    const ByteVector foreign = {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 0xAB, 0xCD};
    // The foreign chunk goes at byte 14, between the header and the first track. The header's
    // count of 2 still counts only MTrk chunks.
    withForeignChunk.insert(withForeignChunk.begin() + static_cast<std::ptrdiff_t>(kFirstTrackData - 8),
                            foreign.begin(), foreign.end());
    const auto both = ParseSmf(withForeignChunk);
    ASSERT_TRUE(std::holds_alternative<SmfFile>(both)) << std::get<SmfError>(both).message;
    EXPECT_EQ(std::get<SmfFile>(both).tracks.size(), 2u);
    EXPECT_EQ(std::get<SmfFile>(both).tracks[1].events, (std::vector<SmfEvent>{Event(0, 0x91, 1, 2)}));
}

struct MalformedCase {
    std::string name;
    ByteVector file;
    // The offset the error must report.
    std::size_t offset;
    std::string message;  // a part of the message
};

std::vector<MalformedCase> MalformedCases() {
    const std::size_t t = kFirstTrackData;
    ByteVector header5 = FileOf(0, {{0x00, 0xFF, 0x2F, 0x00}});
    // Sets the header chunk's length to 5; the error points at that length field, at byte 4.
    header5[7] = 5;
    ByteVector chunkTooLong = FileOf(0, {{0x00, 0xFF, 0x2F, 0x00}});
    // The first track announces 5 bytes but holds 4; the error points at its length field, at byte
    // 18.
    chunkTooLong[21] = 5;
    ByteVector secondTrackMissing = FileOf(1, {{}, {}});
    // Removes the second track's chunk header, so the file ends right after the empty first track,
    // at byte 22.
    secondTrackMissing.resize(secondTrackMissing.size() - 8);
    // Seventeen of the longest delta times pass 2^32 - 1 ticks; the first carries the status.
    ByteVector longTrack = {0xFF, 0xFF, 0xFF, 0x7F, 0x90, 1, 1};
    for (int i = 0; i < 16; ++i) {
        longTrack.insert(longTrack.end(), {0xFF, 0xFF, 0xFF, 0x7F, 1, 1});
    }
    return {
        {"empty", {}, 0, "MThd"},
        {"other format", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, 0, "MThd"},
        {"short header chunk", header5, 4, "fewer than 6"},
        {"file ends in header", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0}, 10, "inside the header"},
        {"format 2", FileOf(2, {{}}), 8, "format 2"},
        {"format 0, two tracks", FileOf(0, {{}, {}}), 10, "one track"},
        {"SMPTE time", FileOf(0, {{}}, 0xE728), 12, "SMPTE"},
        {"no ticks", FileOf(0, {{}}, 0), 12, "0 ticks"},
        {"track missing", secondTrackMissing, t, "before track 2 of 2"},
        {"chunk longer than file", chunkTooLong, 18, "announces 5 bytes"},
        {"delta runs out", FileOf(0, {{0x00, 0x90, 60, 1, 0x81}}), t + 5, "inside a delta time"},
        {"delta of five bytes", FileOf(0, {{0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 1, 1}}), t, "longer than 4 bytes"},
        {"no event after delta", FileOf(0, {{0x00}}), t + 1, "without an event"},
        {"data before any status", FileOf(0, {{0x00, 0x40, 0x40}}), t + 1, "before any status"},
        {"status inside a message", FileOf(0, {{0x00, 0x90, 0x40, 0x90}}), t + 3, "where a data byte belongs"},
        {"message cut short", FileOf(0, {{0x00, 0x90, 0x40}}), t + 3, "inside a channel message"},
        {"meta longer than track", FileOf(0, {{0x00, 0xFF, 0x01, 0x05, 'a'}}), t + 5, "5 bytes announced"},
        {"meta without type", FileOf(0, {{0x00, 0xFF}}), t + 2, "inside a meta event"},
        {"sysex longer than track", FileOf(0, {{0x00, 0xF0, 0x7F}}), t + 3, "127 bytes announced"},
        {"system message", FileOf(0, {{0x00, 0xF2, 0x00, 0x00}}), t + 1, "0xF2"},
        {"time past 32 bits", FileOf(0, {longTrack}), t + 7 + 15 * 6, "4294967295 ticks"},
    };
}

class SmfMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(SmfMalformed, IsRefusedAtTheOffendingByte) {
    const auto parsed = ParseSmf(GetParam().file);
    ASSERT_TRUE(std::holds_alternative<SmfError>(parsed));
    const SmfError& error = std::get<SmfError>(parsed);
    EXPECT_EQ(error.offset, GetParam().offset) << error.message;
    EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(Files, SmfMalformed, testing::ValuesIn(MalformedCases()), [](const auto& param) {
    std::string name = param.param.name;
    for (char& c : name) {
        // Keeps test names to letters, digits and underscores.
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

// A file cut anywhere is an error that points into what is there.
TEST(SmfReader, EveryTruncationIsAnErrorWithinTheBytesGiven) {
    SmfFile file;
    file.tracks.push_back({{Event(0, kMetaEvent, kMetaTempo, 0, {1, 2, 3})}});
    file.tracks.push_back({{Event(0, 0xC0, 1), Event(0, 0x90, 60, 9), Event(7000, 0x80, 60, 0)}});
    const ByteVector whole = EncodeSmf(file);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // Reads only the first length bytes of the whole file.
        const auto parsed = ParseSmf(Bytes(whole.data(), length));
        ASSERT_TRUE(std::holds_alternative<SmfError>(parsed)) << length;
        EXPECT_LE(std::get<SmfError>(parsed).offset, length);
    }
}

}  // namespace
}  // namespace melvo::midi
