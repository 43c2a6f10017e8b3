// Rip and inject through the real melvotool: whole transcripts, and every
// byte of the files they write or leave alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <variant>

#include "formats/song_record.hpp"
#include "formats/text_field.hpp"
#include "player/song_file.hpp"
#include "tests/tool/tool_transcript.hpp"
#include "tool/save_state_transfer.hpp"

namespace melvo {
namespace {

namespace fs = std::filesystem;
using test::ByteVector;
using test::kMenu;
using test::kOpening;
using test::kPrompt;
using test::RunToolIn;
using test::SaveStateBytes;
using test::Slice;

// Offsets into a save state; the 576-byte note block starting here ends before byte 6199, so it
// never overlaps the tempo byte or the increment.
constexpr std::size_t kNotesAt = 5623;
constexpr std::size_t kTempoAt = 6203;
// The four increment bytes run from 6205 to 6208, so a state must be 6209 bytes long to hold them;
// byte 6204, between tempo and increment, is never written.
constexpr std::size_t kIncrementAt = 6205;

// The note block a rip makes of a state's: the game's empty slots (bit 15
// of the word) become FF DF, and the cursor highlight 0x20 is cleared.
ByteVector RippedNotes(const ByteVector& stateNotes) {
    // Words are little-endian pairs, so the high byte is at i + 1; a trailing odd byte has no
    // partner and is left as it is.
    ByteVector notes = stateNotes;
    for (std::size_t i = 0; i + 1 < notes.size(); i += 2) {
        // Bit 15 of the word is bit 7 of its high byte. For example, 12 A3 becomes FF DF, while 34
        // 25 becomes 34 05. A zero pair stays zero, so zeros read past a short state's end never
        // turn into FF DF.
        if (notes[i + 1] >= 0x80) {
            notes[i] = 0xFF;
            notes[i + 1] = 0xDF;
        } else {
            notes[i + 1] = static_cast<std::uint8_t>(notes[i + 1] & ~0x20);
        }
    }
    return notes;
}

// The speed the game plays a tempo byte at, as it stores it: LE32 of (t + 14) x 0x323819.
ByteVector IncrementBytes(std::uint8_t tempo) {
    // For tempo 0 this is 14 x 3291161 = 46076254. Even tempo 255 gives 269 x 3291161 = 885322309,
    // which still fits in 32 bits, so no byte of the product is lost.
    const std::uint32_t increment = (tempo + 14u) * 0x323819u;
    return {static_cast<std::uint8_t>(increment), static_cast<std::uint8_t>(increment >> 8),
            static_cast<std::uint8_t>(increment >> 16), static_cast<std::uint8_t>(increment >> 24)};
}

// A song file of `size` bytes with the given header; the rest depends on the
// offset, so the injector's source offsets show.
ByteVector SongBytes(std::uint16_t version, std::size_t size, std::uint8_t compression = 0) {
    // Since 13 and 241 share no factor, the filler repeats only every 241 bytes; a source offset
    // wrong by less than that reads different bytes and fails the comparison.
    ByteVector bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 13 + 5) % 241);
    }
    // The seven header bytes are "melv", the version as little-endian 16 bits, and the compression
    // byte; the rip tests expect exactly this layout from a rip.
    const ByteVector header = {
        'm',        'e', 'l', 'v', static_cast<std::uint8_t>(version & 0xFF), static_cast<std::uint8_t>(version >> 8),
        compression};
    // A file shorter than seven bytes gets only the start of the header; for example, size 5 keeps
    // "melv" and the version's low byte.
    std::copy(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(std::min(size, header.size())),
              bytes.begin());
    return bytes;
}

// The rip tests compare 32-byte slices against this, so they depend on MakeTextField producing a
// 32-byte field.
ByteVector FieldBytes(const std::string& text) {
    const TextField field = MakeTextField(text);
    return ByteVector(field.begin(), field.end());
}

std::string RipAnswers(const std::string& state, const std::string& song, const std::string& title = "Tune",
                       const std::string& author = "Me", const std::string& bank = "drums.mvi") {
    // The leading "1" is the menu choice for a rip; the five answers follow in the order the tool
    // prompts for them, each with its own line end.
    return "1\n" + state + "\n" + song + "\n" + title + "\n" + author + "\n" + bank + "\n";
}

// The screen from the rip's first prompt to its last answer, as piped answers show it.
std::string RipDialogue(const std::string& state, const std::string& song, const std::string& title = "Tune",
                        const std::string& author = "Me", const std::string& bank = "drums.mvi") {
    // Each answer appears right after its prompt because the echo of piped input lands there; the
    // space after "Saved music file name?" is part of the prompt.
    return "1\nZST Filename: " + state + "\nSaved music file name? \n" + song + "\nSongName?\n" + title +
           "\nAuthor?\n" + author + "\nPreferred MVI Instrument filename?\n" + bank + "\n";
}

