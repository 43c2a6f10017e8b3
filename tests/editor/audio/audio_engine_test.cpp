// The engine driven by sample count, against the sequencer itself: playback
// from any beat, looping or not, previews, stop, edits during playback and
// a full command queue.
#include "editor/audio/audio_engine.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/editor/audio/allocation_counter.hpp"
#include "tests/editor/audio/engine_fixtures.hpp"

namespace melvo::editor::test {
namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    InstrumentBank bank_ = NoiseBank();
    std::unique_ptr<AudioEngine> engine_ = std::make_unique<AudioEngine>(bank_);
};

struct PlayCase {
    int fromBeat;
    std::uint8_t tempo;
    std::size_t bufferSize;
};

class PlayFromBeatTest : public AudioEngineTest, public ::testing::WithParamInterface<PlayCase> {};

// Through the end of the pass and four beats into the next, buffer by
// buffer: the samples are the sequencer's, and the beat published after
// each buffer is the beat of its last sample.
TEST_P(PlayFromBeatTest, SamplesAndBeatAreTheSequencers) {
    const PlayCase& c = GetParam();
    const SongRecord song = RandomSong(c.tempo, 5);
    const auto samplesPerBeat = static_cast<std::size_t>(SamplesPerBeat(c.tempo));
    const std::size_t count = (static_cast<std::size_t>(kBeatsPerSong - c.fromBeat) + 4) * samplesPerBeat;
    const std::vector<std::int16_t> expected = SequencerFromBeat(song, bank_, c.fromBeat, count);

    ASSERT_TRUE(engine_->Play(song, c.fromBeat, true));
    std::vector<std::int16_t> got(count);
    for (std::size_t done = 0; done < count; done += c.bufferSize) {
        const std::size_t length = std::min(c.bufferSize, count - done);
        engine_->Render(std::span<std::int16_t>(got).subspan(done, length));
        const std::size_t lastSample = static_cast<std::size_t>(c.fromBeat) * samplesPerBeat + done + length - 1;
        ASSERT_EQ(engine_->PlayingBeat(), static_cast<int>((lastSample / samplesPerBeat) % kBeatsPerSong))
            << "after sample " << done + length;
    }
    EXPECT_EQ(FirstDifference(got, expected), count);
}

INSTANTIATE_TEST_SUITE_P(Beats, PlayFromBeatTest,
                         ::testing::Values(PlayCase{0, 150, 512}, PlayCase{1, 150, 512}, PlayCase{47, 150, 441},
                                           PlayCase{95, 150, 512}, PlayCase{30, 255, 4096}, PlayCase{60, 1, 512},
                                           PlayCase{12, 150, 1}));

class WithoutLoopTest : public AudioEngineTest, public ::testing::WithParamInterface<int> {};

// As melvo render ends a song: through beat 95, then the voices ring out,
// then silence, and no beat is playing any more.
TEST_P(WithoutLoopTest, TheLastNotesRingOutAfterBeat95AndPlaybackStops) {
    const int fromBeat = GetParam();
    SongRecord song = RandomSong(150, 8);
    SetNote(song, 95, 0, 1, 14);  // slot 15: rings far past the beat
    const auto samplesPerBeat = static_cast<std::size_t>(SamplesPerBeat(150));
    const std::size_t played = static_cast<std::size_t>(kBeatsPerSong - fromBeat) * samplesPerBeat;

    Player reference(song.tempo, song, bank_, fromBeat * static_cast<std::int64_t>(samplesPerBeat));
    std::vector<std::int16_t> expected(played);
    reference.RenderSamples(expected);
    while (reference.AnyVoiceSounding()) {
        expected.push_back(reference.RingOutSample());
    }
    ASSERT_GT(expected.size() - played, samplesPerBeat);
    expected.resize(expected.size() + 5000, 0);

    ASSERT_TRUE(engine_->Play(song, fromBeat, false));
    EXPECT_EQ(FirstDifference(RenderEngine(*engine_, expected.size(), 512), expected), expected.size());
    EXPECT_EQ(engine_->PlayingBeat(), -1);
}

