// Every real song of the community formats that the shared corpus holds
// imports through melvo with status 0 and a summary, except the files known
// to be another program's variant, which are refused with a reason. The
// corpus lies outside the project (beside it on the developers' machine), so
// these tests skip when it is absent, whatever MELVO_NO_SKIP says: no script
// can install it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "player/song_file.hpp"
#include "tests/support/skips.hpp"
#include "tests/support/test_support.hpp"

namespace melvo {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = test::CorpusFolder("community");

struct Folder {
    std::string name;
    std::set<std::string> refused;  // with the start of the reason each gives
    std::string refusal;
};

// One row a folder of real files; the refused files are named with why.
const Folder kFolders[] = {
    {"mpc-txt", {}, ""},
    // 61962 bytes with first byte 18: the program's own size and type rule cannot read it.
    {"mpcds-mpc", {"dg_kingweasisles.mpc"}, "byte 0: type 18 with 61962 bytes is none of the three"},
};

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(CommunityCorpus, EveryRealSongImportsOrIsRefusedWithItsReason) {
    MELVO_REQUIRE_CORPUS();
    test::TempDir dir;
    for (const Folder& folder : kFolders) {
        const auto files = FilesIn(kCorpus / folder.name);
        EXPECT_FALSE(files.empty()) << folder.name;
        for (const fs::path& file : files) {
            const fs::path out = dir / (file.filename().string() + ".mvs");
            const auto result =
                test::RunProcess({std::string(MELVO_BIN_DIR) + "/melvo", "import", file.string(), out.string()});
            if (folder.refused.contains(file.filename().string())) {
                EXPECT_EQ(result.exitStatus, 1) << file;
                EXPECT_NE(result.standardError.find(folder.refusal), std::string::npos) << result.standardError;
                EXPECT_FALSE(fs::exists(out)) << file;
                continue;
            }
            EXPECT_EQ(result.exitStatus, 0) << file << ": " << result.standardError;
            EXPECT_EQ(result.standardOutput.rfind("read a ", 0), 0u) << file;
            EXPECT_NE(result.standardOutput.find("\nplaced "), std::string::npos) << file;
            EXPECT_TRUE(std::holds_alternative<SongRecord>(ParseSongFile(test::ReadFile(out)))) << file;
        }
    }
}

// Two real files checked note for note against what they hold.
TEST(CommunityCorpus, RealSongsGiveTheirKnownCounts) {
    MELVO_REQUIRE_CORPUS();
    struct Case {
        std::string file;
        std::string placed;
        std::string dropped;
    };
    const Case cases[] = {
        // 8 columns, 22 notes: two beyond three, five above G5, one sharp.
        {"mpc-txt/j5_changethislater.txt", "placed 15 notes (tempo byte 111 for 358 columns a minute)\n",
         "dropped 0 before the start, 0 after beat 95, 2 beyond three in a beat, 5 off the staff, 0 sharps or flats, "
         "0 on instruments Mario Paint lacks, 0 mute notes\n"},
        // 98 columns, 159 notes, rows stored one pixel low by an older editor.
        {"mpcds-mpc/dg_mario_theme.mpc", "placed 159 notes (tempo byte 105 for 337.50 columns a minute)\n",
         "dropped 0 before the start, 0 after beat 95, 0 beyond three in a beat, 0 off the staff, 0 sharps or flats, "
         "0 on instruments Mario Paint lacks, 0 mute notes\n"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const auto result = test::RunProcess(
            {std::string(MELVO_BIN_DIR) + "/melvo", "import", (kCorpus / c.file).string(), (dir / "out.mvs").string()});
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_NE(result.standardOutput.find(c.placed), std::string::npos) << result.standardOutput;
        EXPECT_NE(result.standardOutput.find(c.dropped), std::string::npos) << result.standardOutput;
    }
}

}  // namespace
}  // namespace melvo
