// Every kind of state, built from its emulator's layout: told from its
// content, ripped, injected and written back in the form it came in.
#include <gtest/gtest.h>

#include "states/save_state.hpp"
#include "states/state_layers.hpp"
#include "tests/states/state_fixtures.hpp"

namespace melvo::states {
namespace {

using test::ByteVector;
using test::StateKindCase;

// On a refusal this records a non-fatal failure with the kind and offset, then returns a default
// DecodedState, so the test goes on and fails at its own checks rather than throwing from
// std::get.
DecodedState Decoded(const ByteVector& file) {
    auto decoded = DecodeState(file);
    if (const auto* error = std::get_if<StateError>(&decoded)) {
        ADD_FAILURE() << "refused: " << static_cast<int>(error->kind) << " at byte " << error->offset;
        return {};
    }
    return std::get<DecodedState>(decoded);
}

// A song unlike the state's: every instrument on some beat, tempo 0x30.
SongRecord OtherSong() {
    // Notes go on beats 0, 3, 6 and so on, with pitches cycling through 1 to 13, so the block
    // differs widely from the game's.
    SongRecord song = EmptySong(0x30);
    for (int beat = 0; beat < kBeatsPerSong; beat += 3) {
        song.notes[static_cast<std::size_t>(beat)][static_cast<std::size_t>(beat % 3)] =
            NoteSlot{static_cast<std::uint8_t>(1 + beat % 13), static_cast<std::uint8_t>(beat % 15)};
    }
    return song;
}

// InjectState takes the raw note block rather than a SongRecord, so the notes are encoded first.
std::array<std::uint8_t, kNoteBlockSize> NoteBytes(const SongRecord& song) {
    std::array<std::uint8_t, kNoteBlockSize> bytes{};
    EncodeNoteBlock(song.notes, bytes);
    return bytes;
}

class StateKinds : public ::testing::TestWithParam<StateKindCase> {};

// Every kind is built around the same work RAM, so every kind must rip the same notes: the
// highlighted slot loses its highlight, and the two slots that are empty by the game's rules read
// as empty.
TEST_P(StateKinds, RipTheGamesSong) {
    const DecodedState state = Decoded(GetParam().build(test::MarioPaintWram()));
    EXPECT_EQ(state.emulator, GetParam().emulator);
    EXPECT_EQ(StoredForm(state), GetParam().form);
    const RippedMusic music = RipState(state);
    EXPECT_EQ(music.notes, test::GameNotesRipped());
    EXPECT_EQ(music.tempo, test::kGameTempo);
}

// The written file is of the same kind and form, rips to the injected
// song, and its decoded state differs from the old one in the 581 bytes
// of the inject alone.
TEST_P(StateKinds, InjectChangesOnlyTheMusicDataAndKeepsTheForm) {
    const ByteVector file = GetParam().build(test::MarioPaintWram());
    DecodedState before = Decoded(file);
    const ByteVector oldFlat = before.flat;
    const SongRecord song = OtherSong();
    const ByteVector written = InjectState(before, NoteBytes(song), song.tempo);
    // The written file must begin with the same four bytes as the one read, so it keeps its
    // outermost form.
    ASSERT_GE(written.size(), 4u);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 4, written.begin()));

    const DecodedState after = Decoded(written);
    EXPECT_EQ(after.emulator, before.emulator);
    EXPECT_EQ(StoredForm(after), StoredForm(before));
    const RippedMusic music = RipState(after);
    EXPECT_EQ(music.notes, song.notes);
    EXPECT_EQ(music.tempo, song.tempo);

