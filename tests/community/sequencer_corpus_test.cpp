// The real MarioSequencer songs beside the source tree, read on the score
// level: every note the files hold, the two score links note for note.
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

#include "community/marioseq_json.hpp"
#include "community/score_link.hpp"
#include "tests/community/community_test_support.hpp"

namespace melvo::community {
namespace {

using test::ColumnText;
using test::Expect;
using test::kCommunityCorpus;
using Notes = std::vector<std::string>;

std::string ReadText(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as stored, with no line-end translation, so the readers see line
    // ends as the files hold them.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int NoteCount(const Score& score) {
    int count = 0;
    for (const ScoreColumn& column : score.columns) {
        count += static_cast<int>(column.notes.size());
    }
    return count;
}

// Counts the columns whose tempoMark is set.
int TempoMarks(const Score& score) {
    int count = 0;
    for (const ScoreColumn& column : score.columns) {
        count += column.tempoMark ? 1 : 0;
    }
    return count;
}

struct JsonSong {
    const char* file;
    std::size_t columns;  // "end"
    double tempo;
    int notes;       // in the columns played
    int tempoMarks;  // real changes after the opening tempo
};

class RealJsonSong : public ::testing::TestWithParam<JsonSong> {};

TEST_P(RealJsonSong, ReadsEveryPlayedNote) {
    MELVO_REQUIRE_CORPUS();
    const JsonSong& expected = GetParam();
    const std::string text = ReadText(kCommunityCorpus / "marioseq-json" / expected.file);
    // The format sniff is checked first, so a file the sniff would not take fails here and not
    // inside the reader.
    ASSERT_TRUE(LooksLikeMarioSequencerJson(text));
    const Score score = Expect(ReadMarioSequencerJson(text));
    // The score holds exactly the file's "end" columns, so notes in columns past it do not count.
    EXPECT_EQ(score.columns.size(), expected.columns);
    EXPECT_EQ(score.columnsPerMinute, expected.tempo);
    EXPECT_EQ(NoteCount(score), expected.notes);
    EXPECT_EQ(TempoMarks(score), expected.tempoMarks);
}

INSTANTIATE_TEST_SUITE_P(Corpus, RealJsonSong,
                         ::testing::Values(JsonSong{"y0_1up.json", 80, 287, 157, 0},
                                           JsonSong{"y0_beak.json", 96, 178, 129, 0},
                                           JsonSong{"y0_bobbycarrot_ingame1.json", 191, 249, 295, 0},
                                           JsonSong{"y0_frog.json", 96, 370, 163, 0},
                                           JsonSong{"y0_smb3world1map.json", 96, 430, 259, 0},
                                           JsonSong{"mh_nikoniko_suite.json", 7216, 700, 10500, 1}),
                         [](const auto& param) {
                             // Test names are the file names up to the first '.', such as y0_1up.
                             std::string name = param.param.file;
                             name.resize(name.find('.'));
                             return name;
                         });

TEST(RealJsonSong, MikuMikuSequencerVariantIsRefused) {
    MELVO_REQUIRE_CORPUS();
    const std::string text = ReadText(kCommunityCorpus / "marioseq-json" / "miku_nikoniko_suite.json");
    // The variant passes the JSON sniff, but the reader refuses it at byte 0.
    ASSERT_TRUE(LooksLikeMarioSequencerJson(text));
    EXPECT_EQ(test::FailureText(ReadMarioSequencerJson(text)),
              "byte 0: a MikuMikuSequencer song, whose notes stand for other instruments and keys");
}

TEST(RealScoreLink, KerbysOpeningHoldsTheNotesOfItsString) {
    MELVO_REQUIRE_CORPUS();
    const std::string text = ReadText(kCommunityCorpus / "msq-url" / "y0_kerby_op.query.txt");
    ASSERT_TRUE(LooksLikeScoreLink(text));
    const Score score = Expect(ReadScoreLink(text));
    // SCORE=00AC 005C 223CCF 000 114C5F …: scale digit s is staff step 13 − s,
    // tone digit t instrument t − 1.
    ASSERT_EQ(score.columns.size(), 96U);
    // Traced through the comment's digits: column 0 is 0, 0 and AC, so its one note has scale 10
    // and tone 12, which is step 3 and instrument 11. Column 2's 22, 3C and CF give 11/1, 10/11
    // and 1/14, and column 3 is three empty slots.
    EXPECT_EQ(ColumnText(score.columns[0]), (Notes{"3/11"}));
    EXPECT_EQ(ColumnText(score.columns[1]), (Notes{"8/11"}));
    EXPECT_EQ(ColumnText(score.columns[2]), (Notes{"11/1", "10/11", "1/14"}));
    EXPECT_EQ(ColumnText(score.columns[3]), (Notes{}));
    EXPECT_EQ(ColumnText(score.columns[4]), (Notes{"12/0", "9/11", "8/14"}));
    EXPECT_EQ(ColumnText(score.columns[95]), (Notes{}));
    EXPECT_EQ(NoteCount(score), 199);
    EXPECT_EQ(score.columnsPerMinute, 629.0);
    // No extras means the link's END, LOOP and TIME44 add none, and the 96 columns are the full
    // default length.
    EXPECT_TRUE(score.extras.empty());
}

TEST(RealScoreLink, AuntSpoonEndsAfterEightyColumnsAndPlaysOnce) {
    MELVO_REQUIRE_CORPUS();
    const std::string text = ReadText(kCommunityCorpus / "msq-url" / "y0_aunt_spoon.query.txt");
    ASSERT_TRUE(LooksLikeScoreLink(text));
    const Score score = Expect(ReadScoreLink(text));
    // SCORE=14ADD2 01D24 034D2 …
    ASSERT_EQ(score.columns.size(), 80U);
    // 14ADD2 splits into 14, AD and D2, which are steps 12, 3 and 0 on instruments 3, 12 and 1.
    EXPECT_EQ(ColumnText(score.columns[0]), (Notes{"12/3", "3/12", "0/1"}));
    EXPECT_EQ(ColumnText(score.columns[1]), (Notes{"12/12", "11/3"}));
    EXPECT_EQ(ColumnText(score.columns[2]), (Notes{"10/3", "0/1"}));
    EXPECT_EQ(score.columnsPerMinute, 314.0);
    EXPECT_EQ(score.extras, (Notes{"an end mark after column 80", "playing once without a loop"}));
}

}  // namespace
}  // namespace melvo::community
