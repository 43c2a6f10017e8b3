// The sequencer and mixer, driven directly: the beat clock, which voice plays
// what, the exact pitch steps and the exact mix.
#include "player/sequencer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace melvo {
namespace {

constexpr std::uint8_t kFastTempo = 255;  // 2353 samples per beat
// Tests use this as the length of one beat. The redraw test expects a redraw after every multiple
// of it, so it has to match the beat length the player works out from kFastTempo.
constexpr int kFastBeat = 2353;

// Ramp gives consecutive values from start, so each output names the sample it came from. For
// example, Ramp(3, 5) is {5, 6, 7}.
std::vector<std::int16_t> Ramp(int length, int start = 0) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(length));
    std::iota(samples.begin(), samples.end(), static_cast<std::int16_t>(start));
    return samples;
}

std::vector<std::int16_t> Constant(int length, std::int16_t value) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(length), value);
}

// The count is read from samples before the vector is moved into the slot. Reading it after the
// move would see a moved-from vector, whose size is not specified.
void SetSlot(InstrumentBank& bank, std::size_t slot, std::vector<std::int16_t> samples) {
    bank.slots[slot].count = static_cast<std::uint32_t>(samples.size());
    bank.slots[slot].data = std::move(samples);
}

// The arguments are in the same order as NoteSlot's fields, pitch first and instrument second, and
// the note goes into slot `slot` of beat `beat`.
void SetNote(SongRecord& song, int beat, int slot, std::uint8_t pitch, std::uint8_t instrument) {
    song.notes[static_cast<std::size_t>(beat)][static_cast<std::size_t>(slot)] = NoteSlot{pitch, instrument};
}

// Each NextSample call moves the player on by one sample, so the result holds the first `count`
// samples from the player's current position.
std::vector<std::int16_t> Render(Player& player, int count) {
    std::vector<std::int16_t> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        out.push_back(player.NextSample());
    }
    return out;
}

// Samples a voice gives at pitch 1, seen through the mix: a third each.
std::int16_t Third(int value) { return static_cast<std::int16_t>(value / 3); }

// Every test starts from an empty song at the fast tempo and a default bank, then fills in notes
// and slots before it calls MakePlayer.
class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() : song_(EmptySong(kFastTempo)) {}

    // The player is built from the fixture's own song_ and bank_. One test expects
    // voices()[2].sample to equal &bank_.slots[0], so bank_ has to stay in place while the player
    // runs.
    Player MakePlayer() { return Player(song_.tempo, song_, bank_); }

    SongRecord song_;
    InstrumentBank bank_;
};

// Beat 0 starts on the very first call, before any beat has ended. The samples 300, 600 and 900
// come out as thirds: 100, 200, 300. Once the 3 samples are used up, the output is 0. No redraw is
// pending, because the beat is still going.
TEST_F(PlayerTest, TheVeryFirstSamplePlaysBeatZero) {
    SetSlot(bank_, 3, {300, 600, 900});
    SetNote(song_, 0, 0, 1, 3);
    Player player = MakePlayer();
    EXPECT_EQ(Render(player, 4), (std::vector<std::int16_t>{100, 200, 300, 0}));
    EXPECT_FALSE(player.redrawPending());
}

// Slot 0 holds i + 3 at index i. The first 999 calls give Third(i + 3) and leave the voice active.
// The 1000th call returns the last sample, 1002 / 3 = 334, marks the voice inactive and resets its
// position to 0. After that the output is silence.
TEST_F(PlayerTest, AtPitchOneASampleSoundsForExactlyItsLengthThenStops) {
    SetSlot(bank_, 0, Ramp(1000, 3));
    SetNote(song_, 0, 1, 1, 0);
    Player player = MakePlayer();
    const auto out = Render(player, 999);
    for (int i = 0; i < 999; ++i) {
        ASSERT_EQ(out[static_cast<std::size_t>(i)], Third(i + 3)) << i;
    }
    EXPECT_TRUE(player.voices()[1].active);
    EXPECT_EQ(player.NextSample(), Third(1002));
    EXPECT_FALSE(player.voices()[1].active);
    EXPECT_EQ(player.voices()[1].position, 0.0);
    EXPECT_EQ(player.NextSample(), 0);
}

