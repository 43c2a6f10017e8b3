// Real modules from public sources (../shared/corpus beside the source tree,
// when it is there): the editor opens each as exactly the song that modmelvo
// writes with its default options, or refuses it as modmelvo does.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/files/open_file.hpp"
#include "modconv/converter_entry.hpp"
#include "player/song_file.hpp"
#include "tests/support/skips.hpp"
#include "tests/support/test_support.hpp"

namespace melvo::editor {
namespace {

namespace fs = std::filesystem;

TEST(Corpus, ModulesOpenAsModmelvoConvertsThem) {
    MELVO_REQUIRE_CORPUS();
    const fs::path corpus = test::CorpusFolder("mod");
    test::TempDir dir;
    int opened = 0;
    int refused = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() != ".mod") {
            continue;
        }
        const std::string path = entry.path().string();
        const std::string out = (dir / (entry.path().filename().string() + ".mvs")).string();
        const int status = RunConverter({path, out}, [](std::string_view) {});
        const auto editor = OpenAnyFile(path);
        if (status != kConverterSucceeded) {
            ASSERT_TRUE(std::holds_alternative<OpenFailure>(editor)) << path;
            EXPECT_NE(std::get<OpenFailure>(editor).message.find("Couldn't load amigamod"), std::string::npos);
            ++refused;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<OpenedFile>(editor)) << std::get<OpenFailure>(editor).message;
        const SongLoadResult written = TryLoadSongFile(out);
        ASSERT_TRUE(std::holds_alternative<SongRecord>(written)) << out;
        EXPECT_EQ(std::get<OpenedFile>(editor).song, std::get<SongRecord>(written)) << path;
        ++opened;
    }
    EXPECT_GT(opened, 0);
    std::printf("%d modules opened as modmelvo converts them, %d refused by both\n", opened, refused);
}

}  // namespace
}  // namespace melvo::editor
