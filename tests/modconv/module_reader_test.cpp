// The module reader: kinds, periods, header fields and which bytes it reads.
#include "modconv/module_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "modconv/module_loader.hpp"
#include "tests/modconv/module_fixture.hpp"

namespace melvo {
namespace {

using test::ByteVector;
using test::ModuleBuilder;

// Builds a temporary MemoryByteSource over the bytes, so ReadModule must be done with the source
// by the time it returns; the result is returned by value.
ModuleReadResult Read(const ByteVector& bytes) { return ReadModule(MemoryByteSource(bytes)); }

std::string Lines(const ModuleReadResult& result, std::string_view path = "song.mod") {
    // The false turns off terminal masking, so control bytes in the song name reach the text
    // unchanged, as the terminal test further down shows.
    return ModuleReadLines(result, path, false);
}

// Copies exactly magic.size() characters, so the text must be at least that long; every case below
// passes four.
ModuleMagic MagicOf(std::string_view text) {
    ModuleMagic magic{};
    std::copy_n(text.begin(), magic.size(), magic.begin());
    return magic;
}

struct MagicCase {
    const char* name;
    std::string magic;
    // The value ClassifyMagic must return; every magic outside the three known kinds expects 69 in
    // the table below.
    int code;
    int channels;  // 0: refused
};

// Makes gtest print the case name in failure messages instead of dumping the struct's bytes.
void PrintTo(const MagicCase& testCase, std::ostream* out) { *out << testCase.name; }

class ModuleKinds : public ::testing::TestWithParam<MagicCase> {};

TEST_P(ModuleKinds, AreClassifiedExactlyAndOnlyFourAndEightChannelsLoad) {
    const MagicCase& kind = GetParam();
    EXPECT_EQ(ClassifyMagic(MagicOf(kind.magic)), kind.code);

    // Refused kinds have channels 0, so they are built as four-channel files; the builder still
    // needs a real channel count to lay out the pattern.
    const auto result = Read(ModuleBuilder(kind.magic, std::max(kind.channels, 4)).Name("Tune").Build());
    if (kind.channels == 0) {
        EXPECT_EQ(result.error, ModuleReadError::UnknownMagic);
        // The song name is printed before the magic is checked, so a refused file still shows its
        // name ahead of the two refusal lines.
        EXPECT_EQ(Lines(result), "Song name: Tune\nUnknown module magic! Aborting...\nError: Invalid module file!\n");
        return;
    }
    // Only accepted kinds get this far; here the row width of pattern 0 must follow the magic (4
    // for M.K., 8 for 8CHN).
    ASSERT_EQ(result.error, ModuleReadError::None);
    EXPECT_EQ(result.channels, kind.channels);
    ASSERT_EQ(result.module.patterns.size(), 1u);
    EXPECT_EQ(result.module.patterns[0].channels, kind.channels);
    EXPECT_EQ(Lines(result),
              "Song name: Tune\nDetected a " + std::to_string(kind.channels) + " channel amigamod.\nPatterns : 1\n");
}

// 28CH classifies as code 2 but still loads as a refusal, which is why classification and loading
// are checked separately in each case.
INSTANTIATE_TEST_SUITE_P(
    Magic, ModuleKinds,
    ::testing::Values(MagicCase{"FourChannels", "M.K.", 0, 4}, MagicCase{"EightChannels", "8CHN", 1, 8},
                      MagicCase{"TwentyEightChannelsKnownButRefused", "28CH", 2, 0},
                      MagicCase{"LowerCase", "m.k.", 69, 0}, MagicCase{"OneByteOff", "M.K!", 69, 0},
                      MagicCase{"SixChannels", "6CHN", 69, 0}, MagicCase{"OtherTracker", "FLT4", 69, 0},
                      MagicCase{"ZeroBytes", std::string(4, '\0'), 69, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PeriodToNote, OnlyExactFinetuneZeroPeriodsOfOctavesOneToThreeAreNotes) {
    // Worked pairs: 428 is note 0 (C-2), 214 is one octave up at 12, 856 one octave down at -12,
    // and 113 is the top B-3 at 23; 857 sits one step off 856 and is not a note.
    const std::pair<int, std::int32_t> cases[] = {
        {214, 12},       {453, -1},      {113, 23},    {856, -12},
        {428, 0},        {857, kNoNote}, {0, kNoNote}, {907, kNoNote},  // B-0 and below are off the table
        {107, kNoNote},                                                 // C-4
        {4095, kNoNote},
    };
    for (const auto& [period, note] : cases) {
        EXPECT_EQ(PeriodToNote(period), note) << period;
    }
    // Every note name of the three octaves, C to B: note 0 is C-2.
    const char* semitones[] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    for (int octave = 1; octave <= 3; ++octave) {
        for (int semitone = 0; semitone < 12; ++semitone) {
            const std::string note = std::string(semitones[semitone]) + static_cast<char>('0' + octave);
            // The expected index counts semitones from C-2: B-1 gives 12 * -1 + 11 = -1 and C-3
            // gives 12.
            EXPECT_EQ(PeriodToNote(test::PeriodOf(note)), 12 * (octave - 2) + semitone) << note;
        }
    }
}

TEST(ModuleReader, DecodesEveryFieldOfACell) {
    const auto result = Read(ModuleBuilder()
                                 .Cell(0, 0, 0, 214, 31, 0xC, 0x40)
                                 .Cell(0, 0, 1, 0, 16, 0xF, 0xFF)  // no note, high sample nibble only
                                 .Cell(0, 63, 3, 1712, 1)          // a period off the table
                                 .Build());
    ASSERT_EQ(result.error, ModuleReadError::None);
    const PatternCopy& pattern = result.module.patterns[0];
    EXPECT_EQ(pattern.rows, 64);
    // 64 rows times 4 channels, stored row by row.
    EXPECT_EQ(pattern.cells.size(), 256u);
    // Period 214 becomes note 12; sample 31 spans both nibbles, and the effect and its parameter
    // are copied as stored.
    EXPECT_EQ(pattern.At(0, 0), (NoteCell{12, 31, 0xC, 0x40}));
    EXPECT_EQ(pattern.At(0, 1), (NoteCell{kNoNote, 16, 0xF, 0xFF}));
    // The sample survives even though the off-table period yields kNoNote.
    EXPECT_EQ(pattern.At(63, 3), (NoteCell{kNoNote, 1, 0, 0}));
    // A cell the builder never touched decodes to no note with all other fields zero.
    EXPECT_EQ(pattern.At(0, 2), (NoteCell{kNoNote, 0, 0, 0}));
}

TEST(ModuleReader, PatternCountCoversAllOrderEntriesButOnlyPlayedPositionsAreCopied) {
    // Order entry 5 lies past the song length of 2, yet its value 9 still sets the pattern count,
    // while only two patterns are stored.
    const auto result = Read(ModuleBuilder().SongLength(2).Order({0, 1}).OrderEntry(5, 9).StoredPatterns(2).Build());
    ASSERT_EQ(result.error, ModuleReadError::None);
    // Highest order entry 9, plus 1.
    EXPECT_EQ(result.module.patternCount, 10);
    EXPECT_EQ(result.module.songLength, 2);
    EXPECT_EQ(result.module.order, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(result.module.patterns.size(), 2u);
    EXPECT_EQ(Lines(result), "Song name: \nDetected a 4 channel amigamod.\nPatterns : 10\n");
}

TEST(ModuleReader, NameOfTwentyCharactersStopsAtTheField) {
    const auto result = Read(ModuleBuilder().Name("ABCDEFGHIJKLMNOPQRST").Build());
    ASSERT_EQ(result.error, ModuleReadError::None);
    EXPECT_EQ(ModuleNameText(result.module), "ABCDEFGHIJKLMNOPQRST");
    // 11 bytes of prefix, 20 of name and the newline make the 32 characters compared.
    EXPECT_EQ(Lines(result).substr(0, 32), "Song name: ABCDEFGHIJKLMNOPQRST\n");
}

TEST(ModuleReader, NameWithControlBytesIsMaskedOnlyForATerminal) {
    const auto result = Read(ModuleBuilder().Name("a\x1b[2Jb").Build());
    // With masking on, the control byte becomes '?' and the printable rest stays.
    EXPECT_EQ(ModuleReadLines(result, "x", true).substr(0, 18), "Song name: a?[2Jb\n");
    EXPECT_EQ(ModuleReadLines(result, "x", false).substr(0, 18), "Song name: a\x1b[2Jb\n");
}

TEST(ModuleReader, SongLengthZeroLoadsWithoutPatternCopies) {
    // Entry 0 still names pattern 3, so the count is 4 even though no position is played.
    const auto result = Read(ModuleBuilder().SongLength(0).OrderEntry(0, 3).Build());
    ASSERT_EQ(result.error, ModuleReadError::None);
    EXPECT_EQ(result.module.songLength, 0);
    EXPECT_TRUE(result.module.order.empty());
    EXPECT_TRUE(result.module.patterns.empty());
    EXPECT_EQ(result.module.patternCount, 4);
}

TEST(ModuleReader, EachPositionGetsItsOwnCopyOfItsPattern) {
    const auto result =
        Read(ModuleBuilder().SongLength(3).Order({0, 1, 0}).Note(0, 0, 0, "C-2", 1).Note(1, 0, 0, "D-2", 2).Build());
    ASSERT_EQ(result.error, ModuleReadError::None);
    const auto& patterns = result.module.patterns;
    ASSERT_EQ(patterns.size(), 3u);
    EXPECT_EQ(result.module.order, (std::vector<std::int32_t>{0, 1, 0}));
    // Positions 0 and 2 both name pattern 0 and must hold equal but separate copies.
    EXPECT_EQ(patterns[0], patterns[2]);
    EXPECT_EQ(patterns[0].At(0, 0).note, 0);
    EXPECT_EQ(patterns[1].At(0, 0).note, 2);
}

TEST(ModuleReader, EightChannelRowsHoldEightCellsChannelZeroFirst) {
    const auto result =
        Read(ModuleBuilder("8CHN", 8).Note(0, 5, 7, "B-1", 7).Note(0, 6, 0, "G-3", 8).Note(0, 63, 7, "E-2", 9).Build());
    ASSERT_EQ(result.error, ModuleReadError::None);
    const PatternCopy& pattern = result.module.patterns[0];
    EXPECT_EQ(pattern.channels, 8);
    ASSERT_EQ(pattern.cells.size(), 64u * 8u);
    // Cells are indexed row * channels + channel, so row 5 channel 7 is cell 47; B-1 is note -1.
    EXPECT_EQ(pattern.cells[5 * 8 + 7], (NoteCell{-1, 7, 0, 0}));
    // Row 6 channel 0 is cell 48; G-3 is note 19, and E-2 at cell 511 is note 4.
    EXPECT_EQ(pattern.cells[6 * 8], (NoteCell{19, 8, 0, 0}));
    EXPECT_EQ(pattern.cells[63 * 8 + 7], (NoteCell{4, 9, 0, 0}));
}

TEST(ModuleReader, SongLengthAbove128PlaysTheWholeOrderListAndNoMore) {
    ModuleBuilder builder;
    builder.SongLength(200);
    for (std::size_t position = 0; position < 128; ++position) {
        builder.OrderEntry(position, static_cast<std::uint8_t>(position % 3));
    }
    const auto result = Read(builder.Build());
    ASSERT_EQ(result.error, ModuleReadError::None);
    // The order list has 128 entries, so a stored length of 200 is cut to 128.
    EXPECT_EQ(result.module.songLength, 128);
    ASSERT_EQ(result.module.order.size(), 128u);
    ASSERT_EQ(result.module.patterns.size(), 128u);
    EXPECT_EQ(result.module.order[127], 127 % 3);
}

TEST(ModuleReader, FileShorterThanTheHeaderIsRefused) {
    ByteVector bytes = ModuleBuilder().Name("Short").Build();
    // One byte short of the 1084-byte header that the header-only read below shows is enough.
    bytes.resize(1083);
    const auto result = Read(bytes);
    EXPECT_EQ(result.error, ModuleReadError::TooShort);
    EXPECT_EQ(Lines(result, "dir/short.mod"), "File dir/short.mod is too short to be a module!\n");
    // An empty file is refused the same way.
    EXPECT_EQ(Read({}).error, ModuleReadError::TooShort);
}

TEST(ModuleReader, PatternBytesPastTheEndOfTheFileAreCellsWithoutANote) {
    ByteVector bytes =
        ModuleBuilder().SongLength(2).Order({0, 1}).Note(0, 9, 3, "A-2", 4).Note(0, 10, 0, "A-2", 4).Build();
    // Four channels of four-byte cells make 16 bytes a row, so row 10 starts at 1084 + 160 and two
    // more bytes cut that cell in half.
    bytes.resize(1084 + 10 * 16 + 2);  // cut inside the first cell of row 10
    const auto result = Read(bytes);
    ASSERT_EQ(result.error, ModuleReadError::None);
    const auto& patterns = result.module.patterns;
    ASSERT_EQ(patterns.size(), 2u);
    EXPECT_EQ(patterns[0].At(9, 3), (NoteCell{9, 4, 0, 0}));
    // Bytes 0 and 1 of the cut cell are there (sample high nibble 0, period 254), 2 and 3 are not.
    EXPECT_EQ(patterns[0].At(10, 0), (NoteCell{9, 0, 0, 0}));
    // Every cell after the cut, here the last one, is a default NoteCell.
    EXPECT_EQ(patterns[0].At(63, 3), NoteCell{});
    // Pattern 1 lies wholly past the end, so each of its cells is empty.
    EXPECT_TRUE(std::all_of(patterns[1].cells.begin(), patterns[1].cells.end(),
                            [](const NoteCell& cell) { return cell == NoteCell{}; }));

    bytes.resize(1084);  // the header alone
    const auto headerOnly = Read(bytes);
    ASSERT_EQ(headerOnly.error, ModuleReadError::None);
    // Without any pattern bytes the two played positions still get their copies.
    EXPECT_EQ(headerOnly.module.patterns.size(), 2u);
}

// Records every range the reader asks for, of a source that claims to be huge.
class RecordingSource final : public ByteSource {
public:
    explicit RecordingSource(const ByteVector& bytes) : bytes_(bytes) {}
    // Reports 2^40 bytes so the reader cannot use the true file size to limit what it asks for.
    std::uint64_t Size() const override { return std::uint64_t{1} << 40; }
    std::size_t ReadAt(std::uint64_t offset, MutableBytes out) const override {
        // Recorded before reading, so a request past the end of the bytes is still logged.
        reads_.emplace_back(offset, out.size());
        return MemoryByteSource(bytes_).ReadAt(offset, out);
    }
    const std::vector<std::pair<std::uint64_t, std::size_t>>& reads() const { return reads_; }

private:
    // A reference, so the vector must outlive the source; in the test it does.
    const ByteVector& bytes_;
    // Mutable because ReadAt is const but must log each call.
    mutable std::vector<std::pair<std::uint64_t, std::size_t>> reads_;
};

TEST(ModuleReader, ReadsOnlyTheHeaderAndThePatternsThatArePlayed) {
    // Patterns 0 and 2 and the sample data lie in the file but are never played.
    const ByteVector bytes = ModuleBuilder("8CHN", 8)
                                 .SongLength(3)
                                 .Order({3, 1, 3})
                                 .OrderEntry(7, 5)
                                 .StoredPatterns(6)
                                 .SampleData(100000)
                                 .Build();
    const RecordingSource source(bytes);
    const auto result = ReadModule(source);
    ASSERT_EQ(result.error, ModuleReadError::None);
    // 64 rows, 8 channels and 4 bytes a cell make 2048 bytes a pattern.
    constexpr std::uint64_t kPattern = 64 * 8 * 4;
    for (const auto& [offset, size] : source.reads()) {
        const bool header = offset == 0 && size == 1084;
        // Order {3, 1, 3} plays patterns 3 and 1, which start at 1084 + 6144 and 1084 + 2048; a
        // full-size read of any other range fails the test.
        const bool played = (offset == 1084 + 3 * kPattern || offset == 1084 + 1 * kPattern) && size == kPattern;
        EXPECT_TRUE(header || played) << "read of " << size << " bytes at " << offset;
    }
}

class LoadModuleFromDisk : public ::testing::Test {
protected:
    // dir_ is a fresh TempDir for each test, so the files written below never clash between tests.
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    test::TempDir dir_;
};

TEST_F(LoadModuleFromDisk, ReportsEachOutcomeWithItsStatusAndLines) {
    test::WriteFile(dir_ / "good.mod", ModuleBuilder().Name("Good").Note(0, 0, 0, "C-2", 1).Build());
    // 1000 bytes is below the 1084-byte header.
    test::WriteFile(dir_ / "short.mod", ByteVector(1000, 0));
    test::WriteFile(dir_ / "odd.mod", ModuleBuilder("OKTA").Name("Odd").Build());
    // A directory with a module's name must count as not found, not as a file that failed to read.
    std::filesystem::create_directory(dir_ / "folder.mod");

    struct Case {
        std::string name;
        ModuleLoadStatus status;
        ModuleReadError error;
        std::string lines;
        // Unlike the read lines, it carries no trailing newline.
        std::string refusal;  // the last line, for a load that failed
    };
    const Case cases[] = {
        {"good.mod", ModuleLoadStatus::Loaded, ModuleReadError::None,
         "Song name: Good\nDetected a 4 channel amigamod.\nPatterns : 1\n", ""},
        {"missing.mod", ModuleLoadStatus::NotFound, ModuleReadError::None,
         "File " + PathOf("missing.mod") + " not found!", "File " + PathOf("missing.mod") + " not found!"},
        {"folder.mod", ModuleLoadStatus::NotFound, ModuleReadError::None,
         "File " + PathOf("folder.mod") + " not found!", "File " + PathOf("folder.mod") + " not found!"},
        {"short.mod", ModuleLoadStatus::Refused, ModuleReadError::TooShort,
         "File " + PathOf("short.mod") + " is too short to be a module!\n",
         "File " + PathOf("short.mod") + " is too short to be a module!"},
        {"odd.mod", ModuleLoadStatus::Refused, ModuleReadError::UnknownMagic,
         "Song name: Odd\nUnknown module magic! Aborting...\nError: Invalid module file!\n",
         "Error: Invalid module file!"},
    };
    for (const Case& testCase : cases) {
        const ModuleLoad load = LoadModuleFile(PathOf(testCase.name));
        EXPECT_EQ(load.status, testCase.status) << testCase.name;
        EXPECT_EQ(load.read.error, testCase.error) << testCase.name;
        // A file that never reached the reader yields a single line with no trailing newline,
        // while reader outcomes end in one.
        EXPECT_EQ(ModuleLoadLines(load, PathOf(testCase.name), false), testCase.lines) << testCase.name;
        if (testCase.status == ModuleLoadStatus::Loaded) {
            ASSERT_EQ(load.read.module.patterns.size(), 1u);
            // C-2 on sample 1 becomes note 0 with sample 1.
            EXPECT_EQ(load.read.module.patterns[0].At(0, 0), (NoteCell{0, 1, 0, 0}));
        } else {
            EXPECT_EQ(ModuleRefusalLine(load, PathOf(testCase.name)), testCase.refusal) << testCase.name;
        }
    }
}

}  // namespace
}  // namespace melvo
