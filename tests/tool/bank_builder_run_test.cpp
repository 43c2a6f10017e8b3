// The real melvotool building banks with its answers piped in.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include "formats/byte_io.hpp"
#include "player/bank_file.hpp"
#include "tests/tool/tool_transcript.hpp"
#include "tests/tool/wav_fixture.hpp"
#include "tool/bank_builder.hpp"

namespace melvo {
namespace {

namespace fs = std::filesystem;
using test::ByteVector;

// One menu-3 build's four answers in prompt order; packName and author have defaults, so most
// tests give only the directory and the bank name.
struct Build {
    std::string directory;
    std::string bankName;
    std::string packName = "Test Pack";
    std::string author = "Melvo";
};

// What one menu choice 3 shows, from the echoed choice to the prompts'
// answers; the build's own lines follow.
std::string PromptsOf(const Build& build) {
    // Output is compared whole, so the prompts must match byte for byte, including the two spaces
    // and the trailing space after "Save as?".
    return "3\nRead from which directory? (example: samples)\n" + build.directory +
           "\nSave as?  (example: instr.mvi) \n" + build.bankName + "\nPack name?\n" + build.packName + "\nAuthor?\n" +
           build.author + "\n";
}

// Stdin for a run. Each build is the choice "3" followed by its four answers, and a final "x" ends
// the tool. For example, one default build of samples gives "3\nsamples\nbank.mvi\nTest
// Pack\nMelvo\nx\n".
std::string AnswersFor(const std::vector<Build>& builds) {
    std::string answers;
    for (const Build& build : builds) {
        answers += "3\n" + build.directory + "\n" + build.bankName + "\n" + build.packName + "\n" + build.author + "\n";
    }
    return answers + "x\n";
}

// Two lines per slot, in kWavFileNames order, for slots 0 up to endSlot. When a build fails,
// endSlot is the number of files that were fully imported before the failing one.
std::string ImportLines(const std::string& directory, std::size_t endSlot) {
    std::string lines;
    for (std::size_t slot = 0; slot < endSlot; ++slot) {
        const std::string name(kWavFileNames[slot]);
        lines += "Importing " + directory + "/" + name + " ...\n" + name + ": Imported.\n";
    }
    return lines;
}

// A successful build prints these lines after its sixteen imports; a failing build prints
// "Aborting." instead.
const std::string kFinished = "RAW Samples written.\nWriting header.\nDone.\n";

// A whole run: the opening, each build with the lines it printed, and the
// menu and prompt at which "x" ends the run.
std::string RunTranscript(const std::vector<std::pair<Build, std::string>>& builds) {
    // After each build, whether it succeeded or failed, the tool shows the menu and prompt again.
    // The final "x" is echoed after the last prompt.
    std::string transcript = test::kOpening;
    for (const auto& [build, lines] : builds) {
        transcript += PromptsOf(build) + lines + test::kMenu + test::kPrompt;
    }
    return transcript + "x\n";
}

// Bytes from offset up to offset + size; the caller keeps that range inside the vector.
ByteVector Slice(const ByteVector& bytes, std::size_t offset, std::size_t size) {
    return ByteVector(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

// Table entries are 16 bytes each, starting at kBankTableOffset. The four little-endian 32-bit
// words are read in the order of BankTableEntry's fields, so slot 2 starts at kBankTableOffset +
// 32.
BankTableEntry EntryOf(const ByteVector& bank, std::size_t slot) {
    const std::size_t at = kBankTableOffset + 16 * slot;
    return BankTableEntry{ReadU32le(bank, at), ReadU32le(bank, at + 4), ReadU32le(bank, at + 8),
                          ReadU32le(bank, at + 12)};
}

class BankBuilderRun : public ::testing::Test {
protected:
    // Every test starts with sixteen valid files in temp/samples and then removes or replaces
    // single files as needed.
    BankBuilderRun() { test::WriteSixteenWavs(temp_ / "samples"); }

    // The exit status is expected to be 0 even when a build aborts, because an aborted build
    // returns to the menu and the piped "x" then ends the tool.
    test::ProcessResult Run(const std::vector<Build>& builds) {
        const test::ProcessResult result = test::RunToolIn(temp_.path(), {}, AnswersFor(builds));
        EXPECT_EQ(result.exitStatus, 0);
        return result;
    }

    fs::path Sample(const std::string& name) const { return temp_ / "samples" / name; }

    test::TempDir temp_;
};

TEST_F(BankBuilderRun, BuildsTheBankFromAllSixteenFiles) {
    const Build build{"samples", "bank.mvi"};
    EXPECT_EQ(Run({build}).standardOutput, RunTranscript({{build, ImportLines("samples", 16) + kFinished}}));

    const ByteVector bank = test::ReadFile(temp_ / "bank.mvi");
    // The header takes 512 bytes and sample data starts right after it, so a shorter file cannot
    // be a bank.
    ASSERT_GE(bank.size(), 512u);
    // The seven magic bytes come first, then the 32-byte pack name at 7, zero-padded.
    EXPECT_EQ(Slice(bank, 0, 7), ByteVector({'m', 'e', 'l', 'i', 1, 0, 0}));
    EXPECT_EQ(Slice(bank, 7, 32), test::BytesOf("Test Pack" + std::string(23, '\0')));
    EXPECT_EQ(Slice(bank, 39, 32), test::BytesOf("Melvo" + std::string(27, '\0')));
    // The nine bytes from 71 to 79, and bytes 336 to 511 below, must stay zero.
    EXPECT_EQ(Slice(bank, 71, 9), ByteVector(9, 0));
    EXPECT_EQ(Slice(bank, 336, 176), ByteVector(176, 0));

    // The first slot's data starts at 512, and each later slot starts where the one before it
    // ended.
    std::uint32_t offset = 512;
    ByteVector data;
    for (std::size_t slot = 0; slot < 16; ++slot) {
        const ByteVector wav = test::ReadFile(Sample(std::string(kWavFileNames[slot])));
        const auto length = static_cast<std::uint32_t>(wav.size());
        // For these plain files with 44-byte headers, byteLength is the file's RIFF size (length −
        // 8), the second word is 16 and the rate is always 32004.
        EXPECT_EQ(EntryOf(bank, slot), (BankTableEntry{length - 8, 16, 32004, offset})) << "slot " << slot;
        // Only the bytes after the 44-byte header are copied, so the offset grows by length − 44
        // and not by byteLength. For example, a 1044-byte file records 1036 but moves the offset
        // by only 1000.
        offset += length - 44;
        data.insert(data.end(), wav.begin() + 44, wav.end());
    }
    // The file ends exactly after the last slot's data; nothing is appended.
    EXPECT_EQ(ByteVector(bank.begin() + 512, bank.end()), data);
}

// The RIFF size counts the 36 header bytes before "data" too, so in the
// player each slot runs on into the next slot's first 18 samples, and the
// last one reaches past the end of the file, where the reader stops.
TEST_F(BankBuilderRun, TheBuiltBankLoadsInThePlayersReader) {
    Run({Build{"samples", "bank.mvi"}});
    // The reader takes the directory with a trailing separator (temp_ / "") and the file name
    // separately.
    const auto loaded = TryLoadInstrumentBank((temp_ / "").string(), "bank.mvi");
    ASSERT_TRUE(std::holds_alternative<InstrumentBank>(loaded));
    const InstrumentBank& bank = std::get<InstrumentBank>(loaded);
    EXPECT_EQ(FieldText(bank.packName), "Test Pack");
    EXPECT_EQ(FieldText(bank.author), "Melvo");
    // Each slot is given one start index into this vector.
    std::vector<std::int16_t> all;  // every slot's samples, back to back as in the file
    std::vector<std::size_t> starts;
    for (std::size_t slot = 0; slot < 16; ++slot) {
        starts.push_back(all.size());
        const std::vector<std::int16_t> samples = test::SlotSamples(slot);
        all.insert(all.end(), samples.begin(), samples.end());
    }
    for (std::size_t slot = 0; slot < 16; ++slot) {
        // byteLength exceeds the copied bytes by 36, which is 18 samples, so each slot reads its
        // own samples plus 18 more. The end is clipped to the total for the last slot, where the
        // file ends.
        const std::size_t end = std::min(all.size(), starts[slot] + test::SlotSamples(slot).size() + 18);
        const std::vector<std::int16_t> expected(all.begin() + static_cast<std::ptrdiff_t>(starts[slot]),
                                                 all.begin() + static_cast<std::ptrdiff_t>(end));
        EXPECT_EQ(bank.slots[slot].data, expected) << "slot " << slot;
    }
}

TEST_F(BankBuilderRun, AMissingFileEndsTheBuildAndLeavesTheOldBankAlone) {
    fs::remove(Sample("5.wav"));
    // Written first so the test can show that a failed build does not touch it.
    test::WriteTextFile(temp_ / "bank.mvi", "the bank from last week");
    const Build build{"samples", "bank.mvi"};
    EXPECT_EQ(Run({build}).standardOutput,
              RunTranscript({{build, ImportLines("samples", 4) + "Error loading: samples/5.wav\nAborting.\n"}}));
    EXPECT_EQ(test::ReadFile(temp_ / "bank.mvi"), test::BytesOf("the bank from last week"));
    // Only samples and bank.mvi remain, so no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp_.path()), fs::directory_iterator()), 2);
}

TEST_F(BankBuilderRun, ADirectoryWhereAWavFileShouldBeCannotBeLoaded) {
    // A directory under the wav's name fails to load, the same as a missing file.
    fs::remove(Sample("11.wav"));
    fs::create_directory(Sample("11.wav"));
    const Build build{"samples", "bank.mvi"};
    EXPECT_EQ(Run({build}).standardOutput,
              RunTranscript({{build, ImportLines("samples", 10) + "Error loading: samples/11.wav\nAborting.\n"}}));
    // No bank existed before this build, and the failed build creates none.
    EXPECT_FALSE(fs::exists(temp_ / "bank.mvi"));
}

// One RIFF size to write into 9.wav and whether the build should accept it.
struct SizeCase {
    std::uint32_t riffSize;
    bool accepted;
};

class BankBuilderSizeLimit : public BankBuilderRun, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BankBuilderSizeLimit, TheRiffSizeMayBeAtMost300000) {
    // A real file of that size: 36 header bytes before "data" and the rest samples.
    const std::size_t sampleCount = (GetParam().riffSize - 36) / 2;
    ByteVector wav = test::PlainWav(std::vector<std::int16_t>(sampleCount, 100));
    wav.resize(GetParam().riffSize + 8, 0);
    // PlainWav's own RIFF size is overwritten with the size under test; for 300000 it is already
    // the same.
    WriteU32le(wav, 4, GetParam().riffSize);
    test::WriteFile(Sample("9.wav"), wav);

    const Build build{"samples", "bank.mvi"};
    const std::string lines = GetParam().accepted
                                  ? ImportLines("samples", 16) + kFinished
                                  : ImportLines("samples", 8) +
                                        "Importing samples/9.wav ...\nLimit Exceed for samples/9.wav ...\nAborting.\n";
    EXPECT_EQ(Run({build}).standardOutput, RunTranscript({{build, lines}}));
    ASSERT_EQ(fs::exists(temp_ / "bank.mvi"), GetParam().accepted);
    if (GetParam().accepted) {
        // 9.wav is slot 8, and at the limit its byteLength is the RIFF size itself.
        EXPECT_EQ(EntryOf(test::ReadFile(temp_ / "bank.mvi"), 8).byteLength, 300000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BankBuilderSizeLimit,
                         ::testing::Values(SizeCase{300000, true}, SizeCase{300001, false}));

TEST_F(BankBuilderRun, AChunkAfterTheDataChunkIsCopiedAsSampleBytes) {
    ByteVector wav = test::PlainWav(test::SlotSamples(2));
    // A 12-byte chunk is placed after the samples, and the RIFF size is updated to count it.
    const ByteVector trailer = test::BytesOf("LIST\x04\0\0\0INFO");
    wav.insert(wav.end(), trailer.begin(), trailer.end());
    WriteU32le(wav, 4, static_cast<std::uint32_t>(wav.size() - 8));
    test::WriteFile(Sample("3.wav"), wav);

    Run({Build{"samples", "bank.mvi"}});
    const ByteVector bank = test::ReadFile(temp_ / "bank.mvi");
    const BankTableEntry third = EntryOf(bank, 2);
    EXPECT_EQ(third.byteLength, wav.size() - 8);
    // Everything after the 44-byte header is copied, the trailing chunk included.
    EXPECT_EQ(Slice(bank, third.dataOffset, wav.size() - 44), ByteVector(wav.begin() + 44, wav.end()));
    // The next slot starts right after the copied bytes, trailer included.
    EXPECT_EQ(EntryOf(bank, 3).dataOffset, third.dataOffset + wav.size() - 44);
}

TEST_F(BankBuilderRun, DataInTheLastEightBytesCopiesNothing) {
    ByteVector wav = test::PlainWav({});
    // Changing 'd' to 'D' at offset 36 hides the normal tag, so the builder has to search the rest
    // of the file.
    wav[36] = 'D';  // the usual tag no longer counts
    // A "data" tag that appears within the last eight bytes leaves no sample bytes after it.
    const ByteVector tail = test::BytesOf("data\x01\x02\x03");
    wav.insert(wav.end(), tail.begin(), tail.end());
    WriteU32le(wav, 4, static_cast<std::uint32_t>(wav.size() - 8));
    test::WriteFile(Sample("6.wav"), wav);

    const Build build{"samples", "bank.mvi"};
    // Unlike a file with no tag at all, this file still prints its "Imported." line.
    EXPECT_EQ(Run({build}).standardOutput, RunTranscript({{build, ImportLines("samples", 16) + kFinished}}));
    const ByteVector bank = test::ReadFile(temp_ / "bank.mvi");
    EXPECT_EQ(EntryOf(bank, 5).byteLength, wav.size() - 8);
    // Slot 5 copies nothing, so slot 6 starts at the same offset.
    EXPECT_EQ(EntryOf(bank, 5).dataOffset, EntryOf(bank, 6).dataOffset);
}

TEST_F(BankBuilderRun, OddFilesWhereAWavFileShouldBeAreRefusedWithoutWaiting) {
    const Build build{"samples", "bank.mvi"};
    // The tool is run once per odd kind; SCOPED_TRACE labels any failure with that kind.
    for (const test::OddFileKind kind : test::kOddFileKinds) {
        SCOPED_TRACE(test::OddFileName(kind));
        // remove_all clears whatever the previous kind left at that path, directories included.
        fs::remove_all(Sample("3.wav"));
        test::MakeOddFile(Sample("3.wav"), kind);
        EXPECT_EQ(Run({build}).standardOutput,
                  RunTranscript({{build, ImportLines("samples", 2) + "Error loading: samples/3.wav\nAborting.\n"}}));
        EXPECT_FALSE(fs::exists(temp_ / "bank.mvi"));
    }
}

// Signals that end the tool at random points of a build of large files:
// no temporary file stays, and the bank is the old one or a whole new one.
// (scripts/interrupt-bank-builds runs the same many times over.)
TEST_F(BankBuilderRun, SignalsDuringABuildLeaveNoTemporaryFile) {
    // (300000 − 36) / 2 samples give each file a RIFF size of exactly 300000, which makes the
    // build as long as possible.
    const std::vector<std::int16_t> largest((300000 - 36) / 2, 1234);  // the largest size the builder takes
    fs::create_directory(temp_ / "large");
    for (const std::string_view name : kWavFileNames) {
        test::WriteFile(temp_ / "large" / std::string(name), test::PlainWav(largest));
    }
    const std::string answers = AnswersFor({Build{"large", "bank.mvi"}});
    test::ProcessOptions options;
    options.workingDirectory = temp_.path();
    // An uninterrupted build first produces the complete new bank that interrupted runs are
    // compared against.
    ASSERT_EQ(test::RunToolIn(temp_.path(), {}, answers).exitStatus, 0);
    const ByteVector whole = test::ReadFile(temp_ / "bank.mvi");
    const ByteVector old = test::BytesOf("the bank from before");

    // The fixed seed makes the delays the same on every run of the test.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> delayMicroseconds(0, 60000);
    int interrupted = 0;
    for (int run = 0; run < 24; ++run) {
        // The runs cycle through SIGTERM, SIGINT and SIGHUP, eight runs each.
        const int signalNumber = std::array{SIGTERM, SIGINT, SIGHUP}[static_cast<std::size_t>(run % 3)];
        // The old bank is restored before each run, so the run can only keep it or replace it with
        // the whole new one.
        test::WriteFile(temp_ / "bank.mvi", old);
        test::RunningProcess tool({test::kToolProgram}, options);
        tool.WriteStdin(answers);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        tool.SendSignal(signalNumber);
        ASSERT_TRUE(tool.WaitForExit(std::chrono::seconds(20)));
        // The tool may finish before the signal arrives; only runs that the signal actually ended
        // are counted.
        interrupted += tool.endingSignal() == signalNumber ? 1 : 0;
        const ByteVector bank = test::ReadFile(temp_ / "bank.mvi");
        EXPECT_TRUE(bank == old || bank == whole) << "run " << run;
        // Three entries are expected: samples, large and bank.mvi, so nothing temporary is left.
        EXPECT_EQ(std::distance(fs::directory_iterator(temp_.path()), fs::directory_iterator()), 3) << "run " << run;
    }
    // At least one run must really have been cut short, or the loop proves nothing.
    EXPECT_GT(interrupted, 0);
}

TEST_F(BankBuilderRun, EachBuildOfARunStartsAgainAtTheFirstFile) {
    // A second, complete set of files is made so that the first build can fail while the second
    // one succeeds.
    test::WriteSixteenWavs(temp_ / "broken");
    fs::remove(temp_ / "broken" / "5.wav");
    const Build failing{"broken", "first.mvi"};
    const Build succeeding{"samples", "second.mvi", "Second", "Someone"};
    // The failing build stops after four imports. The next build prints all sixteen of its own
    // import lines from the first file onward.
    EXPECT_EQ(Run({failing, succeeding}).standardOutput,
              RunTranscript({{failing, ImportLines("broken", 4) + "Error loading: broken/5.wav\nAborting.\n"},
                             {succeeding, ImportLines("samples", 16) + kFinished}}));
    EXPECT_FALSE(fs::exists(temp_ / "first.mvi"));
    // The second build's bank must load in the player's reader.
    EXPECT_TRUE(std::holds_alternative<InstrumentBank>(TryLoadInstrumentBank((temp_ / "").string(), "second.mvi")));
}

// End of input at the last question used to build the bank with an empty
// author; now it ends the tool and no bank is written.
TEST_F(BankBuilderRun, EndOfInputAtAQuestionEndsTheToolWithoutABank) {
    // Input ends right after the pack-name answer, before an author is given.
    const auto result = test::RunToolIn(temp_.path(), {}, "3\nsamples\nbank.mvi\nPack\n");
    EXPECT_EQ(result.exitStatus, 0);
    // Output stops after the Author prompt and one empty line; no build lines or menu follow.
    EXPECT_EQ(result.standardOutput, test::kOpening +
                                         "3\nRead from which directory? (example: samples)\nsamples\n"
                                         "Save as?  (example: instr.mvi) \nbank.mvi\nPack name?\nPack\nAuthor?\n\n");
    EXPECT_FALSE(fs::exists(temp_ / "bank.mvi"));
}

}  // namespace
}  // namespace melvo
