// The real Mario Paint states of the corpus (ZSNES 1.51 and Snes9x 1.53):
// both hold an empty song at tempo 80, and an inject must change nothing
// but the music data. Skipped, with the reason, when the corpus is absent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "states/save_state.hpp"
#include "states/zlib_streams.hpp"
#include "tests/states/state_fixtures.hpp"
#include "tests/support/skips.hpp"

namespace melvo::states {
namespace {

namespace fs = std::filesystem;
using test::ByteVector;

// The tempo that both corpus states are expected to hold.
constexpr std::uint8_t kRealTempo = 80;

// The corpus file; the test skips when there is no corpus, and fails when the
// corpus is there without this file.
#define REAL_STATE_OR_SKIP(variable, name)                                                                \
    MELVO_REQUIRE_CORPUS();                                                                               \
    ASSERT_TRUE(fs::is_regular_file(test::CorpusStates() / (name))) << (name) << " is not in the corpus"; \
    const std::optional<ByteVector> variable = test::ReadFile(test::CorpusStates() / (name));

// A refused state records a failure and returns a default DecodedState, so the test goes on with
// empty data instead of stopping.
DecodedState Decoded(const ByteVector& file) {
    auto decoded = DecodeState(file);
    if (const auto* error = std::get_if<StateError>(&decoded)) {
        ADD_FAILURE() << "refused: " << static_cast<int>(error->kind) << " at byte " << error->offset;
        return {};
    }
    return std::get<DecodedState>(decoded);
}

SongRecord Tune() {
    SongRecord song = EmptySong(0x2A);
    // Notes at beats 0, 47 and 95 differ from an empty song, so the rip after an inject shows
    // whether they were written.
    song.notes[0] = BeatNotes{NoteSlot{1, 0}, NoteSlot{5, 3}, NoteSlot{13, 14}};
    song.notes[47][1] = NoteSlot{7, 9};
    song.notes[95][2] = NoteSlot{9, 12};
    return song;
}

// wram is the offset at which ScanForWram must report its one and only match in the decoded flat
// data.
struct RealCase {
    std::string file;
    std::string emulator;
    std::size_t wram;
};

class RealStates : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealStates, RipToAnEmptySongAtTempo80) {
    REAL_STATE_OR_SKIP(file, GetParam().file);
    const DecodedState state = Decoded(*file);
    EXPECT_EQ(state.emulator, GetParam().emulator);
    EXPECT_EQ(state.wram, GetParam().wram);
    EXPECT_EQ(ScanForWram(state.flat), std::vector<std::size_t>{GetParam().wram});
    const RippedMusic music = RipState(state);
    EXPECT_EQ(music.notes, EmptySong(0).notes);  // every slot FF DF
    EXPECT_EQ(music.tempo, kRealTempo);
}

TEST_P(RealStates, InjectRipsBackAndChangesOnlyTheMusicData) {
    REAL_STATE_OR_SKIP(file, GetParam().file);
    DecodedState state = Decoded(*file);
    const ByteVector before = state.flat;
    const SongRecord song = Tune();
    std::array<std::uint8_t, kNoteBlockSize> notes{};
    EncodeNoteBlock(song.notes, notes);
    const ByteVector written = InjectState(state, notes, song.tempo);

    const DecodedState after = Decoded(written);
    EXPECT_EQ(RipState(after).notes, song.notes);
    EXPECT_EQ(RipState(after).tempo, song.tempo);
    ASSERT_EQ(after.flat.size(), before.size());
    // Changes are kept relative to the wram offset so they can be checked against the kWram
    // constants.
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (after.flat[i] != before[i]) {
            changed.push_back(i - GetParam().wram);
        }
    }
    ASSERT_FALSE(changed.empty());
    // Indices are collected in rising order, so front and back bound every change.
    EXPECT_GE(changed.front(), kWramNotes);
    EXPECT_LT(changed.back(), kWramIncrement + 4);
    for (const std::size_t at : changed) {
        // Each change must lie in the note block, be the tempo byte, or be one of the four bytes
        // from kWramIncrement.
        EXPECT_TRUE(at < kWramNotes + kNoteBlockSize || at == kWramTempo || at >= kWramIncrement) << at;
    }
    EXPECT_EQ(ReadU32le(after.flat, GetParam().wram + kWramIncrement), (0x2Au + 14u) * 0x323819u);
}

INSTANTIATE_TEST_SUITE_P(Corpus, RealStates,
                         ::testing::Values(RealCase{"zsnes151.zst", "ZSNES", 0xC13},
                                           RealCase{"snes9x153.000", "Snes9x", 68571}),
                         [](const auto& testInfo) { return testInfo.param.emulator; });

TEST(RealSnes9xState, IsWrittenBackAsGzipOfThePatchedStream) {
    REAL_STATE_OR_SKIP(file, "snes9x153.000");
    DecodedState state = Decoded(*file);
    std::array<std::uint8_t, kNoteBlockSize> notes{};
    EncodeNoteBlock(Tune().notes, notes);
    const ByteVector written = InjectState(state, notes, 0x2A);
    ASSERT_GE(written.size(), 2u);
    // 0x1F 0x8B are the gzip magic bytes.
    EXPECT_EQ(written[0], 0x1F);
    EXPECT_EQ(written[1], 0x8B);
    const auto inflated = InflateBounded(written, StreamWrapper::Gzip);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(inflated));
    // InjectState was given `state`, so its flat data is the patched stream; inflating the file
    // must give it back exactly.
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(inflated), state.flat);
    EXPECT_EQ(state.flat.size(), 1167554u);
}

TEST(RealZsnesState, HoldsItsEmptySlotsAsTheGameResetsThem) {
    REAL_STATE_OR_SKIP(file, "zsnes151.zst");
    // What the rip must read as empty: FF FF, not FF DF.
    EXPECT_EQ(ReadU16le(*file, 5623), 0xFFFF);
    // Both reads are taken from the raw file as stored, not from the decoded state.
    EXPECT_EQ(ReadU32le(*file, 6205), TempoIncrement(kRealTempo));
}

}  // namespace
}  // namespace melvo::states
