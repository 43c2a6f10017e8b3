// The demo songs played through the player's sequencer with the default
// bank, sample by sample, as the audio callback would.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <variant>

#include "player/sequencer.hpp"
#include "player/song_file.hpp"
#include "tests/default-bank/sound_analysis.hpp"
#include "tests/examples/demo_songs.hpp"

namespace melvo {
namespace {

const InstrumentBank& DefaultBank() {
    // The bank is loaded once, on first use; on failure every call records a failure and returns
    // one empty bank, so each test that needs it fails.
    static const BankLoadResult loaded =
        TryLoadInstrumentBank(std::string(MELVO_BIN_DIR) + "/instruments/", "default.mvi");
    if (!std::holds_alternative<InstrumentBank>(loaded)) {
        static const InstrumentBank none{};
        ADD_FAILURE() << "the default bank does not load";
        return none;
    }
    return std::get<InstrumentBank>(loaded);
}

SongRecord DemoSong(const std::string& name) {
    const SongLoadResult loaded = TryLoadSongFile(test::DemoSongPath(name, ".mvs"));
    EXPECT_TRUE(std::holds_alternative<SongRecord>(loaded)) << name;
    // A missing or unreadable song records a failure and gives an empty song at tempo 0, so the
    // test goes on without throwing.
    return std::holds_alternative<SongRecord>(loaded) ? std::get<SongRecord>(loaded) : EmptySong(0);
}

// The song's first `beats` beats; one pass through the song by default.
std::vector<std::int16_t> Render(const SongRecord& song, const InstrumentBank& bank,
                                 std::size_t beats = kBeatsPerSong) {
    // The player is stepped one sample at a time, as the audio callback would step it; the length
    // is beats × SamplesPerBeat(tempo).
    Player player(song.tempo, song, bank);
    std::vector<std::int16_t> out(beats * static_cast<std::size_t>(SamplesPerBeat(song.tempo)));
    for (std::int16_t& sample : out) {
        sample = player.NextSample();
    }
    return out;
}

// The bank with every slot but `keep` silenced, lengths unchanged.
InstrumentBank OnlySlot(const InstrumentBank& bank, std::size_t keep) {
    InstrumentBank only = bank;
    for (std::size_t slot = 0; slot < only.slots.size(); ++slot) {
        if (slot != keep) {
            // Zeros of the same length keep every note's timing, while only `keep` makes sound.
            only.slots[slot].data = std::vector<std::int16_t>(only.slots[slot].data.size(), 0);
        }
    }
    return only;
}

class DemoSongPlayback : public ::testing::TestWithParam<std::string> {};

TEST_P(DemoSongPlayback, EveryNoteOfEveryBankSlotItUsesSounds) {
    const SongRecord song = DemoSong(GetParam());
    const auto beatLength = static_cast<std::size_t>(SamplesPerBeat(song.tempo));
    std::set<std::size_t> slotsUsed;
    for (const BeatNotes& beat : song.notes) {
        for (const NoteSlot& note : beat) {
            if (!note.IsEmptyPair()) {
                // The bank slot depends on both instrument and pitch, so slots are collected from
                // the pair.
                slotsUsed.insert(MapInstrumentSlot(note.instrument, note.pitch));
            }
        }
    }
    ASSERT_GE(slotsUsed.size(), 3u);
    for (const std::size_t slot : slotsUsed) {
        // Heard alone, the slot must sound in every beat that starts one of its notes.
        const std::vector<std::int16_t> alone = Render(song, OnlySlot(DefaultBank(), slot));
        for (std::size_t beat = 0; beat < song.notes.size(); ++beat) {
            const bool startsThisSlot = std::any_of(song.notes[beat].begin(), song.notes[beat].end(), [&](auto note) {
                return !note.IsEmptyPair() && MapInstrumentSlot(note.instrument, note.pitch) == slot;
            });
            if (startsThisSlot) {
                // The beat's window starts beat × beatLength samples into the solo render; a peak
                // above 1000 counts as sounding.
                const test::Samples beatSamples(alone.data() + beat * beatLength, beatLength);
                EXPECT_GT(test::PeakLevel(beatSamples), 1000) << "slot " << slot << " at beat " << beat;
            }
        }
    }
    const std::vector<std::int16_t> all = Render(song, DefaultBank());
    // The full mix must reach above 5000 somewhere in the song.
    EXPECT_GT(test::PeakLevel(all), 5000);
}

INSTANTIATE_TEST_SUITE_P(Examples, DemoSongPlayback, ::testing::ValuesIn(test::kDemoSongs), [](const auto& caseInfo) {
    std::string name = caseInfo.param;
    // gtest test names may hold only letters, digits and underscores, so "ode-to-joy" becomes
    // "ode_to_joy".
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

struct StaffNote {
    std::uint8_t pitch;
    const char* name;
    double hz;
};

// gtest prints a case by its note name.
void PrintTo(const StaffNote& note, std::ostream* out) { *out << note.name; }

class DefaultBankOnTheStaff : public ::testing::TestWithParam<StaffNote> {};

// With the bank's sounds recorded at B3, the player's pitch table makes the
// staff read as written: pitch 2 is middle C.
TEST_P(DefaultBankOnTheStaff, APianoNoteSoundsAtTheNoteWritten) {
    // Tempo 0 gives the long beat that the comment names, leaving enough samples for the pitch
    // measurement.
    SongRecord song = EmptySong(0);  // one long beat
    song.notes[0][0] = NoteSlot{GetParam().pitch, 0};
    const std::vector<std::int16_t> played = Render(song, DefaultBank(), 1);
    const double hz = test::LowestPartialHz(played, kOutputRate, 2000, 8192);
    // 1 % either way: for C4, 261.63 Hz ± 2.62 Hz.
    EXPECT_NEAR(hz, GetParam().hz, 0.01 * GetParam().hz);
}

// Equal-tempered frequencies with A4 at 440 Hz, so pitch 2 is C4 and pitch 13 is G5.
INSTANTIATE_TEST_SUITE_P(Pitches, DefaultBankOnTheStaff,
                         ::testing::Values(StaffNote{1, "B3", 246.94}, StaffNote{2, "C4", 261.63},
                                           StaffNote{6, "G4", 392.00}, StaffNote{8, "B4", 493.88},
                                           StaffNote{13, "G5", 783.99}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace melvo
