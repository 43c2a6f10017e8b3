// The offline render: whole passes exactly as the sequencer plays them, then
// a ring-out that starts no beat and ends when the last voice stops.
#include "services/song_render.hpp"

#include "tests/services/rendered_samples.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

namespace melvo::services {
namespace {

// Slot s holds `lengths[s]` samples counting up from 3 * (1000 * s + 1), in
// steps of 3, so a voice's third of each value is exact and tells which
// slot and which sample it came from.
InstrumentBank RampBank(const std::vector<std::uint32_t>& lengths) {
    InstrumentBank bank;
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        SampleSlot& slot = bank.slots[s];
        std::vector<std::int16_t> samples(lengths[s]);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<std::int16_t>(3 * ((1000 * s + 1 + i) % 10000));
        }
        slot.data = std::move(samples);
        slot.count = lengths[s];
    }
    return bank;
}

using test::SequencerSamples;

std::vector<std::int16_t> Rendered(const SongRecord& song, const InstrumentBank& bank, int loops) {
    return test::RenderedSamples(song, bank, loops);
}

constexpr std::uint8_t kFastTempo = 255;  // 2353 samples a beat
constexpr std::int64_t kFastBeat = 2353;

TEST(SongRender, PassesAreTheSequencersOwnSamples) {
    // Notes that cut each other, ring through empty beats and over the loop,
    // on all three voices and at several pitches.
    SongRecord song = EmptySong(kFastTempo);
    song.notes[0][0] = NoteSlot{1, 0};
    song.notes[3][1] = NoteSlot{8, 1};
    song.notes[3][2] = NoteSlot{13, 12};
    song.notes[40][2] = NoteSlot{5, 14};
    song.notes[94][0] = NoteSlot{2, 3};
    const InstrumentBank bank = RampBank(std::vector<std::uint32_t>(16, 3000));
    for (const int loops : {1, 2, 3}) {
        const std::vector<std::int16_t> rendered = Rendered(song, bank, loops);
        const std::uint64_t pass = PassSamples(song, loops);
        EXPECT_EQ(pass, static_cast<std::uint64_t>(loops) * 96 * kFastBeat);
        ASSERT_GE(rendered.size(), pass);
        EXPECT_EQ(std::vector<std::int16_t>(rendered.begin(), rendered.begin() + static_cast<std::ptrdiff_t>(pass)),
                  SequencerSamples(song, bank, pass))
            << loops << " loops";
    }
}

TEST(SongRender, TheLastNoteRingsOutWithoutANewBeat) {
    // A 5000-sample note at its own speed starts on beat 95, so 2353 samples
    // sound in the pass and 2647 after it. Beat 0 holds a note that would cut
    // it if the song went on.
    SongRecord song = EmptySong(kFastTempo);
    song.notes[95][1] = NoteSlot{1, 0};
    song.notes[0][0] = NoteSlot{1, 2};
    const InstrumentBank bank = RampBank({5000, 0, 100});
    const std::vector<std::int16_t> rendered = Rendered(song, bank, 1);
    const std::uint64_t pass = PassSamples(song, 1);
    ASSERT_EQ(rendered.size(), pass + (5000 - kFastBeat));
    for (std::size_t i = 0; i < 5000 - kFastBeat; ++i) {
        ASSERT_EQ(rendered[pass + i], static_cast<std::int16_t>(kFastBeat + 1 + static_cast<std::int64_t>(i)))
            << "ring-out sample " << i;
    }
}

TEST(SongRender, TheRingOutLastsUntilTheLongestVoiceStops) {
    // Three notes start on beat 95 at pitch 1: 3000, 4000 and 2500 samples.
    SongRecord song = EmptySong(kFastTempo);
    song.notes[95] = BeatNotes{NoteSlot{1, 0}, NoteSlot{1, 1}, NoteSlot{1, 2}};
    const InstrumentBank bank = RampBank({3000, 4000, 2500});
    const std::vector<std::int16_t> rendered = Rendered(song, bank, 2);
    const std::uint64_t pass = PassSamples(song, 2);
    ASSERT_EQ(rendered.size(), pass + (4000 - kFastBeat));
    // Past 3000 only the second voice sounds: slot 1's sample 3500 is 1000 + 1 + 3500.
    EXPECT_EQ(rendered[pass + (3500 - kFastBeat)], 4501);
    EXPECT_NE(rendered.back(), 0);
}

TEST(SongRender, NoRingOutWhenNothingSoundsAtTheEnd) {
    SongRecord song = EmptySong(kFastTempo);
    song.notes[10][0] = NoteSlot{1, 0};
    song.notes[95][1] = NoteSlot{0, 200};  // a note that names no bank slot: silent
    const InstrumentBank bank = RampBank({100});
    EXPECT_EQ(Rendered(song, bank, 1).size(), PassSamples(song, 1));

    const SongRecord empty = EmptySong(0);  // the slowest tempo: 600010 samples a beat
    const std::vector<std::int16_t> silence = Rendered(empty, bank, 1);
    EXPECT_EQ(silence.size(), 96u * 600010u);
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](std::int16_t sample) { return sample == 0; }));
}

TEST(SongRender, StopsWhenTheSinkRefuses) {
    const SongRecord song = EmptySong(kFastTempo);
    const InstrumentBank bank = RampBank({});
    int blocks = 0;
    EXPECT_FALSE(RenderSong(song, bank, 1, [&](std::span<const std::int16_t>) { return ++blocks < 2; }));
    EXPECT_EQ(blocks, 2);
}

}  // namespace
}  // namespace melvo::services
