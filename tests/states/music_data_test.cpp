// The game's own rules for its music data: how a slot word reads, the
// speed a tempo plays at, and where the signature finds the work RAM.
#include <gtest/gtest.h>

#include "states/music_data.hpp"
#include "tests/states/state_fixtures.hpp"

namespace melvo::states {
namespace {

struct SlotCase {
    std::uint8_t pitch;
    std::uint8_t instrument;
    NoteSlot read;
};

TEST(MusicData, SlotWordsReadAsTheGamePlaysThem) {
    for (const SlotCase& c : {
             SlotCase{3, 0x05, {3, 0x05}},        // a note
             SlotCase{7, 0x25, {7, 0x05}},        // under the cursor
             SlotCase{13, 0x2E, {13, 0x0E}},      // the highest instrument, highlighted
             SlotCase{0xFF, 0xFF, {0xFF, 0xDF}},  // empty as the game resets it
             SlotCase{0xFF, 0xDF, {0xFF, 0xDF}},  // empty after the highlight is cleared
             SlotCase{0x04, 0x8A, {0xFF, 0xDF}},  // bit 15 alone decides
             SlotCase{0x00, 0x00, {0x00, 0x00}},  // zeros are a note, as the game reads them
         }) {
        EXPECT_EQ(SlotFromStateWord(c.pitch, c.instrument), c.read) << int(c.pitch) << " " << int(c.instrument);
    }
}

TEST(MusicData, TheIncrementIsTheGamesFormulaModuloTwoToThe32) {
    EXPECT_EQ(TempoIncrement(0x50), 0x1270992Eu);  // as found in real states
    EXPECT_EQ(TempoIncrement(0), 14u * 0x323819u);
    EXPECT_EQ(TempoIncrement(255), static_cast<std::uint32_t>(269ull * 0x323819ull));  // wraps
}

TEST(MusicData, WritesCoverTheNotesTheTempoByteAndTheIncrementOnly) {
    std::array<std::uint8_t, kNoteBlockSize> notes{};
    notes.fill(0x11);
    std::vector<std::uint8_t> wram(kWramSize, 0xEE);
    ApplyMusicWrites(wram, kWramNotes, MusicWrites(notes, 0x30));
    std::size_t changed = 0;
    for (std::size_t i = 0; i < wram.size(); ++i) {
        changed += wram[i] != 0xEE ? 1u : 0u;
    }
    EXPECT_EQ(changed, kInjectedByteCount);
    EXPECT_EQ(wram[0x9E4], 0x11);
    EXPECT_EQ(wram[0xC23], 0x11);
    EXPECT_EQ(wram[0xC28], 0x30);
    EXPECT_EQ(wram[0xC29], 0xEE);  // the tempo's high byte is the game's own
    EXPECT_EQ(ReadU32le(wram, 0xC2A), TempoIncrement(0x30));
}

struct BlobCase {
    std::string name;
    std::size_t offset;
    std::uint16_t value;
    bool accepted;
};

// The music data's fields must be in the game's ranges.
TEST(MusicData, OnlyFieldsInTheGamesRangesLookLikeMarioPaint) {
    for (const BlobCase& c : {
             BlobCase{"SongEndShortest", 0xC24, 0x18, true},
             BlobCase{"SongEndBelow", 0xC24, 0x10, false},
             BlobCase{"SongEndLongest", 0xC24, 0x310, true},
             BlobCase{"SongEndAbove", 0xC24, 0x318, false},
             BlobCase{"SongEndOffStep", 0xC24, 0x19, false},
             BlobCase{"LoopTwo", 0xC26, 2, false},
             BlobCase{"TempoFastest", 0xC28, 0x9F, true},
             BlobCase{"TempoAbove", 0xC28, 0xA0, false},
             BlobCase{"MetreTwo", 0xC32, 2, false},
         }) {
        std::vector<std::uint8_t> wram = test::MarioPaintWram();
        WriteU16le(wram, c.offset, c.value);
        EXPECT_EQ(LooksLikeMarioPaint(wram, 0), c.accepted) << c.name;
    }
}

TEST(MusicData, TheSignatureFindsEachPlaceOfTheMusicData) {
    const std::vector<std::uint8_t> wram = test::MarioPaintWram();
    std::vector<std::uint8_t> state(1000, 0x55);
    state.insert(state.end(), wram.begin(), wram.end());
    EXPECT_EQ(ScanForWram(state), std::vector<std::size_t>{1000});
    state.insert(state.end(), wram.begin(), wram.begin() + 0xC34);  // a second copy of the blob
    EXPECT_EQ(ScanForWram(state), (std::vector<std::size_t>{1000, 1000 + wram.size()}));
    // An increment that does not go with the tempo is no signature.
    WriteU32le(state, 1000 + 0xC2A, 0);
    EXPECT_EQ(ScanForWram(state), std::vector<std::size_t>{1000 + wram.size()});
    EXPECT_TRUE(ScanForWram(std::vector<std::uint8_t>(100, 0)).empty());
}

}  // namespace
}  // namespace melvo::states