std::string InjectDialogue(const std::string& song, const std::string& state) {
    // Unlike the source prompt, the destination prompt has no space before the echoed name.
    return "2\nMVS Filename (source): " + song + "\nZST Filename (destination):" + state + "\n";
}

std::string InjectedTail(int version) {
    // The space after the version number and the blank line after "Complete." are part of what the
    // tool prints.
    return "MVS Version " + std::to_string(version) + " \nInjecting...\nComplete.\n\n";
}

// What an inject leaves of `state`: at least 6209 bytes (zeros where it was
// shorter), the song's note block at 5623, its tempo byte at 6203 and that
// tempo's increment at 6205, taken from where the song's version keeps
// them; bytes the song lacks count as zero.
ByteVector InjectedState(const ByteVector& state, const ByteVector& song, std::uint16_t version) {
    // The version 1 offsets sit 32 bytes, one text field's width, before the version 2 ones; any
    // version other than 1 is read at the version 2 offsets.
    const std::size_t notesFrom = version == 1 ? 71 : 103;
    const std::size_t tempoFrom = version == 1 ? 647 : 679;
    // A read past the song's end yields 0, so a 400-byte song gives zeros from note 297 onwards,
    // and a zero tempo whose increment is that of tempo 0.
    auto songByte = [&](std::size_t at) { return at < song.size() ? song[at] : std::uint8_t{0}; };
    ByteVector expected = state;
    // For example, a 100-byte state grows to 6209 bytes, and bytes 100 to 6208 are zero except
    // where notes, tempo and increment are written.
    expected.resize(std::max<std::size_t>(state.size(), kIncrementAt + 4), 0);
    for (std::size_t i = 0; i < 576; ++i) {
        expected[kNotesAt + i] = songByte(notesFrom + i);
    }
    expected[kTempoAt] = songByte(tempoFrom);
    // The increment is derived from the song's tempo byte, not copied from the song, and is always
    // overwritten, even when the state already held one.
    const ByteVector increment = IncrementBytes(songByte(tempoFrom));
    std::copy(increment.begin(), increment.end(), expected.begin() + kIncrementAt);
    return expected;
}

// A song file as SongBytes makes it, with its first bytes replaced by `magic`.
ByteVector SongWithMagic(const std::string& magic, std::uint16_t version, std::size_t size, std::uint8_t compression) {
    ByteVector bytes = SongBytes(version, size, compression);
    // A magic shorter than four bytes replaces only part of "melv"; on a 3-byte file, "mel" is all
    // there is.
    std::copy_n(magic.begin(), std::min(magic.size(), size), bytes.begin());
    return bytes;
}

struct InjectCase {
    // The name is both the test's suffix and what PrintTo shows.
    std::string name;
    std::size_t stateLength;
    // The bytes the state starts with; SaveStateBytes builds the state of stateLength bytes from
    // it.
    std::string stateMagic;
    std::string songMagic;
    // The version written into the song header; it may be out of range, to test refusals.
    std::uint16_t version;
    std::size_t songLength;
    std::uint8_t compression;
    std::optional<InjectRefusal> refusal;  // none: the inject goes ahead
};

// Without this, gtest would print each case as raw bytes in failure messages.
void PrintTo(const InjectCase& c, std::ostream* out) { *out << c.name; }

class InjectPlans : public ::testing::TestWithParam<InjectCase> {};

// The plan's refusals come in the injector's order; a plan that goes ahead,
// made on a state in memory, leaves what the program leaves on disk.
TEST_P(InjectPlans, RefuseInOrderOrPatchTheSongBytes) {
    const InjectCase& c = GetParam();
    const ByteVector state = SaveStateBytes(c.stateLength, c.stateMagic);
    const ByteVector song = SongWithMagic(c.songMagic, c.version, c.songLength, c.compression);
    // PlanInjection only decides; it returns either a refusal or a patch. ApplyInjection is what
    // then changes the bytes.
    const auto plan = PlanInjection(song, state);
    if (c.refusal) {
        ASSERT_TRUE(std::holds_alternative<InjectRefusal>(plan));
        EXPECT_EQ(std::get<InjectRefusal>(plan), *c.refusal);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<InjectPatch>(plan));
    const InjectPatch& patch = std::get<InjectPatch>(plan);
    // The patch carries the version it read from the song header.
    EXPECT_EQ(patch.version, c.version);
    ByteVector patched = state;
    ApplyInjection(patched, patch);
    // InjectedState models the on-disk result, so this checks that the in-memory plan and the
    // program's file writing agree.
    EXPECT_EQ(patched, InjectedState(state, song, c.version));
}