INSTANTIATE_TEST_SUITE_P(Beats, WithoutLoopTest, ::testing::Values(0, 90, 95));

struct LoopSwitchCase {
    bool loopAtStart;
    bool loopAfterSwitch;
};

class LoopSwitchTest : public AudioEngineTest, public ::testing::WithParamInterface<LoopSwitchCase> {};

// Looping switched at beat 92 decides what follows beat 95: the next pass,
// as a looping play gives it, or the last notes ringing out, as a play
// without looping ends.
TEST_P(LoopSwitchTest, DecidesWhatFollowsBeat95OfThePassPlaying) {
    const LoopSwitchCase& c = GetParam();
    SongRecord song = RandomSong(150, 12);
    SetNote(song, 95, 0, 1, 14);
    const auto samplesPerBeat = static_cast<std::size_t>(SamplesPerBeat(150));
    const std::size_t before = 2 * samplesPerBeat;
    const std::size_t count = 10 * samplesPerBeat;

    AudioEngine reference(bank_);
    ASSERT_TRUE(reference.Play(song, 90, c.loopAfterSwitch));
    const std::vector<std::int16_t> expected = RenderEngine(reference, count, 512);

    ASSERT_TRUE(engine_->Play(song, 90, c.loopAtStart));
    std::vector<std::int16_t> got = RenderEngine(*engine_, before, 512);
    ASSERT_TRUE(engine_->SetLoop(c.loopAfterSwitch));
    const std::vector<std::int16_t> after = RenderEngine(*engine_, count - before, 512);
    got.insert(got.end(), after.begin(), after.end());
    EXPECT_EQ(FirstDifference(got, expected), count);
    EXPECT_EQ(engine_->PlayingBeat(), c.loopAfterSwitch ? 3 : -1);
}

INSTANTIATE_TEST_SUITE_P(Switches, LoopSwitchTest,
                         ::testing::Values(LoopSwitchCase{false, true}, LoopSwitchCase{true, false}));

TEST_F(AudioEngineTest, StopSilencesTheNextBufferAndAPlayAfterItStartsAfresh) {
    const SongRecord song = RandomSong(150, 9);
    ASSERT_TRUE(engine_->Play(song, 0, true));
    RenderEngine(*engine_, 10000, 512);
    ASSERT_TRUE(engine_->Stop());
    EXPECT_EQ(RenderEngine(*engine_, 2048, 512), std::vector<std::int16_t>(2048, 0));
    EXPECT_EQ(engine_->PlayingBeat(), -1);

    ASSERT_TRUE(engine_->Play(song, 3, true));
    EXPECT_EQ(RenderEngine(*engine_, 20000, 512), SequencerFromBeat(song, bank_, 3, 20000));
}

TEST_F(AudioEngineTest, BeatsOutOfRangeAreBroughtIntoIt) {
    const SongRecord song = RandomSong(150, 10);
    ASSERT_TRUE(engine_->Play(song, 200, true));
    EXPECT_EQ(RenderEngine(*engine_, 8000, 512), SequencerFromBeat(song, bank_, 95, 8000));
    ASSERT_TRUE(engine_->Play(song, -4, true));
    EXPECT_EQ(RenderEngine(*engine_, 8000, 512), SequencerFromBeat(song, bank_, 0, 8000));
}

// The samples of one note alone: the sequencer playing a song that holds
// only that note.
std::vector<std::int16_t> NoteAlone(const InstrumentBank& bank, std::uint8_t instrument, std::uint8_t pitch,
                                    std::size_t count) {
    SongRecord song = EmptySong(0);
    SetNote(song, 0, 0, pitch, instrument);
    return SequencerFromBeat(song, bank, 0, count);
}

struct PreviewCase {
    const char* name;
    std::uint8_t instrument;
    std::uint8_t pitch;
    bool sounds;
};

class PreviewTest : public AudioEngineTest, public ::testing::WithParamInterface<PreviewCase> {};

