// Telling a format by content first and extension second, and arrangements
// read with the songs beside them.
#include "community/format_reader.hpp"
#include "services/failure_text.hpp"

#include <gtest/gtest.h>

#include <map>

#include "community/place_score.hpp"
#include "community/smp_arrangement.hpp"

namespace melvo::community {
namespace {

// Bytes copies each character of the text as one byte, so a string literal stands in for a file's
// contents.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Beside answers a sibling lookup by exact name in the map and yields nullopt for any name it
// lacks, which is how a song missing beside an arrangement is produced; the map is captured by
// value so the returned function outlives the argument.
LoadSibling Beside(const std::map<std::string, std::string>& files) {
    return [files](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
        const auto found = files.find(name);
        if (found == files.end()) {
            return std::nullopt;
        }
        return Bytes(found->second);
    };
}

// kSmpSong is the Super Mario Paint song text and kMpcSong the Mario Paint Composer text that the
// arrangement cases find beside them as one.txt and two]MarioPaint.txt.
const std::string kSmpSong = "TEMPO: 300.000000, EXT: 0, TIME: 4/4, SOUNDSET: \r\n1:0,MARIO B2,VOL: 96\r\n";
const std::string kMpcSong = "4/4*ap++++++q:bp++++++q:\"%500";

TEST(FormatTable, TellsTheFormatByContentFirstAndExtensionSecond) {
    // With one.txt and two]MarioPaint.txt beside, lists naming "one" and "two" resolve, while a
    // list naming "three" does not.
    const auto beside = Beside({{"one.txt", kSmpSong}, {"two]MarioPaint.txt", kMpcSong}});
    // These byte counts with no telling extension are expected to be recognised as DS songs from
    // content alone; type1 also carries 1 in its first byte.
    std::vector<std::uint8_t> ds(61955, 0);
    std::vector<std::uint8_t> type1(74340, 0);
    type1[0] = 1;
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        // Passed as the third InputFile field; only the last case sets it, and there DetectFormat
        // finds no reader even for a .txt name.
        bool isArgument;
        std::string format;  // empty: none
    };
    // Content decides first; broken content falls back to its extension's reader, matched without
    // regard to case as broken.TXT shows; a list naming a song not beside it ("three") falls back
    // to the song reader; an unknown extension gets none.
    const Case cases[] = {
        {"song.dat", Bytes(kSmpSong), false, "Super Mario Paint song"},
        {"x]MarioPaint.txt", Bytes(kMpcSong), false, "Mario Paint Composer song"},
        {"song.bin", ds, false, "Mario Paint Composer DS song"},
        {"song", type1, false, "Mario Paint Composer DS song"},
        {"list.txt", Bytes("one\r\ntwo\r\n"), false, "Super Mario Paint arrangement"},
        {"list", Bytes("two*\n"), false, "Super Mario Paint arrangement"},
        // Broken content of a known extension goes to that extension's reader.
        {"broken.TXT", Bytes("hello"), false, "Super Mario Paint song"},
        {"odd.mpc", std::vector<std::uint8_t>(61962, 18), false, "Mario Paint Composer DS song"},
        {"list.txt", Bytes("three\n"), false, "Super Mario Paint song"},
        {"notes.doc", Bytes("hello"), false, ""},
        {"hello.txt", Bytes("hello.txt"), true, ""},
    };
    for (const Case& c : cases) {
        const FormatReader* reader = DetectFormat({c.name, c.bytes, c.isArgument}, beside);
        // A null reader compares as the empty string so the "no format" cases share the loop, and
        // c.name tags any failure.
        EXPECT_EQ(reader == nullptr ? "" : std::string(reader->name), c.format) << c.name;
    }
}

TEST(SmpArrangement, ReadsEachSongBesideItInOrder) {
    const auto beside = Beside({{"one.txt", kSmpSong}, {"two]MarioPaint.txt", kMpcSong}});
    // The blank line is skipped and " two* " still finds two]MarioPaint.txt, so three scores come
    // back: one, two, one.
    const InputFile list{"list.txt", Bytes("one\r\n\r\n two* \r\none\r\n"), false};
    // std::span(&list, 1) passes the single InputFile as a one-element span.
    const ReadResult read = ReadSmpArrangement(std::span(&list, 1), beside);
    ASSERT_TRUE(std::holds_alternative<std::vector<Score>>(read));
    const auto& scores = std::get<std::vector<Score>>(read);
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].title, "one");
    EXPECT_EQ(scores[1].title, "two");
    // The second score's 500 columns a minute comes from kMpcSong, the sibling it was read from.
    EXPECT_EQ(scores[1].columnsPerMinute, 500.0);
    // Each score carries the arrangement's format, not the format of the song file it came from.
    EXPECT_EQ(scores[0].format, "Super Mario Paint arrangement");

    PlaceOptions split;
    split.split = true;
    // With split set, PlaceScores gives one placed song per score, so three songs for three list
    // lines.
    const Placement placement = PlaceScores(scores, split);
    ASSERT_EQ(placement.songs.size(), 3u);
    EXPECT_EQ(placement.songs[1].song.notes[1][0], (NoteSlot{1, 1}));
    // The second song's tempo byte is the one NearestTempoByte picks for its 500 columns a minute.
    EXPECT_EQ(placement.songs[1].tempo.byte, NearestTempoByte(500.0).byte);
    EXPECT_EQ(placement.songs[2].song.notes[0][0], (NoteSlot{1, 0}));
}

TEST(SmpArrangement, TellsWhichLineNamesAMissingOrBrokenSong) {
    const auto beside = Beside({{"one.txt", kSmpSong}, {"bad.txt", "TEMPO: 1.0, EXT: 0, TIME: 4/4\n1:0,MARIO Q4\n"}});
    struct Case {
        std::string text;
        std::string where;
        std::string reason;
    };
    const Case cases[] = {
        {"one\nmissing\n", "line 2", "no song missing.txt beside the arrangement"},
        {"one\n\nbad\n", "line 3: bad.txt: line 2", "\"MARIO Q4\" is not a note such as MARIO C4"},
        {"\n\n", "line 1", "the arrangement names no song"},
        {"one\n1:0,MARIO C4\n", "line 1", "an arrangement lists song names, one a line"},
    };
    for (const Case& c : cases) {
        const InputFile list{"list.txt", Bytes(c.text), false};
        const ReadResult read = ReadSmpArrangement(std::span(&list, 1), beside);
        // get_if gives null for a successful read, and the ASSERT then ends the loop on that case.
        const auto* error = std::get_if<ReadFailure>(&read);
        ASSERT_NE(error, nullptr) << c.text;
        EXPECT_EQ(services::WhereText(*error), c.where);
        EXPECT_EQ(error->reason, c.reason);
    }
}

}  // namespace
}  // namespace melvo::community
