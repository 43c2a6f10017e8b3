// Block rendering against the sample-by-sample reference: the same samples
// and the same player state after every buffer, whatever the buffer sizes,
// whether the notes' runs are prepared whole, in part or not at all.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "player/sequencer.hpp"

namespace melvo {
namespace {

std::vector<std::int16_t> Noise(std::size_t length, std::mt19937& random) {
    std::uniform_int_distribution<int> value(-32768, 32767);
    std::vector<std::int16_t> samples(length);
    for (std::int16_t& sample : samples) {
        sample = static_cast<std::int16_t>(value(random));
    }
    return samples;
}

void SetSlot(InstrumentBank& bank, std::size_t slot, std::vector<std::int16_t> samples) {
    bank.slots[slot].count = static_cast<std::uint32_t>(samples.size());
    bank.slots[slot].data = std::move(samples);
}

void SetNote(SongRecord& song, int beat, int slot, std::uint8_t pitch, std::uint8_t instrument) {
    song.notes[static_cast<std::size_t>(beat)][static_cast<std::size_t>(slot)] = NoteSlot{pitch, instrument};
}

// Slots of all kinds of length: 0, 1, a few samples, about a beat at the
// fast tempo, and longer than a beat at the slowest; one claims more
// samples than it holds.
InstrumentBank StressBank() {
    std::mt19937 random(7);
    InstrumentBank bank;
    const std::array<std::size_t, 16> lengths = {0,    1,     2,     3,    64,   65,   1000, 2353,
                                                 2354, 10000, 40000, 4096, 5000, 7777, 300,  700000};
    for (std::size_t slot = 0; slot < lengths.size(); ++slot) {
        SetSlot(bank, slot, Noise(lengths[slot], random));
    }
    bank.slots[12].count = 9000;  // holds 4096: only those may be read
    return bank;
}

// Every beat three random notes, some empty, some outside the bank or the
// pitch table, some on empty or one-sample slots.
SongRecord RandomSong(std::uint8_t tempo, unsigned seed, int emptyPercent) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> pitch(0, 15);
    std::uniform_int_distribution<int> instrument(0, 14);
    std::uniform_int_distribution<int> anyByte(0, 255);
    SongRecord song = EmptySong(tempo);
    for (int beat = 0; beat < kBeatsPerSong; ++beat) {
        for (int slot = 0; slot < kSlotsPerBeat; ++slot) {
            const int roll = percent(random);
            if (roll < emptyPercent) {
                continue;
            }
            if (roll < emptyPercent + 5) {
                SetNote(song, beat, slot, static_cast<std::uint8_t>(anyByte(random)),
                        static_cast<std::uint8_t>(anyByte(random)));
            } else {
                SetNote(song, beat, slot, static_cast<std::uint8_t>(pitch(random)),
                        static_cast<std::uint8_t>(instrument(random)));
            }
        }
    }
    return song;
}

// Long notes with empty beats after them, so that voices ring across beats.
SongRecord SparseLongNotes(std::uint8_t tempo) {
    SongRecord song = EmptySong(tempo);
    SetNote(song, 0, 0, 1, 15 - 1);          // instrument 14: slot 15, the longest
    SetNote(song, 0, 2, 0, 9);               // slot 9 at the lowest pitch
    SetNote(song, 5, 1, 15, 10);             // slot 10 at the highest pitch
    SetNote(song, 5, 2, 200, 3);             // pitch outside the table: silent, still stops voices
    SetNote(song, 40, 0, 6, 12);             // instrument 12 below its split: slot 12
    SetNote(song, 41, 1, 7, 12);             // and above it: slot 13
    SetNote(song, 60, 2, kEmptyPitch, 222);  // maps to the empty marker: an empty slot
    SetNote(song, 61, 0, 3, 40);             // instrument 40: slot 41, outside the bank
    SetNote(song, 93, 1, 1, 15 - 1);         // rings on over the end of the song
    return song;
}

void ExpectSameState(const Player& actual, const Player& expected, const std::string& where) {
    ASSERT_EQ(actual.sampleCount(), expected.sampleCount()) << where;
    ASSERT_EQ(actual.beat(), expected.beat()) << where;
    ASSERT_EQ(actual.redrawPending(), expected.redrawPending()) << where;
    ASSERT_EQ(actual.samplesLeftInBeat(), expected.samplesLeftInBeat()) << where;
    for (std::size_t v = 0; v < kVoiceCount; ++v) {
        const Voice& a = actual.voices()[v];
        const Voice& e = expected.voices()[v];
        const std::string voice = where + " voice " + std::to_string(v);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(a.position), std::bit_cast<std::uint64_t>(e.position)) << voice;
        ASSERT_EQ(a.active, e.active) << voice;
        ASSERT_EQ(a.pitch, e.pitch) << voice;
        ASSERT_EQ(a.sample, e.sample) << voice;
        ASSERT_EQ(a.elapsed, e.elapsed) << voice;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(a.step), std::bit_cast<std::uint64_t>(e.step)) << voice;
        ASSERT_EQ(a.samples, e.samples) << voice;
    }
}