// Whenever the key comes, the note's first sample is the first sample of
// the next buffer, and the note is the sequencer's note.
TEST_P(PreviewTest, StartsAtTheNextBufferAsTheSequencerPlaysIt) {
    const PreviewCase& c = GetParam();
    constexpr std::size_t kBuffer = 512;
    EXPECT_EQ(RenderEngine(*engine_, 3 * kBuffer, kBuffer), std::vector<std::int16_t>(3 * kBuffer, 0));
    ASSERT_TRUE(engine_->Preview(c.instrument, c.pitch));
    engine_->Render({});  // takes the command; the note starts with the first sample
    const std::size_t count = 40000;
    const std::vector<std::int16_t> expected = NoteAlone(bank_, c.instrument, c.pitch, count);
    const std::vector<std::int16_t> got = RenderEngine(*engine_, count, kBuffer);
    EXPECT_EQ(got, expected);
    if (c.sounds) {
        EXPECT_NE(got[0], 0);
    } else {
        EXPECT_EQ(got, std::vector<std::int16_t>(count, 0));
    }
    EXPECT_EQ(engine_->PlayingBeat(), -1);
}

INSTANTIATE_TEST_SUITE_P(Notes, PreviewTest,
                         ::testing::Values(PreviewCase{"Piano", 0, 1, true}, PreviewCase{"HighPitch", 6, 13, true},
                                           PreviewCase{"SplitInstrumentLow", 12, 6, true},
                                           PreviewCase{"SplitInstrumentHigh", 12, 7, true},
                                           PreviewCase{"LastInstrument", 14, 8, true},
                                           PreviewCase{"EmptyBankSlot", 9, 5, false},
                                           PreviewCase{"PitchOutsideTheTable", 3, 16, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(AudioEngineTest, APreviewDuringPlaybackAddsToItWithoutChangingIt) {
    const SongRecord song = RandomSong(150, 12);
    constexpr std::size_t kBefore = 7 * 512;
    constexpr std::size_t kAfter = 30000;
    const std::vector<std::int16_t> playback = SequencerFromBeat(song, bank_, 20, kBefore + kAfter);
    const std::vector<std::int16_t> note = NoteAlone(bank_, 2, 4, kAfter);

    ASSERT_TRUE(engine_->Play(song, 20, true));
    std::vector<std::int16_t> got = RenderEngine(*engine_, kBefore, 512);
    ASSERT_TRUE(engine_->Preview(2, 4));
    const std::vector<std::int16_t> after = RenderEngine(*engine_, kAfter, 512);
    got.insert(got.end(), after.begin(), after.end());

    for (std::size_t i = 0; i < got.size(); ++i) {
        const int preview = i < kBefore ? 0 : note[i - kBefore];
        const int expected = std::clamp(playback[i] + preview, -32768, 32767);
        ASSERT_EQ(got[i], expected) << "sample " << i;
    }
}

TEST_F(AudioEngineTest, PreviewsRingOnAfterStopAndAFourthTakesTheOldestOnesPlace) {
    // Slot 15 is long enough to ring through everything here.
    ASSERT_TRUE(engine_->Preview(14, 1));
    ASSERT_TRUE(engine_->Stop());
    const std::vector<std::int16_t> longNote = NoteAlone(bank_, 14, 1, 3000);
    EXPECT_EQ(RenderEngine(*engine_, 1000, 500), std::vector<std::int16_t>(longNote.begin(), longNote.begin() + 1000));

    // Three more previews: the long note is the oldest and goes.
    for (std::uint8_t pitch = 1; pitch <= 3; ++pitch) {
        ASSERT_TRUE(engine_->Preview(0, pitch));
    }
    const std::vector<std::int16_t> got = RenderEngine(*engine_, 2000, 500);
    std::vector<std::vector<std::int16_t>> notes;
    for (std::uint8_t pitch = 1; pitch <= 3; ++pitch) {
        notes.push_back(NoteAlone(bank_, 0, pitch, 2000));
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        const int expected = std::clamp(notes[0][i] + notes[1][i] + notes[2][i], -32768, 32767);
        ASSERT_EQ(got[i], expected) << "sample " << i;
    }
}

// An edit while playing: the engine sounds like a sequencer whose song
// record is changed in place at the buffer where the edit arrives.
struct EditCase {
    const char* name;
    int editBeat;        // the beat that the edit changes
    std::size_t sentAt;  // samples rendered before the edit is sent
};

class EditDuringPlaybackTest : public AudioEngineTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditDuringPlaybackTest, IsHeardFromTheNextBeatThatReachesIt) {
    const EditCase& c = GetParam();
    constexpr std::size_t kBuffer = 512;
    constexpr int kFromBeat = 10;
    const SongRecord before = RandomSong(150, 21);
    SongRecord edited = before;
    SetNote(edited, c.editBeat, 0, 13, 6);
    SetNote(edited, c.editBeat, 1, 2, 14);
    const auto samplesPerBeat = static_cast<std::size_t>(SamplesPerBeat(150));
    const std::size_t count = 110 * samplesPerBeat;  // into the next pass

    // What the edit should sound like.
    SongRecord changing = before;
    Player reference(150, changing, bank_, kFromBeat * static_cast<std::int64_t>(samplesPerBeat));
    std::vector<std::int16_t> expected(count);
    reference.RenderSamples(std::span<std::int16_t>(expected).first(c.sentAt));
    changing = edited;
    reference.RenderSamples(std::span<std::int16_t>(expected).subspan(c.sentAt));

    ASSERT_TRUE(engine_->Play(before, kFromBeat, true));
    std::vector<std::int16_t> got = RenderEngine(*engine_, c.sentAt, kBuffer);
    ASSERT_TRUE(engine_->ReplaceSong(edited));
    const std::vector<std::int16_t> after = RenderEngine(*engine_, count - c.sentAt, kBuffer);
    got.insert(got.end(), after.begin(), after.end());
    EXPECT_EQ(FirstDifference(got, expected), count);

    // It changes nothing before the first start of the edited beat after the
    // edit arrived, and that start is where it is heard.
    const std::size_t arrivedInBeat = kFromBeat + c.sentAt / samplesPerBeat;
    const std::size_t firstStart =
        static_cast<std::size_t>(c.editBeat) > arrivedInBeat ||
                (c.sentAt % samplesPerBeat == 0 && c.editBeat == static_cast<int>(arrivedInBeat))
            ? static_cast<std::size_t>(c.editBeat)
            : static_cast<std::size_t>(c.editBeat) + kBeatsPerSong;
    const std::size_t heardAt = (firstStart - kFromBeat) * samplesPerBeat;
    const std::vector<std::int16_t> unedited = SequencerFromBeat(before, bank_, kFromBeat, count);
    EXPECT_EQ(FirstDifference(got, unedited), heardAt);
}

INSTANTIATE_TEST_SUITE_P(Edits, EditDuringPlaybackTest,
                         ::testing::Values(EditCase{"LaterBeat", 14, 3 * 512}, EditCase{"NextBeat", 11, 1200},
                                           EditCase{"SoundingBeatWaitsForTheNextPass", 10, 2000},
                                           EditCase{"EarlierBeatWaitsForTheNextPass", 4, 9000}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A new tempo waits for a beat at which a fresh sequencer sounds the same
// as the running one: one that starts notes, or one where nothing rings.
// From there on, the samples are those of the sequencer at the new tempo.
struct TempoCase {
    const char* name;
    int notesAt;     // a beat with notes after the long note, or -1
    int switchBeat;  // where the new tempo takes over
};

class TempoChangeTest : public AudioEngineTest, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(TempoChangeTest, TakesOverWithoutCuttingAVoice) {
    const TempoCase& c = GetParam();
    SongRecord song = EmptySong(150);
    SetNote(song, 30, 0, 1, 14);  // slot 15: 30000 samples, into beat 37
    if (c.notesAt >= 0) {
        SetNote(song, c.notesAt, 0, 5, 0);
    }
    SongRecord faster = song;
    faster.tempo = 200;
    const auto slowBeat = static_cast<std::size_t>(SamplesPerBeat(150));
    const auto fastBeat = static_cast<std::size_t>(SamplesPerBeat(200));
    const std::size_t oldTempoPart = static_cast<std::size_t>(c.switchBeat - 30) * slowBeat;
    const std::size_t newTempoPart = 6 * fastBeat;

    ASSERT_TRUE(engine_->Play(song, 30, true));
    const std::size_t sentAt = slowBeat + 100;  // inside beat 31, the note ringing
    std::vector<std::int16_t> got = RenderEngine(*engine_, sentAt, 512);
    ASSERT_TRUE(engine_->ReplaceSong(faster));
    const std::vector<std::int16_t> after = RenderEngine(*engine_, oldTempoPart + newTempoPart - sentAt, 512);
    got.insert(got.end(), after.begin(), after.end());

    std::vector<std::int16_t> expected = SequencerFromBeat(song, bank_, 30, oldTempoPart);
    const std::vector<std::int16_t> newTempo = SequencerFromBeat(faster, bank_, c.switchBeat, newTempoPart);
    expected.insert(expected.end(), newTempo.begin(), newTempo.end());
    EXPECT_EQ(FirstDifference(got, expected), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Beats, TempoChangeTest,
                         ::testing::Values(TempoCase{"AtTheNextNotes", 34, 34},
                                           TempoCase{"WhenTheLastVoiceHasEnded", -1, 38}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(AudioEngineTest, AFullQueueRefusesCommandsUntilTheAudioThreadTakesThem) {
    const SongRecord song = RandomSong(150, 30);
    for (std::size_t i = 0; i + 1 < kAudioCommandCapacity; ++i) {
        ASSERT_TRUE(engine_->Preview(0, 1)) << "command " << i;
    }
    ASSERT_TRUE(engine_->Play(song, 7, true));
    EXPECT_FALSE(engine_->Play(song, 0, true));
    EXPECT_FALSE(engine_->Stop());
    EXPECT_FALSE(engine_->Preview(0, 1));
    EXPECT_FALSE(engine_->ReplaceSong(song));

    // All are taken at the next buffer, in order: the play that got in
    // plays, and there is room again.
    std::vector<std::int16_t> buffer(512);
    engine_->Render(buffer);
    EXPECT_EQ(engine_->PlayingBeat(), 7);
    for (std::size_t i = 0; i < kAudioCommandCapacity; ++i) {
        ASSERT_TRUE(engine_->Stop());
    }
    EXPECT_FALSE(engine_->Stop());
}

// The audio thread must never wait on the memory allocator: every command,
// its song included, is taken and played with what the engine holds.
TEST_F(AudioEngineTest, RenderNeitherAllocatesNorFrees) {
    const SongRecord song = RandomSong(150, 40);
    SongRecord edited = RandomSong(90, 41);
    std::vector<std::int16_t> buffer(512);
    ASSERT_TRUE(engine_->Play(song, 0, true));
    ASSERT_TRUE(engine_->Preview(14, 1));
    ASSERT_TRUE(engine_->Preview(3, 9));

    const CountAllocations counter;
    for (int i = 0; i < 2000; ++i) {
        if (i % 50 == 0) {
            // Commands sent between buffers, as from the UI thread; only
            // the buffers' allocations matter, and sending makes none.
            ASSERT_TRUE(engine_->ReplaceSong(i % 100 == 0 ? edited : song));
            ASSERT_TRUE(engine_->Preview(static_cast<std::uint8_t>(i % 15), 5));
        }
        if (i == 1500) {
            ASSERT_TRUE(engine_->Play(song, 94, false));  // ends, rings out and stops
        }
        if (i == 1990) {
            ASSERT_TRUE(engine_->Stop());
        }
        engine_->Render(buffer);
    }
    EXPECT_EQ(counter.allocations(), 0U);
    EXPECT_EQ(counter.releases(), 0U);
}

}  // namespace
}  // namespace melvo::editor::test