// Case by case, both magics wrong gives the state's refusal, so the state is checked first. The
// version is the full 16 bits, so 0x0102 is refused despite its low byte of 2. A compression byte
// of 1 is not refused. A 5-byte song holding only the version's low byte of 1 still goes ahead.
INSTANTIATE_TEST_SUITE_P(
    Cases, InjectPlans,
    ::testing::Values(
        InjectCase{"VersionTwoWhole", 7000, "ZSNE", "melv", 2, 680, 0, std::nullopt},
        InjectCase{"VersionOneWhole", 7000, "ZSNE", "melv", 1, 648, 0, std::nullopt},
        InjectCase{"VersionOneReadAtItsOwnOffsetsFromALongerFile", 7000, "ZSNE", "melv", 1, 680, 0, std::nullopt},
        InjectCase{"StateEndingAtTheTempoByte", 6204, "ZSNE", "melv", 2, 680, 0, std::nullopt},
        InjectCase{"ShortStateIsLengthenedWithZeros", 100, "ZSNE", "melv", 1, 648, 0, std::nullopt},
        InjectCase{"StateOfTheMagicAlone", 4, "ZSNE", "melv", 2, 680, 0, std::nullopt},
        InjectCase{"ShortCompressedSongGivesZeros", 7000, "ZSNE", "melv", 2, 400, 1, std::nullopt},
        InjectCase{"HeaderOnlySong", 7000, "ZSNE", "melv", 2, 7, 0, std::nullopt},
        InjectCase{"StateCheckedBeforeSong", 7000, "ZSNF", "Melv", 2, 680, 0, InjectRefusal::DestinationNotState},
        InjectCase{"StateShorterThanItsMagic", 3, "ZSN", "melv", 2, 680, 0, InjectRefusal::DestinationNotState},
        InjectCase{"LowerCaseStateMagic", 7000, "zsne", "melv", 2, 680, 0, InjectRefusal::DestinationNotState},
        InjectCase{"WrongSongMagic", 7000, "ZSNE", "Melv", 2, 680, 0, InjectRefusal::SourceNotSong},
        InjectCase{"SongShorterThanItsMagic", 7000, "ZSNE", "mel", 2, 3, 0, InjectRefusal::SourceNotSong},
        InjectCase{"VersionZero", 7000, "ZSNE", "melv", 0, 680, 0, InjectRefusal::IncompatibleVersion},
        InjectCase{"VersionThree", 7000, "ZSNE", "melv", 3, 680, 0, InjectRefusal::IncompatibleVersion},
        InjectCase{"VersionHighByteSet", 7000, "ZSNE", "melv", 0x0102, 680, 0, InjectRefusal::IncompatibleVersion},
        InjectCase{"VersionMinusOne", 7000, "ZSNE", "melv", 0xFFFF, 680, 0, InjectRefusal::IncompatibleVersion},
        InjectCase{"VersionOnlyHalfThere", 7000, "ZSNE", "melv", 1, 5, 0, std::nullopt}),
    [](const auto& testInfo) { return testInfo.param.name; });

struct RipCase {
    std::string name;
    std::size_t stateLength;
    std::string stateMagic;
    // Whether RipSongImage is expected to produce an image; a state is refused only for its magic,
    // never for its length.
    bool ripped;
};

void PrintTo(const RipCase& c, std::ostream* out) { *out << c.name; }

class RipImages : public ::testing::TestWithParam<RipCase> {};

// A rip writes a whole version-2 file: the texts given, the notes by the
// game's slot rule and the tempo from the state, zeros for whatever the
// state does not hold.
TEST_P(RipImages, HoldTheStatesSongOrNothing) {
    const RipCase& c = GetParam();
    const ByteVector state = SaveStateBytes(c.stateLength, c.stateMagic);
    // The texts are the same ones the transcript tests answer with, so the expected field bytes
    // match.
    const auto image = RipSongImage(state, MakeTextField("Tune"), MakeTextField("Me"), MakeTextField("drums.mvi"));
    ASSERT_EQ(image.has_value(), c.ripped);
    if (!image) {
        return;
    }
    const ByteVector song(image->begin(), image->end());
    ByteVector held = state;
    // Lengthening to 6204 bytes models the rip reading zeros past the state's end, up to and
    // including the tempo byte at 6203.
    held.resize(std::max<std::size_t>(state.size(), kTempoAt + 1), 0);
    EXPECT_EQ(Slice(song, 0, 7), (ByteVector{'m', 'e', 'l', 'v', 2, 0, 0}));
    EXPECT_EQ(Slice(song, 7, 32), FieldBytes("Tune"));
    EXPECT_EQ(Slice(song, 39, 32), FieldBytes("Me"));
    EXPECT_EQ(Slice(song, 71, 32), FieldBytes("drums.mvi"));
    // Version 2 keeps the notes after three 32-byte fields, at 7 + 3 x 32 = 103; the tempo follows
    // the notes, at 103 + 576 = 679.
    EXPECT_EQ(Slice(song, 103, 576), RippedNotes(Slice(held, kNotesAt, 576)));
    EXPECT_EQ(song[679], held[kTempoAt]);
}