// Renders `total` samples in random buffer sizes up to `largest`, now and
// then one NextSample in between, and checks each buffer against the
// reference.
void RenderAndCompare(Player& player, Player& reference, std::int64_t total, std::size_t largest, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> size(1, largest);
    std::vector<std::int16_t> buffer;
    std::int64_t done = 0;
    for (int call = 0; done < total; ++call) {
        const auto length =
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size(random)), total - done));
        buffer.assign(length, 0x5555);
        player.RenderSamples(buffer);
        for (std::size_t i = 0; i < length; ++i) {
            ASSERT_EQ(buffer[i], reference.NextSample()) << "call " << call << ", sample " << done + std::int64_t(i);
        }
        done += static_cast<std::int64_t>(length);
        ExpectSameState(player, reference, "after call " + std::to_string(call));
        if (call % 7 == 3) {
            ASSERT_EQ(player.NextSample(), reference.NextSample()) << "single sample after call " << call;
            ++done;
        }
    }
}

struct StressCase {
    const char* name;
    SongRecord song;
    std::int64_t startSample;  // where the clock starts
    std::int64_t samples;      // how many to render
    std::size_t largestBuffer;
};

std::vector<StressCase> StressCases() {
    const std::int64_t fastSong = std::int64_t{kBeatsPerSong} * SamplesPerBeat(255);
    const std::int64_t slowBeat = SamplesPerBeat(0);
    return {
        {"tempo 255, three notes nearly every beat, over the song's end", RandomSong(255, 1, 10), 0, fastSong + 50000,
         100000},
        {"tempo 255, small buffers", RandomSong(255, 2, 30), 0, 60000, 300},
        {"tempo 200, mostly empty beats", RandomSong(200, 3, 85), 0, 2 * fastSong, 100000},
        {"tempo 255, long notes ringing through empty beats", SparseLongNotes(255), 0, fastSong + 30000, 100000},
        {"tempo 0, notes longer than a beat, over the song's end", SparseLongNotes(0), 93 * slowBeat, 4 * slowBeat,
         100000},
        {"tempo 0, busy", RandomSong(0, 4, 20), 0, slowBeat + 5000, 100000},
        {"past 2^31 samples", RandomSong(150, 5, 10), (std::int64_t{1} << 31) - 70000, 150000, 40000},
    };
}

TEST(RenderSamples, GivesTheReferenceSamplesAndStateForEveryBufferSize) {
    const InstrumentBank bank = StressBank();
    // Whole runs; small limits that cut them short; none at all.
    for (const std::size_t memoryLimit : {kDefaultRunMemoryLimit, std::size_t{20000}, std::size_t{0}}) {
        unsigned seed = 100;
        for (const StressCase& test : StressCases()) {
            SCOPED_TRACE(std::string(test.name) + ", run memory limit " + std::to_string(memoryLimit));
            Player player(test.song.tempo, test.song, bank, test.startSample);
            player.PrepareRuns(memoryLimit);
            Player reference(test.song.tempo, test.song, bank, test.startSample);
            RenderAndCompare(player, reference, test.samples, test.largestBuffer, ++seed);
        }
    }
}

TEST(RenderSamples, AnEmptyBufferChangesNothing) {
    const InstrumentBank bank = StressBank();
    const SongRecord song = RandomSong(255, 9, 0);
    Player player(song.tempo, song, bank);
    player.PrepareRuns();
    Player reference(song.tempo, song, bank);
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(SamplesPerBeat(255)));
    player.RenderSamples(buffer);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        reference.NextSample();
    }
    ASSERT_TRUE(player.redrawPending());
    player.RenderSamples({});
    ExpectSameState(player, reference, "after an empty buffer");
}

TEST(NoteRuns, StayWithinTheirMemoryLimitAndCoverEveryPlayedPair) {
    const InstrumentBank bank = StressBank();
    const SongRecord song = RandomSong(255, 1, 10);
    const NoteRuns whole = NoteRuns::Build(song, bank, SamplesPerBeat(255), kDefaultRunMemoryLimit);
    EXPECT_TRUE(whole.complete());
    for (const std::size_t limit : {std::size_t{0}, std::size_t{7}, std::size_t{5000}, std::size_t{100000}}) {
        const NoteRuns cut = NoteRuns::Build(song, bank, SamplesPerBeat(255), limit);
        EXPECT_FALSE(cut.complete()) << limit;
        EXPECT_LE(cut.memoryBytes(), limit + 11 * 1024) << limit;
    }
    // Each played pair that can sound has a run; silent ones have none.
    for (const auto& beat : song.notes) {
        for (const NoteSlot& note : beat) {
            const std::uint8_t slot = MapInstrumentSlot(note.instrument, note.pitch);
            const bool sounds =
                IsOccupiedNote(note, slot) && slot < 16 && note.pitch < 16 && PlayableCount(bank.slots[slot]) > 0;
            EXPECT_EQ(whole.Find(slot, note.pitch).prepared > 0, sounds)
                << int(note.pitch) << "/" << int(note.instrument);
        }
    }
}

}  // namespace
}  // namespace melvo
