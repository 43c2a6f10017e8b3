// melvotool on the real ZSNES 1.51 state: its empty slots (FF FF) rip as
// the song file's empty FF DF, and an inject writes the tempo's increment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/song_record.hpp"
#include "player/song_file.hpp"
#include "tests/states/state_fixtures.hpp"
#include "tests/support/fixtures.hpp"
#include "tests/support/skips.hpp"
#include "tests/tool/tool_transcript.hpp"

namespace melvo {
namespace {

namespace fs = std::filesystem;
using test::ByteVector;

// Each test works on a copy, s.zst, in its own temporary directory, so an inject leaves the corpus
// file as it was; original_ keeps the bytes read before any run.
class MelvotoolOnTheRealZsnesState : public ::testing::Test {
protected:
    void SetUp() override {
        MELVO_REQUIRE_CORPUS();
        const fs::path real = test::CorpusStates() / "zsnes151.zst";
        ASSERT_TRUE(fs::is_regular_file(real)) << real << " is not in the corpus";
        original_ = test::ReadFile(real);
        test::WriteFile(dir_ / "s.zst", original_);
    }

    test::TempDir dir_;
    ByteVector original_;
};

// Ripping with -c reads the copy and writes out.mvs; every slot of this real state rips as empty,
// and its tempo rips as 80.
TEST_F(MelvotoolOnTheRealZsnesState, RipsAnEmptySongAtTempo80) {
    const auto result = test::RunToolIn(dir_.path(), {"-c", "s.zst", "out.mvs", "T", "A", "B"}, "");
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
    const SongLoadResult song = TryLoadSongFile((dir_ / "out.mvs").string());
    ASSERT_TRUE(std::holds_alternative<SongRecord>(song));
    EXPECT_EQ(std::get<SongRecord>(song).notes, EmptySong(0).notes);
    EXPECT_EQ(std::get<SongRecord>(song).tempo, 80);
}

TEST_F(MelvotoolOnTheRealZsnesState, InjectsNotesTempoAndIncrementOnly) {
    SongRecord song = EmptySong(0x2A);
    song.notes[10][1] = NoteSlot{6, 4};
    test::WriteFile(dir_ / "song.mvs", test::SongFileBytes(song));
    const auto result = test::RunToolIn(dir_.path(), {}, "2\nsong.mvs\ns.zst\nx\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.standardOutput.find("Injecting...\nComplete.\n"), std::string::npos);

    const ByteVector after = test::ReadFile(dir_ / "s.zst");
    ASSERT_EQ(after.size(), original_.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Here the work RAM begins at 0xC13, so its notes at 0x9E4 start at 5623 and fill 576
        // bytes, the tempo byte lands at 6203 and the four-byte increment at 6205; 6204, the
        // tempo's high byte, must stay as it was, like every other byte.
        const bool injected = (i >= 5623 && i < 6199) || i == 6203 || (i >= 6205 && i < 6209);
        if (!injected) {
            ASSERT_EQ(after[i], original_[i]) << i;
        }
    }
    // (0x2A + 14) * 0x323819 is 56 * 0x323819, the increment that goes with tempo 0x2A.
    EXPECT_EQ(ReadU32le(after, 6205), (0x2Au + 14u) * 0x323819u);
    EXPECT_EQ(after[6203], 0x2A);

    // Ripping the injected copy closes the round trip: the notes and tempo must read back as
    // written.
    test::RunToolIn(dir_.path(), {"-c", "s.zst", "back.mvs", "T", "A", "B"}, "");
    const SongLoadResult back = TryLoadSongFile((dir_ / "back.mvs").string());
    ASSERT_TRUE(std::holds_alternative<SongRecord>(back));
    EXPECT_EQ(std::get<SongRecord>(back).notes, song.notes);
    EXPECT_EQ(std::get<SongRecord>(back).tempo, 0x2A);
}

}  // namespace
}  // namespace melvo