INSTANTIATE_TEST_SUITE_P(Cases, RipImages,
                         ::testing::Values(RipCase{"LongState", 7000, "ZSNE", true},
                                           RipCase{"StateEndingAtTheTempoByte", 6204, "ZSNE", true},
                                           RipCase{"StateEndingInsideTheNotes", 6000, "ZSNE", true},
                                           RipCase{"StateEndingBeforeTheNotes", 5623, "ZSNE", true},
                                           RipCase{"MagicOnly", 4, "ZSNE", true},
                                           RipCase{"ShorterThanTheMagic", 3, "ZSN", false},
                                           RipCase{"LowerCaseMagic", 7000, "zsne", false},
                                           RipCase{"OtherMagic", 7000, "ZSNF", false}),
                         [](const auto& testInfo) { return testInfo.param.name; });

class Transfer : public ::testing::Test {
protected:
    // Each test gets its own temporary directory as the tool's working directory; the test's files
    // are written there before the run.
    test::TempDir dir_;
};

TEST_F(Transfer, RipWritesTheStateSongAsVersionTwoThatThePlayerLoads) {
    const ByteVector state = SaveStateBytes(7000);
    test::WriteFile(dir_ / "state.zst", state);

    // "x" is the answer at the menu prompt after the rip, and the run ends with status 0 once it
    // has been echoed. Tests that leave it out end instead with a bare line end at that prompt.
    const auto result = RunToolIn(dir_.path(), {}, RipAnswers("state.zst", "song.mvs") + "x\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, kOpening + RipDialogue("state.zst", "song.mvs") +
                                         "Ripped music data to song.mvs.\n\n" + kMenu + kPrompt + "x\n");

    const ByteVector song = test::ReadFile(dir_ / "song.mvs");
    // 680 = 7 header bytes + 3 x 32 field bytes + 576 note bytes + 1 tempo byte.
    ASSERT_EQ(song.size(), 680u);
    EXPECT_EQ(Slice(song, 0, 7), (ByteVector{'m', 'e', 'l', 'v', 2, 0, 0}));
    EXPECT_EQ(Slice(song, 7, 32), FieldBytes("Tune"));
    EXPECT_EQ(Slice(song, 39, 32), FieldBytes("Me"));
    EXPECT_EQ(Slice(song, 71, 32), FieldBytes("drums.mvi"));
    EXPECT_EQ(Slice(song, 103, 576), RippedNotes(Slice(state, kNotesAt, 576)));
    EXPECT_EQ(song[679], state[kTempoAt]);
    // A rip only reads its state, so the state file must stay unchanged byte for byte.
    EXPECT_EQ(test::ReadFile(dir_ / "state.zst"), state);

    // Loading the file with the player's own loader checks that the ripped layout is one the
    // player accepts, not just the bytes laid out by the test.
    const SongLoadResult loaded = TryLoadSongFile((dir_ / "song.mvs").string());
    ASSERT_TRUE(std::holds_alternative<SongRecord>(loaded));
    const SongRecord& record = std::get<SongRecord>(loaded);
    EXPECT_EQ(FieldText(record.title), "Tune");
    EXPECT_EQ(FieldText(record.author), "Me");
    EXPECT_EQ(FieldText(record.bankName), "drums.mvi");
    EXPECT_EQ(record.notes, DecodeNoteBlock(RippedNotes(Slice(state, kNotesAt, 576))));
    EXPECT_EQ(record.tempo, state[kTempoAt]);
}

TEST_F(Transfer, RipAnswersFollowTheFieldRule) {
    test::WriteFile(dir_ / "state.zst", SaveStateBytes(6204));
    const std::string longAuthor(40, 'A');
    // The transcript echoes each answer whole, but what is used is cut: leading spaces dropped,
    // text after a comma dropped, quotes removed so the comma inside them stays, and a long answer
    // cut to the field's 32 bytes.
    const auto result = RunToolIn(
        dir_.path(), {},
        RipAnswers("  state.zst, ignored", "song.mvs,x", "\"Hello, World\"", longAuthor, "  drums.mvi , more"));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, kOpening +
                                         RipDialogue("  state.zst, ignored", "song.mvs,x", "\"Hello, World\"",
                                                     longAuthor, "  drums.mvi , more") +
                                         "Ripped music data to song.mvs.\n\n" + kMenu + kPrompt + "\n");
    const SongLoadResult loaded = TryLoadSongFile((dir_ / "song.mvs").string());
    ASSERT_TRUE(std::holds_alternative<SongRecord>(loaded));
    const SongRecord& record = std::get<SongRecord>(loaded);
    EXPECT_EQ(FieldText(record.title), "Hello, World");
    EXPECT_EQ(FieldText(record.author), std::string(32, 'A'));  // the whole field, no zero byte
    // A space before the comma is kept, so the bank name ends with one.
    EXPECT_EQ(FieldText(record.bankName), "drums.mvi ");
}

