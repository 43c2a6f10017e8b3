// The music model: what a tempo byte lasts, the exact pitch steps, which bank
// slot sounds a note, which slots are notes, and the names of instruments
// and staff pitches.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "music/instruments.hpp"
#include "music/pitch.hpp"
#include "music/tempo.hpp"

namespace melvo {
namespace {

TEST(SamplesPerBeat, FollowsTheTempoByte) {
    const struct {
        std::uint8_t tempo;
        std::int32_t samples;
    } cases[] = {{0, 600010}, {1, 300010}, {145, 4119}, {146, 4091}, {150, 3983}, {255, 2353}};
    for (const auto& c : cases) {
        EXPECT_EQ(SamplesPerBeat(c.tempo), c.samples) << int{c.tempo};
    }
}

// The figures melvo info and the editor show, from the samples per beat at
// 32004 samples a second over 96 beats.
TEST(TempoFigures, BeatsPerMinuteAndOnePass) {
    const struct {
        std::uint8_t tempo;
        double beatsPerMinute;
        std::int64_t passSamples;
        double passSeconds;
    } cases[] = {
        {0, 3.200346660888985, 57600960, 1799.8050243719536},
        {1, 6.400586647111763, 28800960, 899.9175103112111},
        {150, 482.10896309314586, 382368, 11.94750656167979},
        {255, 816.081597960051, 225888, 7.05811773528309},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(BeatsPerMinute(c.tempo), c.beatsPerMinute) << int{c.tempo};
        EXPECT_EQ(SamplesPerPass(c.tempo), c.passSamples) << int{c.tempo};
        EXPECT_DOUBLE_EQ(SecondsPerPass(c.tempo), c.passSeconds) << int{c.tempo};
    }
}

TEST(PitchStep, EveryPitchBitForBit) {
    // Ratios of 27.5 * 2^(e / 12) to 27.5 * 2^(1 / 12) in doubles; pitches 5,
    // 12 and 13 differ in the last bit from 2^((e - 1) / 12).
    const double expected[16] = {
        0x1.e3437e7101344p-1,
        0x1p+0,
        0x1.0f38f92d97963p+0,
        0x1.306fe0a31b715p+0,
        0x1.55b8108f0ec5ep+0,
        0x1.6a09e667f3bccp+0,
        0x1.965fea53d6e3cp+0,
        0x1.c823e074ec129p+0,
        0x1p+1,
        0x1.0f38f92d97963p+1,
        0x1.306fe0a31b715p+1,
        0x1.55b8108f0ec5ep+1,
        0x1.6a09e667f3bccp+1,
        0x1.965fea53d6e3cp+1,
        0x1.c823e074ec129p+1,
        0x1p+2,
    };
    for (std::size_t pitch = 0; pitch < 16; ++pitch) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(PitchStep(kPitchTable[pitch])),
                  std::bit_cast<std::uint64_t>(expected[pitch]))
            << "pitch " << pitch << ": " << PitchStep(kPitchTable[pitch]);
    }
}

TEST(MapInstrumentSlot, InstrumentTwelveSplitsAndHighBytesShiftByOne) {
    const struct {
        std::uint8_t instrument;
        std::uint8_t pitch;
        std::uint8_t slot;
    } cases[] = {
        {0, 1, 0},       {11, 13, 11},    {12, 0, 12},   {12, 6, 12},   {12, 7, 13},
        {12, 255, 13},   {13, 1, 14},     {14, 13, 15},  {15, 1, 16},   {221, 1, 222},
        {222, 255, 223}, {223, 255, 223}, {223, 1, 223}, {224, 1, 225}, {255, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapInstrumentSlot(c.instrument, c.pitch), c.slot)
            << "instrument " << int{c.instrument} << " pitch " << int{c.pitch};
    }
}

// Only pitch 255 with an instrument that maps to the empty marker leaves a
// slot free; a staff note is a staff pitch with one of the 15 instruments.
TEST(NoteSlots, WhichStartNotesAndWhichAreStaffNotes) {
    const struct {
        NoteSlot note;
        bool occupied;
        bool staffNote;
    } cases[] = {
        {{255, 223}, false, false}, {{255, 222}, false, false}, {{255, 0}, true, false},
        {{1, 223}, true, false},    {{0, 0}, true, false},      {{1, 0}, true, true},
        {{13, 14}, true, true},     {{14, 14}, true, false},    {{7, 15}, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsOccupiedNote(c.note), c.occupied) << int{c.note.pitch} << "," << int{c.note.instrument};
        EXPECT_EQ(IsStaffNote(c.note), c.staffNote) << int{c.note.pitch} << "," << int{c.note.instrument};
        EXPECT_EQ(BeatStartsNotes({NoteSlot{255, 223}, c.note, NoteSlot{255, 222}}), c.occupied);
    }
}

// Each number from `first` to `last` has a name exactly when it is valid,
// and that name reads back to it.
template <typename NameOf, typename NumberOf, typename IsValid>
void ExpectNamesReadBack(int first, int last, NameOf nameOf, NumberOf numberOf, IsValid isValid) {
    for (int number = first; number <= last; ++number) {
        const std::string_view name = nameOf(number);
        EXPECT_EQ(name.empty(), !isValid(number)) << number;
        if (!name.empty()) {
            EXPECT_EQ(numberOf(name), number) << name;
        }
    }
}

TEST(Names, StaffPitchesBothWays) {
    EXPECT_EQ(StaffNoteName(kLowestStaffPitch), "B3");
    EXPECT_EQ(StaffNoteName(8), "B4");
    EXPECT_EQ(StaffNoteName(kHighestStaffPitch), "G5");
    ExpectNamesReadBack(-1, 16, StaffNoteName, StaffPitch, IsStaffPitch);
    EXPECT_EQ(StaffPitch("A3"), std::nullopt);
    EXPECT_EQ(StaffPitch("b3"), std::nullopt);
}

TEST(Names, InstrumentsBothWays) {
    EXPECT_EQ(InstrumentName(0), "piano");
    EXPECT_EQ(InstrumentName(12), "epiano");
    EXPECT_EQ(InstrumentName(kInstrumentCount - 1), "hihat");
    ExpectNamesReadBack(-1, kInstrumentCount, InstrumentName, InstrumentOfName, IsInstrument);
    EXPECT_EQ(InstrumentOfName("Piano"), std::nullopt);
    EXPECT_EQ(InstrumentOfName(""), std::nullopt);
}

}  // namespace
}  // namespace melvo