// At pitch 8, output i reads sample 2i. 501 outputs use indices 0 to 1000 of the 1001 samples. The
// next read would be at 1002, past the end, so output 501 is 0.
TEST_F(PlayerTest, PitchEightReadsEverySecondSampleAndEndsInHalfTheTime) {
    SetSlot(bank_, 5, Ramp(1001));
    SetNote(song_, 0, 2, 8, 5);
    Player player = MakePlayer();
    const auto out = Render(player, 502);
    for (int i = 0; i < 501; ++i) {
        ASSERT_EQ(out[static_cast<std::size_t>(i)], Third(2 * i)) << i;
    }
    EXPECT_EQ(out[501], 0);
}

// The expected position is built up by adding the step over and over in double precision, then
// truncated, and the test wants an exact match. So the player must build up its position the same
// way, not multiply the step by the sample count.
TEST_F(PlayerTest, OtherPitchesStepByTheirExactRatio) {
    SetSlot(bank_, 1, Ramp(3000));
    SetNote(song_, 0, 0, 13, 1);
    Player player = MakePlayer();
    const auto out = Render(player, 900);
    double position = 0.0;
    const double step = 0x1.965fea53d6e3cp+1;
    for (int i = 0; i < 900; ++i) {
        ASSERT_EQ(out[static_cast<std::size_t>(i)], Third(static_cast<int>(position))) << i;
        position += step;
    }
}

// Beats 1 to 3 hold no notes, so the note from beat 0 keeps sounding over three beat boundaries.
// It plays at 3000 / 3 = 1000 until its 3 * 2353 + 10 samples run out, and then the output is 0.
TEST_F(PlayerTest, EmptyBeatsLetANoteRingOnUntilItsSampleEnds) {
    SetSlot(bank_, 0, Constant(3 * kFastBeat + 10, 3000));
    SetNote(song_, 0, 0, 1, 0);
    Player player = MakePlayer();
    const auto out = Render(player, 3 * kFastBeat + 20);
    for (int i = 0; i < 3 * kFastBeat + 10; ++i) {
        ASSERT_EQ(out[static_cast<std::size_t>(i)], 1000) << i;
    }
    for (int i = 3 * kFastBeat + 10; i < 3 * kFastBeat + 20; ++i) {
        ASSERT_EQ(out[static_cast<std::size_t>(i)], 0) << i;
    }
}

// At the end of beat 0 the three voices give 100 + 1000 + 10000 = 11100. Beat 1 only fills slot 2,
// yet voices 0 and 1 still stop. Voice 2 starts over with bank slot 0, so the first sample of beat
// 1 is 300 / 3 = 100.
TEST_F(PlayerTest, AnOccupiedSlotStopsTheOtherVoicesAndStartsItsOwn) {
    SetSlot(bank_, 0, Constant(10000, 300));
    SetSlot(bank_, 1, Constant(10000, 3000));
    SetSlot(bank_, 2, Constant(10000, 30000));
    for (int slot = 0; slot < 3; ++slot) {
        SetNote(song_, 0, slot, 1, static_cast<std::uint8_t>(slot));
    }
    SetNote(song_, 1, 2, 1, 0);
    Player player = MakePlayer();
    const auto out = Render(player, kFastBeat + 1);
    EXPECT_EQ(out[kFastBeat - 1], 100 + 1000 + 10000);
    EXPECT_EQ(out[kFastBeat], 100);
    EXPECT_FALSE(player.voices()[0].active);
    EXPECT_FALSE(player.voices()[1].active);
    EXPECT_TRUE(player.voices()[2].active);
    EXPECT_EQ(player.voices()[2].sample, &bank_.slots[0]);
}