TEST_F(Transfer, LowerCaseMagicIsRefusedAfterAllPromptsAndLeavesTheSongFile) {
    test::WriteFile(dir_ / "lower.zst", SaveStateBytes(7000, "zsne"));
    test::WriteTextFile(dir_ / "song.mvs", "an older song");
    // The magic is checked only after all five answers have been read, so the whole dialogue
    // appears before the refusal.
    const auto result = RunToolIn(dir_.path(), {}, RipAnswers("lower.zst", "song.mvs"));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, kOpening + RipDialogue("lower.zst", "song.mvs") +
                                         "Not a supported ZST file. Aborting.\n" + kMenu + kPrompt + "\n");
    // The refused rip must not replace or truncate an existing song file of the same name.
    EXPECT_EQ(test::ReadFile(dir_ / "song.mvs"), test::BytesOf("an older song"));
}

TEST_F(Transfer, ShortStateRipsZerosBeyondItsEnd) {
    const ByteVector state = SaveStateBytes(6000);
    test::WriteFile(dir_ / "state.zst", state);
    const auto result = RunToolIn(dir_.path(), {}, RipAnswers("state.zst", "song.mvs"));
    EXPECT_EQ(result.exitStatus, 0);
    const ByteVector song = test::ReadFile(dir_ / "song.mvs");
    ASSERT_EQ(song.size(), 680u);
    // 6000 - 5623 = 377 bytes of notes are held. Because the count is odd, the last note word
    // takes its low byte from the state and a zero high byte, which RippedNotes leaves as it is.
    const std::size_t held = 6000 - kNotesAt;
    EXPECT_EQ(Slice(song, 103, held), RippedNotes(Slice(state, kNotesAt, held)));
    // The remaining 199 note bytes and the tempo at 679 come from beyond the state's end and are
    // zero.
    EXPECT_EQ(Slice(song, 103 + held, 576 - held), ByteVector(576 - held, 0));
    EXPECT_EQ(song[679], 0);
}

TEST_F(Transfer, RipThatCannotOpenItsStateReturnsToThePrompt) {
    fs::create_directory(dir_ / "folder.zst");
    test::WriteFile(dir_ / "empty.zst", {});
    // A missing file, a directory, an empty file and an empty name all give the same message. The
    // tool returns straight to the prompt without reprinting the menu, and asks no further
    // questions.
    for (const std::string name : {"missing.zst", "folder.zst", "empty.zst", ""}) {
        const auto result = RunToolIn(dir_.path(), {}, "1\n" + name + "\nx\n");
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput,
                  kOpening + "1\nZST Filename: " + name + "\nFile not found.\n" + kPrompt + "x\n")
            << name;
    }
}

// A FIFO with no writer, an endless device, a directory or a dangling link
// in the place of either input is "not found" at once.
TEST_F(Transfer, OddFilesAsInputsAreNotFoundWithoutWaiting) {
    test::WriteFile(dir_ / "state.zst", SaveStateBytes(7000));
    test::WriteFile(dir_ / "song.mvs", SongBytes(2, 680));
    const std::string fromPrompt = "2\nMVS Filename (source): ";
    // Each odd kind is tried in each input slot: the rip's state, the inject's source, and the
    // inject's destination behind a valid source. A run that waited on the FIFO or the device
    // would hang this test.
    for (const test::OddFileKind kind : test::kOddFileKinds) {
        SCOPED_TRACE(test::OddFileName(kind));
        test::MakeOddFile(dir_ / "odd", kind);
        EXPECT_EQ(RunToolIn(dir_.path(), {}, "1\nodd\nx\n").standardOutput,
                  kOpening + "1\nZST Filename: odd\nFile not found.\n" + kPrompt + "x\n");
        EXPECT_EQ(RunToolIn(dir_.path(), {}, "2\nodd\nx\n").standardOutput,
                  kOpening + fromPrompt + "odd\nMVS File not found.\n" + kPrompt + "x\n");
        EXPECT_EQ(RunToolIn(dir_.path(), {}, "2\nsong.mvs\nodd\nx\n").standardOutput,
                  kOpening + fromPrompt + "song.mvs\nZST Filename (destination):odd\nZST File not found.\n" + kPrompt +
                      "x\n");
        // The odd file is removed so the next kind can be created under the same name.
        fs::remove(dir_ / "odd");
    }
}

TEST_F(Transfer, RipThatCannotWriteItsSongSaysSoAndKeepsTheFiles) {
    const ByteVector state = SaveStateBytes(7000);
    test::WriteFile(dir_ / "state.zst", state);
    fs::create_directory(dir_ / "songs");
    // The song file may not replace the state it comes from, however named.
    for (const std::string song : {"songs", "./state.zst", "no/such/dir/song.mvs", ""}) {
        const auto result = RunToolIn(dir_.path(), {}, RipAnswers("state.zst", song));
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput, kOpening + RipDialogue("state.zst", song) + "Could not write " + song + ".\n" +
                                             kMenu + kPrompt + "\n")
            << song;
        // Even "./state.zst" must leave the state file intact.
        EXPECT_EQ(test::ReadFile(dir_ / "state.zst"), state);
        EXPECT_TRUE(fs::is_directory(dir_ / "songs"));
    }
    // Only state.zst and the songs directory remain, so a failed write leaves no stray or partial
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
}