    // Same size and same work-RAM offset, so positions in the two flat images compare one to one.
    ASSERT_EQ(after.flat.size(), oldFlat.size());
    ASSERT_EQ(after.wram, before.wram);
    std::size_t changedOutside = 0;
    for (std::size_t i = 0; i < oldFlat.size(); ++i) {
        // This is unsigned, so for positions before the notes it wraps to a huge value; the first
        // test of the condition below rules those positions out before fromNotes is used.
        const std::size_t fromNotes = i - (after.wram + kWramNotes);
        const bool injected =
            i >= after.wram + kWramNotes &&
            (fromNotes < kNoteBlockSize || fromNotes == kWramTempo - kWramNotes ||
             (fromNotes >= kWramIncrement - kWramNotes && fromNotes < kWramIncrement - kWramNotes + 4));
        changedOutside += !injected && after.flat[i] != oldFlat[i] ? 1u : 0u;
    }
    EXPECT_EQ(changedOutside, 0u);
    EXPECT_EQ(ReadU32le(after.flat, after.wram + kWramIncrement), TempoIncrement(0x30));
}

// Each instance is named by its case, such as ZsnesV143.
INSTANTIATE_TEST_SUITE_P(Fixtures, StateKinds, ::testing::ValuesIn(test::EveryStateKind()),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST(StateVersions, TheFileSaysWhichVersionWroteIt) {
    struct Case {
        ByteVector file;
        std::string described;
    };
    const ByteVector wram = test::MarioPaintWram();
    for (const Case& c : {
             Case{test::ZsnesState(wram, true), "ZSNES (V143 header, ZSNES 1.43 to 1.51), uncompressed"},
             Case{test::ZsnesState(wram, false), "ZSNES (V0.6 header, ZSNES 0.60 to 1.42), uncompressed"},
             Case{test::Gzip(test::Snes9xStream(wram, 7)), "Snes9x (snapshot version 7, Snes9x 1.53), gzip"},
             Case{test::Snes9xStream(wram, 11), "Snes9x (snapshot version 11, Snes9x 1.57 to 1.61), uncompressed"},
             Case{test::Snes9xStream(wram, 1), "Snes9x (Snes9x 1.51 or older), uncompressed"},
             Case{test::BsnesFile(test::BsnesSerializer(wram, "114.2")), "bsnes (serializer version 114.2), RLE"},
             Case{test::Mesen2State(wram), "Mesen 2 (2.1.1), zlib"},
             Case{test::MesenSState(wram), "Mesen-S (0.4.0), zlib"},
         }) {
        // DescribeState names the emulator, the version its header gives, and the outer form.
        EXPECT_EQ(DescribeState(Decoded(c.file)), c.described);
    }
}

// Any valid encoding loads; ours must decode to exactly what it was given,
// at the edges of its runs.
TEST(BsnesRle, EncodesWhatItDecodes) {
    // The cases are runs of 3, 4, 131 and 132 equal bytes, 300 bytes with no two neighbours alike
    // (steps of 7), and a 5-byte run with literals on both sides, so both literal and repeated
    // stretches go through the round trip.
    auto run = [](std::size_t count, std::uint8_t value) { return ByteVector(count, value); };
    ByteVector mixed;
    for (std::size_t i = 0; i < 300; ++i) {
        mixed.push_back(static_cast<std::uint8_t>(i * 7));
    }
    ByteVector both = mixed;
    both.insert(both.end(), 5, 0xAA);
    both.insert(both.end(), mixed.begin(), mixed.begin() + 129);
    const std::vector<ByteVector> cases = {ByteVector{}, ByteVector{1}, run(3, 9), run(4, 9), run(131, 9),
                                           run(132, 9),  run(1000, 0),  mixed,     both};
    for (const ByteVector& data : cases) {
        const auto decoded = DecodeRle(EncodeRle(data));
        ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(decoded)) << data.size();
        EXPECT_EQ(std::get<std::vector<std::uint8_t>>(decoded), data);
    }
    // 1000 zeros coming out under 40 bytes shows that the encoder writes repeat runs, not only
    // literals.
    EXPECT_LT(EncodeRle(run(1000, 0)).size(), 40u);
}

}  // namespace
}  // namespace melvo::states