// Slot i holds 300 * (i + 1), so the first output, 100 * (slot + 1), shows which bank slot played.
// For example, instrument 13 maps to slot 14: 300 * 15 / 3 = 1500. Instrument 12 maps to slot 12
// or 13 depending on the pitch, and pitch 0 still plays.
TEST_F(PlayerTest, EachOccupiedSlotPlaysOnItsOwnVoiceFromItsMappedBankSlot) {
    const struct {
        std::uint8_t instrument;
        std::uint8_t pitch;
        std::size_t bankSlot;
    } cases[] = {{12, 6, 12}, {12, 7, 13}, {13, 1, 14}, {14, 1, 15}, {255, 1, 0}, {4, 0, 4}};
    for (std::size_t i = 0; i < 16; ++i) {
        SetSlot(bank_, i, Constant(50, static_cast<std::int16_t>(300 * (i + 1))));
    }
    for (const auto& c : cases) {
        song_ = EmptySong(kFastTempo);
        SetNote(song_, 0, 2, c.pitch, c.instrument);
        Player player = MakePlayer();
        EXPECT_EQ(player.NextSample(), static_cast<int>(100 * (c.bankSlot + 1))) << int{c.instrument};
        EXPECT_EQ(player.voices()[2].sample, &bank_.slots[c.bankSlot]) << int{c.instrument};
        EXPECT_EQ(player.voices()[2].pitch, c.pitch);
        EXPECT_FALSE(player.voices()[0].active);
        EXPECT_FALSE(player.voices()[1].active);
    }
}

// Notes the bank cannot play still take the beat: they stop the voices that
// were ringing, and make no sound themselves. Only the empty pair, and 222
// with pitch 255 (it maps onto the empty marker), leave the beat empty.
TEST_F(PlayerTest, NotesOutsideTheBankOrPitchTableAreSilentButStillStopTheVoices) {
    const struct {
        NoteSlot note;
        bool stopsOthers;
    } cases[] = {
        {{255, 223}, false}, {{255, 222}, false}, {{1, 222}, true}, {{1, 223}, true}, {{1, 15}, true},
        {{1, 254}, true},    {{16, 0}, true},     {{255, 0}, true}, {{1, 9}, true},  // slot 9 holds no samples
    };
    SetSlot(bank_, 0, Constant(20000, 3000));
    for (const auto& c : cases) {
        song_ = EmptySong(kFastTempo);
        // Beat 0 starts a note of 20000 samples on voice 0, which would still be sounding 99
        // samples into beat 1. An output of 1000 there means beat 1 left the voice alone, and 0
        // means it cut the voice.
        SetNote(song_, 0, 0, 1, 0);
        song_.notes[1][1] = c.note;
        Player player = MakePlayer();
        const auto out = Render(player, kFastBeat + 100);
        EXPECT_EQ(out[kFastBeat + 99], c.stopsOthers ? 0 : 1000)
            << "pitch " << int{c.note.pitch} << " instrument " << int{c.note.instrument};
        // Whatever the case, the note in slot 1 never makes voice 1 active.
        EXPECT_FALSE(player.voices()[1].active);
    }
}

// Each voice adds its sample divided by 3, truncated toward zero. So -32768 gives -10922, and
// three of those make -32766. -2 gives 0, and -2 with 5 gives 0 + 1 = 1. -4 gives -1 each, for -3.
TEST_F(PlayerTest, MixGivesEachVoiceAThirdTruncatedTowardZero) {
    const struct {
        std::int16_t values[3];  // bank slots 0..2, played on voices 0..2; 0 = silent
        std::int16_t mixed;
    } cases[] = {
        {{-32768, -32768, -32768}, -32766},
        {{32767, 32767, 32767}, 32766},
        {{32767, 0, 0}, 10922},
        {{-2, 0, 0}, 0},
        {{-2, 5, 0}, 1},
        {{-4, -4, -4}, -3},
        {{300, 300, 0}, 200},
    };
    for (const auto& c : cases) {
        song_ = EmptySong(kFastTempo);
        for (std::size_t voice = 0; voice < 3; ++voice) {
            if (c.values[voice] != 0) {
                // A case only sets the slots whose value is nonzero. A slot left over from an
                // earlier case is never played, because no note names it.
                SetSlot(bank_, voice, {c.values[voice]});
                SetNote(song_, 0, static_cast<int>(voice), 1, static_cast<std::uint8_t>(voice));
            }
        }
        Player player = MakePlayer();
        EXPECT_EQ(player.NextSample(), c.mixed) << c.values[0] << " " << c.values[1] << " " << c.values[2];
    }
}