// The real program's inject: the transcript and every byte of both files,
// for a whole song, a short state and a short compressed song.
TEST_F(Transfer, InjectWritesTheSongsNotesAndTempoIntoTheStateInPlace) {
    struct Case {
        std::uint16_t version;
        std::size_t songLength;
        std::uint8_t compression;
        std::size_t stateLength;
        // In the first case the answer runs past a comma; the transcript echoes it whole while the
        // tool patches state.zst.
        std::string stateAnswer;  // with what follows it on standard input
        std::string afterMenu;    // the echo at the last prompt
    };
    for (const Case& c : {
             // The three cases are a whole version 2 song; a version 1 song into a 100-byte state
             // that must grow to 6209 bytes; and a 400-byte compressed song whose missing bytes
             // count as zero.
             Case{2, 680, 0, 7000, "state.zst, more text\n", "\n"},
             Case{1, 648, 0, 100, "state.zst\nx\n", "x\n"},
             Case{2, 400, 1, 7000, "state.zst\n", "\n"},
         }) {
        const ByteVector state = SaveStateBytes(c.stateLength);
        const ByteVector song = SongBytes(c.version, c.songLength, c.compression);
        test::WriteFile(dir_ / "state.zst", state);
        test::WriteFile(dir_ / "song.mvs", song);

        const auto result = RunToolIn(dir_.path(), {}, "2\nsong.mvs\n" + c.stateAnswer);
        // The name shown in the dialogue is the echoed answer up to its line end, comma and all.
        const std::string stateName = c.stateAnswer.substr(0, c.stateAnswer.find('\n'));
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput, kOpening + InjectDialogue("song.mvs", stateName) + InjectedTail(c.version) +
                                             kMenu + kPrompt + c.afterMenu)
            << c.version << " " << c.songLength;
        EXPECT_EQ(test::ReadFile(dir_ / "state.zst"), InjectedState(state, song, c.version))
            << c.version << " " << c.songLength;
        // An inject only reads its song, so the song file must stay unchanged.
        EXPECT_EQ(test::ReadFile(dir_ / "song.mvs"), song);
    }
}

// A rip and an inject back change only what the game itself would: empty
// slots to FF DF, no highlight, and the increment that goes with the tempo.
// Done again, they change nothing.
TEST_F(Transfer, RipThenInjectLeavesOnlyTheGamesOwnRulesChanged) {
    const ByteVector state = SaveStateBytes(7000);
    test::WriteFile(dir_ / "state.zst", state);
    const std::string both = RipAnswers("state.zst", "song.mvs") + "2\nsong.mvs\nstate.zst\n";
    const auto result = RunToolIn(dir_.path(), {}, both + "x\n");
    EXPECT_EQ(result.standardOutput,
              kOpening + RipDialogue("state.zst", "song.mvs") + "Ripped music data to song.mvs.\n\n" + kMenu + kPrompt +
                  InjectDialogue("song.mvs", "state.zst") + InjectedTail(2) + kMenu + kPrompt + "x\n");
    // The tempo byte itself is not rewritten here: the song's tempo was taken from this very
    // state, so only the notes and the increment can differ.
    ByteVector expected = state;
    const ByteVector notes = RippedNotes(Slice(state, kNotesAt, 576));
    const ByteVector increment = IncrementBytes(state[kTempoAt]);
    std::copy(notes.begin(), notes.end(), expected.begin() + kNotesAt);
    std::copy(increment.begin(), increment.end(), expected.begin() + kIncrementAt);
    const ByteVector once = test::ReadFile(dir_ / "state.zst");
    EXPECT_EQ(once, expected);

    // The second run overwrites the existing song.mvs and injects again. Ripped notes rip to
    // themselves (FF DF has its high bit set, and a cleared 0x20 stays clear), so the state must
    // come out unchanged.
    RunToolIn(dir_.path(), {}, both + "x\n");
    EXPECT_EQ(test::ReadFile(dir_ / "state.zst"), once);
}

