// Mario Paint Composer DS songs in each of the three layouts: sprites to
// columns and staff steps (the older editor's rows one pixel low too), the
// extra sounds, signs, the author, the tempo (one a page in type 2), and
// the byte of each broken file.
#include "community/mpc_ds.hpp"
#include "services/failure_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "community/place_score.hpp"
#include "formats/byte_io.hpp"

namespace melvo::community {
namespace {

// Page and slot choose the sprite's 8-byte record; x and y are its pixel position, sound the
// instrument byte, and sign +1 for sharp and -1 for flat in the cases below.
struct Sprite {
    int page;
    int slot;
    int x;
    int y;
    int sound;
    int sign = 0;
};

// Describes a file for Build; pageTempos only counts for type 2, and authored only for type 0.
struct DsFile {
    int type = 0;          // 0, 1 or 2
    bool authored = true;  // type 0 only: with the author block
    float tempo = 3.0F;
    std::vector<float> pageTempos;  // type 2: pages from 0; the rest take `tempo`
    std::string author = "BassAceGold";
    std::vector<Sprite> sprites;
};

// Lays out 258 pages of 8-byte sprite slots, 30 a page from byte 0 for type 0 and 36 a page after
// a type byte otherwise; then one tempo float (258 for type 2); then a 31-byte author block, so
// type 0 gives 61920 + 4 + 31 = 61955 bytes and type 1 gives 74305 + 4 + 31 = 74340.
std::vector<std::uint8_t> Build(const DsFile& file) {
    const std::size_t perPage = file.type == 0 ? 30 : 36;
    const std::size_t spritesAt = file.type == 0 ? 0 : 1;
    const std::size_t tempoAt = spritesAt + 258 * perPage * 8;
    const std::size_t tempoBytes = file.type == 2 ? 258 * 4 : 4;
    const bool authored = file.type != 0 || file.authored;
    std::vector<std::uint8_t> bytes(tempoAt + tempoBytes + (authored ? 31 : 0), 0);
    if (file.type != 0) {
        bytes[0] = static_cast<std::uint8_t>(file.type);
    }
    for (const Sprite& s : file.sprites) {
        const std::size_t at =
            spritesAt + (static_cast<std::size_t>(s.page) * perPage + static_cast<std::size_t>(s.slot)) * 8;
        // The sound goes in both byte 0 and byte 5, the sign as a signed byte in byte 6, and byte
        // 7 is set to 1.
        bytes[at] = static_cast<std::uint8_t>(s.sound);
        bytes[at + 1] = static_cast<std::uint8_t>(s.x);
        bytes[at + 2] = static_cast<std::uint8_t>(s.y);
        bytes[at + 5] = static_cast<std::uint8_t>(s.sound);
        bytes[at + 6] = static_cast<std::uint8_t>(static_cast<std::int8_t>(s.sign));
        bytes[at + 7] = 1;
    }
    // Pages past the end of pageTempos take file.tempo; bit_cast stores the float's bits through
    // WriteU32le.
    for (std::size_t page = 0; page < tempoBytes / 4; ++page) {
        const float tempo = page < file.pageTempos.size() ? file.pageTempos[page] : file.tempo;
        WriteU32le(bytes, tempoAt + 4 * page, std::bit_cast<std::uint32_t>(tempo));
    }
    if (authored) {
        // The name starts one byte into the block, leaving its first byte zero, and is cut to 30
        // bytes.
        std::memcpy(bytes.data() + tempoAt + tempoBytes + 1, file.author.data(),
                    std::min<std::size_t>(30, file.author.size()));
    }
    return bytes;
}

// Turns a read failure into a non-fatal test failure that shows its place and reason, then returns
// an empty Score.
Score Parse(const std::vector<std::uint8_t>& bytes) {
    auto parsed = ParseMpcDs(bytes, "Song");
    if (const auto* error = std::get_if<ReadFailure>(&parsed)) {
        ADD_FAILURE() << services::WhereText(*error) << ": " << error->reason;
        return {};
    }
    return std::get<Score>(parsed);
}

TEST(MpcDs, PlacesSpritesOnColumnsAndStaffStepsInEveryLayout) {
    DsFile file;
    // The expected columns fit column = 7 * page + (x - 25) / 32; for example page 2, x 57 gives
    // 14 + 1 = 15.
    file.sprites = {
        {0, 0, 25, 124, 0},       // column 0, B3
        {0, 1, 25, 29, 14, 1},    // column 0, G5, sharp
        {0, 2, 217, 125, 3, -1},  // column 6, B3 one pixel low, flat
        {2, 0, 57, 14, 15},       // column 15, B5, Bowser
        {2, 3, 89, 131, 19},      // column 16, G3, Kick
        {2, 4, 89, 70, 5},        // column 16, B4 one pixel low
        {256, 29, 121, 61, 8},    // the last page: column 7 * 256 + 3, C5
        {257, 0, 25, 124, 0},     // the toolbar's stamps: not the song
    };
    for (const int type : {0, 1, 2}) {
        file.type = type;
        const Score score = Parse(Build(file));
        EXPECT_EQ(score.format, "Mario Paint Composer DS song");
        EXPECT_EQ(score.author, "BassAceGold");
        // A tempo of 3.0 reads as 3.0 * 112.5 = 337.5 columns a minute.
        EXPECT_NEAR(score.columnsPerMinute, 3.0 * 112.5, 1e-9);
        // The column count runs to the last song sprite, at 7 * 256 + 3, plus one; the sprite on
        // page 257 adds no column.
        ASSERT_EQ(score.columns.size(), 7u * 256 + 4) << type;
        const auto& first = score.columns[0].notes;
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[0].staffStep, 0);
        EXPECT_EQ(first[1].staffStep, 12);
        EXPECT_EQ(first[1].instrument, 14);
        EXPECT_EQ(first[1].accidental, Accidental::Sharp);
        EXPECT_EQ(score.columns[6].notes.at(0).staffStep, 0);
        EXPECT_EQ(score.columns[6].notes.at(0).accidental, Accidental::Flat);
        EXPECT_EQ(score.columns[15].notes.at(0).staffStep, 14);
        EXPECT_EQ(score.columns[15].notes.at(0).sourceName, "Bowser");
        EXPECT_EQ(score.columns[16].notes.at(0).staffStep, -2);
        EXPECT_EQ(score.columns[16].notes.at(0).sourceName, "Kick");
        EXPECT_EQ(score.columns[16].notes.at(1).staffStep, 7);
        EXPECT_EQ(score.columns[7 * 256 + 3].notes.at(0).staffStep, 8);
    }
    // Of the seven song sprites, Bowser and Kick are dropped as other instruments and the
    // last-page note as past the last beat, leaving 4; the 1796 columns make 19 stretches of 96.
    const Placement placement = PlaceScores({Parse(Build(file))}, {});
    EXPECT_EQ(placement.placed, 4);
    EXPECT_EQ(placement.Dropped(PlaceDrop::OtherInstrument), 2);
    EXPECT_EQ(placement.Dropped(PlaceDrop::AfterLastBeat), 1);
    EXPECT_EQ(placement.stretches, 19);
    EXPECT_EQ(placement.songs[0].song.notes[16][0], (NoteSlot{8, 5}));
}

TEST(MpcDs, ReadsTheTempoOfEachPageAndTheOlderFileWithoutAuthor) {
    DsFile file;
    file.type = 2;
    // Pages 0 and 1 play at 2.0 (225 columns a minute) and pages 2 on at 4.0 (450), so the one
    // change falls at page 2's first column, 14.
    file.pageTempos = {2.0F, 2.0F, 4.0F};
    file.tempo = 4.0F;
    file.sprites = {{0, 0, 25, 124, 0}, {3, 0, 25, 124, 0}};
    const Score score = Parse(Build(file));
    EXPECT_NEAR(score.columnsPerMinute, 225.0, 1e-9);
    // The last sprite, on page 3, sits at column 21, so there are 22 columns.
    ASSERT_EQ(score.columns.size(), 22u);
    EXPECT_FALSE(score.columns[7].tempoMark.has_value() && *score.columns[7].tempoMark != 225.0);
    ASSERT_TRUE(score.columns[14].tempoMark.has_value());
    EXPECT_NEAR(*score.columns[14].tempoMark, 450.0, 1e-9);
    EXPECT_EQ(PlaceScores({score}, {}).tempoChanges, 1);

    DsFile old;
    old.authored = false;
    old.sprites = {{0, 0, 25, 124, 0}};
    const auto bytes = Build(old);
    // Without the author block a type 0 file is 61920 sprite bytes plus 4 tempo bytes, the least
    // the reader accepts.
    EXPECT_EQ(bytes.size(), 61924u);
    EXPECT_EQ(Parse(bytes).author, "");
}

TEST(MpcDs, TellsWhichByteIsBrokenAndWhy) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string where;
        std::string reason;
    };
    DsFile nan;
    nan.tempo = std::bit_cast<float>(0x7FC00000U);
    DsFile zero;
    zero.type = 1;
    zero.tempo = 0.0F;
    std::vector<std::uint8_t> unknown = Build(DsFile{});
    unknown.resize(61962);
    unknown[0] = 18;
    std::vector<std::uint8_t> shortType2(75000, 0);
    shortType2[0] = 2;
    // Each place is where the fault lies: the end of the data for a short file, byte 0 for the
    // type byte, 75000 where the short type 2 file stops short of 75368, and the tempo's offset,
    // 61920 for type 0 and 1 + 74304 = 74305 for type 1.
    const Case cases[] = {
        {{}, "byte 0", "the song ends early: a Mario Paint Composer DS song holds at least 61924 bytes"},
        {std::vector<std::uint8_t>(61923), "byte 61923",
         "the song ends early: a Mario Paint Composer DS song holds at least 61924 bytes"},
        {unknown, "byte 0", "type 18 with 61962 bytes is none of the three Mario Paint Composer DS layouts"},
        {shortType2, "byte 75000", "the song ends early: type 2 holds 75368 bytes"},
        {Build(nan), "byte 61920", "the tempo is not a speed above 0 and up to 100 pixels a frame"},
        {Build(zero), "byte 74305", "the tempo is not a speed above 0 and up to 100 pixels a frame"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseMpcDs(c.bytes, "Song");
        const auto* error = std::get_if<ReadFailure>(&parsed);
        ASSERT_NE(error, nullptr) << c.where;
        EXPECT_EQ(services::WhereText(*error), c.where);
        EXPECT_EQ(error->reason, c.reason);
    }
}

}  // namespace
}  // namespace melvo::community
