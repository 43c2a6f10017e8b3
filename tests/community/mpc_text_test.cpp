// Mario Paint Composer songs: 384 columns of up to six note fields, the
// program's extra instruments, the x17 stop row, volume letters, 3/4, and
// the byte of each broken song.
#include "community/mpc_text.hpp"
#include "services/failure_text.hpp"

#include <gtest/gtest.h>

#include "community/place_score.hpp"

namespace melvo::community {
namespace {

// A whole song as the program writes it: `columns` first, then empty ones
// up to 384.
std::string Song(const std::vector<std::string>& columns, const std::string& head = "4/4*",
                 const std::string& tail = "\"%358") {
    // Each given column adds its text and the ':' that ends it, then one bare ':' stands for each
    // missing column. So Song({}) is "4/4*", 384 colons and the tail, and the 384 - size
    // subtraction needs at most 384 columns.
    std::string text = head;
    for (const std::string& column : columns) {
        text += column + ":";
    }
    text += std::string(384 - columns.size(), ':');
    return text + tail;
}

// A refused text fails the current test without stopping it, printing where and why. It then
// returns an empty Score, so the caller's size assertions fail next instead of std::get throwing.
Score Parse(const std::string& text) {
    auto parsed = ParseMpcText(text, "Song");
    if (const auto* error = std::get_if<ReadFailure>(&parsed)) {
        ADD_FAILURE() << services::WhereText(*error) << ": " << error->reason;
        return {};
    }
    return std::get<Score>(parsed);
}

// The first letter of a note picks the instrument, and the second counts staff steps down from
// 'p', as the checks on columns 0 and 1 show: 'p' is 0, 'k' 5, 'd' 12 and 'a' 15. The last letter
// is the volume: 'a' is 0, 'i' 50 and 'q' 100.
TEST(MpcText, ReadsNotesStepsAccidentalsInstrumentsAndVolumes) {
    const Score score = Parse(Song({
        "ap+op+ad++++q",           // B3 and G5 on Mario and Heart
        "ak#+bj;+cc+da+ei+fh+a",   // six fields: sharp, flat, two above the staff; volume a
        "++++++q",                 // an empty column written out
        "pk+ql+rm+sn+k17+l17#+i",  // the four extra instruments and two stops
    }));
    EXPECT_EQ(score.format, "Mario Paint Composer song");
    EXPECT_EQ(score.columnsPerMinute, 358.0);
    EXPECT_EQ(score.columnsPerBar, 4);
    // Song pads to 384 columns, so this count does not depend on the four columns given.
    ASSERT_EQ(score.columns.size(), 384u);

    const auto& first = score.columns[0].notes;
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].staffStep, 0);
    EXPECT_EQ(first[1].staffStep, 0);
    EXPECT_EQ(first[1].instrument, 14);
    EXPECT_EQ(first[2].staffStep, 12);
    EXPECT_EQ(first[2].volume, 100);

    const auto& six = score.columns[1].notes;
    ASSERT_EQ(six.size(), 6u);
    EXPECT_EQ(six[0].accidental, Accidental::Sharp);
    EXPECT_EQ(six[0].staffStep, 5);
    EXPECT_EQ(six[1].accidental, Accidental::Flat);
    EXPECT_EQ(six[1].instrument, 1);
    EXPECT_EQ(six[3].staffStep, 15);  // a: C6
    EXPECT_EQ(six[0].volume, 0);

    EXPECT_TRUE(score.columns[2].notes.empty());

    const auto& extra = score.columns[3].notes;
    ASSERT_EQ(extra.size(), 6u);
    // A first letter past 'o' is an extra instrument: instrument -1, with its name kept in
    // sourceName.
    EXPECT_EQ(extra[0].instrument, -1);
    EXPECT_EQ(extra[0].sourceName, "coin");
    EXPECT_EQ(extra[3].sourceName, "boo");
    // 'k17' and 'l17#' are stop marks, read as mute. They keep their instrument letter, so 'k'
    // gives 10, and a sharp after them is still read.
    EXPECT_TRUE(extra[4].mute);
    EXPECT_EQ(extra[4].instrument, 10);
    EXPECT_TRUE(extra[5].mute);
    EXPECT_EQ(extra[5].accidental, Accidental::Sharp);
    EXPECT_EQ(extra[5].volume, 50);

    // Column 0 keeps all 3 notes. Column 1 loses its two notes above the staff and one beyond
    // three in a beat; its 3 kept notes include the sharp and the flat, played natural. Column 3
    // loses four extra instruments and two mutes. The 3 lost volumes fit column 1's kept notes at
    // volume 'a', since column 0 is at 'q'.
    const Placement placement = PlaceScores({score}, {});
    EXPECT_EQ(placement.placed, 3 + 3);
    EXPECT_EQ(placement.Dropped(PlaceDrop::BeyondThree), 1);
    EXPECT_EQ(placement.Dropped(PlaceDrop::OffStaff), 2);
    EXPECT_EQ(placement.Dropped(PlaceDrop::OtherInstrument), 4);
    EXPECT_EQ(placement.Dropped(PlaceDrop::Mute), 2);
    EXPECT_EQ(placement.naturalised, 2);
    EXPECT_EQ(placement.volumes, 3);
    // NoteSlot pairs pitch then instrument; slot 2 of beat 1 holds the third note kept from column
    // 1.
    EXPECT_EQ(placement.songs[0].song.notes[1][2], (NoteSlot{8, 4}));
}