TEST_F(Transfer, InjectRefusesUnknownVersionsAndReturnsToTheMenu) {
    const ByteVector state = SaveStateBytes(7000);
    test::WriteFile(dir_ / "state.zst", state);
    // 0x0102 has a low byte of 2, so the tool must compare the whole 16-bit version.
    for (const std::uint16_t version : {std::uint16_t{0}, std::uint16_t{3}, std::uint16_t{0x0102}}) {
        test::WriteFile(dir_ / "song.mvs", SongBytes(version, 680));
        const auto result = RunToolIn(dir_.path(), {}, "2\nsong.mvs\nstate.zst\n");
        // A version refusal goes back to the full menu, whereas a failure to find or recognise a
        // file goes straight to the prompt.
        EXPECT_EQ(result.standardOutput, kOpening + InjectDialogue("song.mvs", "state.zst") +
                                             "Incompatible version of MVS file. Aborting.\n" + kMenu + kPrompt + "\n")
            << version;
        // A refused inject must not lengthen or touch the state.
        EXPECT_EQ(test::ReadFile(dir_ / "state.zst"), state);
    }
}

TEST_F(Transfer, InjectChecksComeInOrderAndReturnToThePrompt) {
    const ByteVector state = SaveStateBytes(7000);
    const ByteVector song = SongBytes(2, 680);
    test::WriteFile(dir_ / "state.zst", state);
    test::WriteFile(dir_ / "song.mvs", song);
    test::WriteFile(dir_ / "other.zst", SaveStateBytes(7000, "ZSNF"));
    // The lambda is called at once; the song differs from a valid one only in its first byte,
    // which makes the source magic "Melv".
    test::WriteFile(dir_ / "other.mvs", [] {
        ByteVector bytes = SongBytes(2, 680);
        bytes[0] = 'M';
        return bytes;
    }());
    test::WriteFile(dir_ / "empty", {});
    fs::create_directory(dir_ / "folder");

    struct Case {
        std::string answers;
        std::string screen;  // after the echoed choice
    };
    const std::string notFound = "MVS Filename (source): ";
    // The order shown is source found, then destination found, then destination magic, then source
    // magic; a bad source magic is reported only once the destination passes. Each failure returns
    // to the prompt without the menu.
    for (const Case& c : {
             Case{"missing.mvs\n", notFound + "missing.mvs\nMVS File not found.\n"},
             Case{"folder\n", notFound + "folder\nMVS File not found.\n"},
             Case{"empty\n", notFound + "empty\nMVS File not found.\n"},
             Case{"song.mvs\nmissing.zst\n",
                  notFound + "song.mvs\nZST Filename (destination):missing.zst\nZST File not found.\n"},
             Case{"song.mvs\nfolder\n",
                  notFound + "song.mvs\nZST Filename (destination):folder\nZST File not found.\n"},
             Case{"song.mvs\nempty\n", notFound + "song.mvs\nZST Filename (destination):empty\nZST File not found.\n"},
             Case{"song.mvs\nother.zst\n",
                  notFound + "song.mvs\nZST Filename (destination):other.zst\nDest is not a ZST file. Aborting.\n"},
             Case{"other.mvs\nother.zst\n",
                  notFound + "other.mvs\nZST Filename (destination):other.zst\nDest is not a ZST file. Aborting.\n"},
             Case{"other.mvs\nstate.zst\n",
                  notFound + "other.mvs\nZST Filename (destination):state.zst\nSource is not a MVS file. Aborting.\n"},
         }) {
        const auto result = RunToolIn(dir_.path(), {}, "2\n" + c.answers + "x\n");
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput, kOpening + "2\n" + c.screen + kPrompt + "x\n") << c.answers;
        EXPECT_EQ(test::ReadFile(dir_ / "state.zst"), state);
        // An empty file named as a destination must not be lengthened, even though a short valid
        // state would be.
        EXPECT_EQ(test::ReadFile(dir_ / "empty").size(), 0u);
    }
}

// End of input (Ctrl-D) at any prompt of an operation ends the tool at once,
// as it does at the menu, and writes nothing: no song from half the answers,
// no patched state.
TEST_F(Transfer, EndOfInputAtAPromptEndsTheToolWithoutWriting) {
    const ByteVector state = SaveStateBytes(7000);
    const ByteVector song = SongBytes(2, 680);
    struct Case {
        std::string answers;
        std::string shown;  // after the opening
    };
    for (const Case& c : {
             Case{"1\n", "1\nZST Filename: \n"},
             Case{"1\nstate.zst\n", "1\nZST Filename: state.zst\nSaved music file name? \n\n"},
             Case{"1\nstate.zst\nsong.mvs\nTune\n",
                  "1\nZST Filename: state.zst\nSaved music file name? \nsong.mvs\n"
                  "SongName?\nTune\nAuthor?\n\n"},
             Case{"1\nstate.zst\nsong.mvs\nTune\nMe\n",
                  "1\nZST Filename: state.zst\nSaved music file name? \nsong.mvs\nSongName?\nTune\nAuthor?\nMe\n"
                  "Preferred MVI Instrument filename?\n\n"},
             Case{"2\nin.mvs\n", InjectDialogue("in.mvs", "")},
         }) {
        // A fresh directory for each case makes sure that no song.mvs from an earlier case can
        // satisfy the check below.
        test::TempDir dir;
        test::WriteFile(dir / "state.zst", state);
        test::WriteFile(dir / "in.mvs", song);
        const auto result = RunToolIn(dir.path(), {}, c.answers);
        EXPECT_EQ(result.exitStatus, 0) << c.answers;
        // The prompt that meets the end of input is followed only by a bare line end, and the run
        // stops there with status 0.
        EXPECT_EQ(result.standardOutput, kOpening + c.shown) << c.answers;
        EXPECT_FALSE(fs::exists(dir / "song.mvs")) << c.answers;
        EXPECT_EQ(test::ReadFile(dir / "state.zst"), state) << c.answers;
    }
}