// The run covers 98 beats so that the beat count wraps. The redraw flag is set only on the call
// that ends a beat. By then beat() already holds the next beat modulo kBeatsPerSong, so after 98
// beats it reads 2.
TEST_F(PlayerTest, RedrawIsPendingAfterTheLastSampleOfEachBeatAndTheBeatWrapsAfter95) {
    Player player = MakePlayer();
    const int total = (kBeatsPerSong + 2) * kFastBeat;
    int redraws = 0;
    for (int call = 1; call <= total; ++call) {
        player.NextSample();
        const bool beatEnded = call % kFastBeat == 0;
        ASSERT_EQ(player.redrawPending(), beatEnded) << "call " << call;
        if (beatEnded) {
            ++redraws;
            ASSERT_EQ(player.beat(), (call / kFastBeat) % kBeatsPerSong);
        }
    }
    EXPECT_EQ(redraws, kBeatsPerSong + 2);
    EXPECT_EQ(player.beat(), 2);
}

// Slot 7 gives 3 / 3 = 1 for 10 samples, and slot 8 gives 30 / 3 = 10. At the second pass, beat 0
// starts slot 7 again and cuts voice 1, which was still sounding from beat 95. Ten samples later
// everything is silent.
TEST_F(PlayerTest, TheSongStartsAgainAtBeatZeroAfterBeat95) {
    SetSlot(bank_, 7, Constant(10, 3));
    SetSlot(bank_, 8, Constant(10000, 30));
    SetNote(song_, 0, 0, 1, 7);
    SetNote(song_, 95, 1, 1, 8);
    Player player = MakePlayer();
    const auto out = Render(player, (kBeatsPerSong + 1) * kFastBeat);
    const int secondPass = kBeatsPerSong * kFastBeat;
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[secondPass - 1], 10);
    EXPECT_EQ(out[secondPass], 1);  // beat 0 again, and it cut beat 95's note
    EXPECT_EQ(out[secondPass + 10], 0);
}

TEST_F(PlayerTest, BeatsStayExactlyOneBeatApartPastTwoToThe31Samples) {
    constexpr std::int64_t kBoundary = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    // (2^31 / 2353) * 2353 is the last beat boundary at or below 2^31. Starting 5 samples before
    // it means the first boundary comes after 5 calls, and the next boundary lies past 2^31.
    const std::int64_t start = (kBoundary / kFastBeat) * kFastBeat - 5;  // 5 samples before a beat
    // The fourth argument sets the sample count to start from, and beat() is worked out from that
    // count.
    Player player(song_.tempo, song_, bank_, start);
    const int firstBeat = player.beat();
    std::vector<std::int64_t> boundaries;
    for (int call = 0; call < 4 * kFastBeat; ++call) {
        player.NextSample();
        if (player.redrawPending()) {
            boundaries.push_back(player.sampleCount());
        }
    }
    ASSERT_EQ(boundaries.size(), 4u);
    EXPECT_EQ(boundaries[0], start + 5);
    for (std::size_t i = 1; i < boundaries.size(); ++i) {
        EXPECT_EQ(boundaries[i] - boundaries[i - 1], kFastBeat);
    }
    // The boundaries that come after 2^31 are still 2353 apart. This shows the sample count keeps
    // going past the largest 32-bit value without drifting.
    EXPECT_GT(boundaries[1], kBoundary);
    EXPECT_EQ(player.beat(), (firstBeat + 4) % kBeatsPerSong);
    EXPECT_EQ(player.sampleCount(), start + 4 * kFastBeat);
}

}  // namespace
}  // namespace melvo