TEST(MpcText, ReadsTheFormsEachWriterLeaves) {
    // 3/4, no quote before '%', a line end after the tempo, a short song.
    const Score three = Parse("3/4*ap++++++q:::bp++++++q:%1200\r\n");
    EXPECT_EQ(three.columnsPerBar, 3);
    // A 3/4 song gets three columns a bar and is also listed in extras, the list the placement
    // summary prints as lost.
    EXPECT_EQ(three.extras, std::vector<std::string>{"time signature 3/4"});
    EXPECT_EQ(three.columnsPerMinute, 1200.0);
    // A short song is not padded: only its four written columns exist.
    ASSERT_EQ(three.columns.size(), 4u);
    EXPECT_EQ(three.columns[3].notes.at(0).instrument, 1);

    PlaceOptions split;
    split.split = true;
    // In Song({}) the ':' of column n sits at byte 4 + n. Replacing that one byte with a note and
    // its ':' fills column 300 and keeps 384 columns.
    const Score late = Parse(Song({}, "4/4*", "\"%200").replace(4 + 300, 1, "ai++++++q:"));
    const Placement placement = PlaceScores({late}, split);
    // Stretches start at 0, 96, 192 and 288, so column 300 is beat 300 - 288 = 12 of the last one.
    // There 'ai' is step 'p' - 'i' = 7, which is pitch 8 on instrument 0.
    ASSERT_EQ(placement.songs.size(), 4u);  // column 300 is in the fourth stretch
    EXPECT_EQ(placement.songs[3].song.notes[300 - 288][0], (NoteSlot{8, 0}));
}

TEST(MpcText, TellsWhichByteIsBrokenAndWhy) {
    struct Case {
        std::string text;
        std::string where;
        std::string reason;
    };
    // Bytes count from 0 at the start of the text. In "4/4*ab+++++q:%100" the fields start at byte
    // 4, so the 'q' that stands where the sixth '+' belongs is byte 11. A bad note is reported at
    // its own first byte, as "tb" at 7, and a text that ends too early is reported at its end, as
    // at byte 8 for "4/4*::::".
    const Case cases[] = {
        {"", "byte 0", "expected the time signature and '*', as in 4/4*"},
        {"2/4*:%100", "byte 0", "the time signature is 4/4 or 3/4, not \"2/4\""},
        {"4/4*::::", "byte 8", "the song ends without '%' and its tempo"},
        {"4/4*::\"%fast", "byte 8", "the tempo after '%' is a whole number above 0"},
        {"4/4*::\"%0", "byte 8", "the tempo after '%' is a whole number above 0"},
        {"4/4*ab++++++q:ab\"%100", "byte 14", "a column does not end with ':'"},
        {"4/4*ab+++++q:%100", "byte 11", "a column holds six note fields, each ended by '+', then a volume"},
        {"4/4*ab+++++++q:%100", "byte 12", "the volume is one letter from a to q"},
        {"4/4*ab++++++r:%100", "byte 12", "the volume is one letter from a to q"},
        {"4/4*ab+tb+++++q:%100", "byte 7", "\"tb\" is not a note such as ak or bh#"},
        {"4/4*aq++++++q:%100", "byte 4", "\"aq\" is not a note such as ak or bh#"},
        {"4/4*a2++++++q:%100", "byte 4", "\"a2\" is not a note such as ak or bh#"},
        {"4/4*ab!++++++q:%100", "byte 4", "\"ab!\" is not a note such as ak or bh#"},
    };
    // Each case must be refused, and its text is streamed with every check so that a failing case
    // names itself.
    for (const Case& c : cases) {
        const auto parsed = ParseMpcText(c.text, "Song");
        const auto* error = std::get_if<ReadFailure>(&parsed);
        ASSERT_NE(error, nullptr) << c.text;
        EXPECT_EQ(services::WhereText(*error), c.where) << c.text;
        EXPECT_EQ(error->reason, c.reason) << c.text;
    }
}

TEST(MpcText, NamesTheSongAfterItsFile) {
    // The name drops the folder, split by '/' or '\\', and the "]MarioPaint.txt" ending. With
    // nothing before that ending, only ".txt" goes.
    EXPECT_EQ(MpcSongName("/songs/Green Hill]MarioPaint.txt"), "Green Hill");
    EXPECT_EQ(MpcSongName("c:\\prefs\\tune.txt"), "tune");
    EXPECT_EQ(MpcSongName("]MarioPaint.txt"), "]MarioPaint");
}

}  // namespace
}  // namespace melvo::community