// A last answer without its line end is still an answer: the end of input
// after it ends the tool only at the next prompt.
TEST_F(Transfer, LastAnswerWithoutLineEndIsStillUsed) {
    test::WriteFile(dir_ / "state.zst", SaveStateBytes(7000));
    std::string answers = RipAnswers("state.zst", "song.mvs");
    // This drops the line end after the bank answer, so input ends right after "drums.mvi".
    answers.pop_back();
    const auto result = RunToolIn(dir_.path(), {}, answers);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, kOpening + RipDialogue("state.zst", "song.mvs") +
                                         "Ripped music data to song.mvs.\n\n" + kMenu + kPrompt + "\n");
    // The rip went ahead with the unterminated answer and wrote a whole song.
    EXPECT_EQ(test::ReadFile(dir_ / "song.mvs").size(), 680u);
}

// Under a file size limit an inject stops short: the state keeps every byte
// and its length, and the failure is said. A limit inside the note block
// lets part of the notes go in before a write fails; they are put back.
TEST_F(Transfer, InjectThatCannotWriteEverythingLeavesTheStateAsItWas) {
    const ByteVector song = SongBytes(2, 680);
    test::WriteFile(dir_ / "song.mvs", song);
    struct Case {
        std::size_t stateSize;
        std::size_t sizeLimit;
    };
    // The cases are a 100-byte state that cannot reach 6209 bytes under a 4096-byte limit; a
    // 6100-byte state that cannot grow past 6150; a 7000-byte state whose tempo and increment lie
    // beyond a 6150-byte limit; and a 7000-byte state where even the notes at 5623 lie beyond a
    // 5000-byte limit.
    for (const Case c : {Case{100, 4096}, Case{6100, 6150}, Case{7000, 6150}, Case{7000, 5000}}) {
        SCOPED_TRACE(std::to_string(c.stateSize) + " bytes, limit " + std::to_string(c.sizeLimit));
        const ByteVector state = SaveStateBytes(c.stateSize);
        test::WriteFile(dir_ / "state.zst", state);
        test::ProcessOptions options;
        options.standardInput = "2\nsong.mvs\nstate.zst\nx\n";
        options.workingDirectory = dir_.path();
        // prlimit sets the file size limit for the tool's process only, so the test's own writes
        // and reads of the state are not limited.
        const auto result =
            test::RunProcess({"prlimit", "--fsize=" + std::to_string(c.sizeLimit), "--", test::kToolProgram}, options);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput, kOpening + InjectDialogue("song.mvs", "state.zst") +
                                             "MVS Version 2 \nInjecting...\nCould not write state.zst.\n" + kMenu +
                                             kPrompt + "x\n");
        // The state's length must be unchanged too, so a state that grew partway must be cut back.
        EXPECT_EQ(test::ReadFile(dir_ / "state.zst"), state);
    }
}

// A save state the user may read but not write is not found, as before; the
// system's reason goes to standard error.
TEST_F(Transfer, InjectIntoAReadOnlyStateSaysWhyOnStandardError) {
    const ByteVector state = SaveStateBytes(7000);
    test::WriteFile(dir_ / "state.zst", state);
    test::WriteFile(dir_ / "song.mvs", SongBytes(2, 680));
    // With write removed for everyone, an ordinary user can open the file for reading but not for
    // writing.
    fs::permissions(dir_ / "state.zst", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::vector<std::string> argv{test::kToolProgram};
    // With an effective user id of 0, the permission bits would not stop the write, and the test
    // would not see the refusal.
    if (geteuid() == 0) {
        // Root may write any file: run the tool as nobody, who may read these.
        fs::permissions(dir_.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    }
    test::ProcessOptions options;
    options.standardInput = "2\nsong.mvs\nstate.zst\nx\n";
    options.workingDirectory = dir_.path();
    const auto result = test::RunProcess(argv, options);
    EXPECT_EQ(result.standardOutput,
              kOpening + InjectDialogue("song.mvs", "state.zst") + "ZST File not found.\n" + kPrompt + "x\n");
    // The reason comes from the failed open, prefixed with the program name and the file name.
    EXPECT_EQ(result.standardError, "melvotool: state.zst: Permission denied\n");
    EXPECT_EQ(test::ReadFile(dir_ / "state.zst"), state);
}

}  // namespace
}  // namespace melvo
