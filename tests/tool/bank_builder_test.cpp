/*
 * These tests call BuildBank and RunBankBuild inside the test process. A ScriptedScreen supplies
 * the typed answers and records everything shown. The fixture writes sixteen valid wav files into
 * a temporary samples directory and creates an empty out directory. Each test alters some files,
 * runs one build, then checks the shown text, the bank's bytes and the listing of the output
 * directory. Parameterized refusal cases each plant one bad file and expect the imports before it,
 * its failure lines and an outcome, with any older bank left unchanged. FileSizeLimit makes writes
 * fail through RLIMIT_FSIZE so that failures late in a build can be checked.
 */
#include "tool/bank_builder.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <functional>
#include <string>

#include "formats/byte_io.hpp"
#include "tests/tool/scripted_screen.hpp"
#include "tests/tool/wav_fixture.hpp"

namespace melvo {
namespace {

namespace fs = std::filesystem;
using test::ByteVector;

// These must match the tool's prompts exactly, including the double space and the trailing space.
const std::string kPrompts[] = {"Read from which directory? (example: samples)", "Save as?  (example: instr.mvi) ",
                                "Pack name?", "Author?"};

// What the screen shows of the four questions and their echoed answers.
std::string PromptLines(const BankBuildAnswers& answers) {
    return kPrompts[0] + "\n" + answers.directory + "\n" + kPrompts[1] + "\n" + answers.bankName + "\n" + kPrompts[2] +
           "\n" + answers.packName + "\n" + kPrompts[3] + "\n" + answers.author + "\n";
}

// Covers slots firstSlot up to endSlot, so tests can splice warning or partial lines between two
// ranges.
std::string ImportLines(const std::string& directory, std::size_t firstSlot, std::size_t endSlot) {
    std::string lines;
    for (std::size_t slot = firstSlot; slot < endSlot; ++slot) {
        lines += "Importing " + directory + "/" + std::string(kWavFileNames[slot]) + " ...\n";
        lines += std::string(kWavFileNames[slot]) + ": Imported.\n";
    }
    return lines;
}

// Bare file names, sorted, so that comparisons do not depend on the order in which the directory
// lists its entries.
std::vector<fs::path> EntriesOf(const fs::path& directory) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(directory)) {
        entries.push_back(entry.path().filename());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

class BankBuilderTest : public ::testing::Test {
protected:
    BankBuilderTest() {
        test::WriteSixteenWavs(samples_);
        fs::create_directories(out_);
    }

    // The full samples path is used, so every path the build prints contains it.
    BankBuildAnswers Answers(const std::string& bankName) const {
        return BankBuildAnswers{samples_.string(), bankName, "Pack", "Author"};
    }

    // Runs the whole operation as the menu would, with the answers typed.
    std::string Build(const BankBuildAnswers& answers) {
        // The answers are given in prompt order; the screen hands them out one per question.
        test::ScriptedScreen screen({answers.directory, answers.bankName, answers.packName, answers.author});
        // The operation returns BackToMenu whether the build succeeded or failed.
        EXPECT_EQ(BuildBank(screen), AfterOperation::BackToMenu);
        // All four answers must have been read.
        EXPECT_EQ(screen.unreadAnswers(), 0u);
        const std::string prompts = PromptLines(answers);
        EXPECT_EQ(screen.transcript().substr(0, prompts.size()), prompts);
        // Returns only the build's own lines after the echoed prompts; min keeps substr from
        // throwing when the transcript is shorter than the prompts.
        return screen.transcript().substr(std::min(prompts.size(), screen.transcript().size()));
    }

    std::string SlotPath(std::size_t slot) const { return (samples_ / std::string(kWavFileNames[slot])).string(); }

    test::TempDir temp_;
    fs::path samples_ = temp_ / "samples";
    fs::path out_ = temp_ / "out";
};

// One way to stop a build: how to plant the bad file, the lines and the outcome that follow.
struct RefusalCase {
    const char* name;
    std::function<void(const fs::path& samples)> arrange;
    std::size_t importedBeforeFailure;  // slots that print both of their lines first
    std::string failureLines;           // with {dir} for the sample directory
    BankBuildOutcome outcome;
};

// gtest then prints the case's name instead of the struct's raw bytes.
void PrintTo(const RefusalCase& testCase, std::ostream* out) { *out << testCase.name; }

// Replaces each "{dir}" with the directory; for example, "{dir}/5.wav" becomes the samples path
// followed by "/5.wav".
std::string WithDirectory(std::string text, const std::string& directory) {
    for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}")) {
        text.replace(at, 5, directory);
    }
    return text;
}

class BankBuilderRefusals : public BankBuilderTest, public ::testing::WithParamInterface<RefusalCase> {};

// Whatever stops a build, an older bank of the same name stays as it was and
// no temporary file is left beside it.
TEST_P(BankBuilderRefusals, StopAtTheFirstBadFileAndLeaveTheOldBank) {
    const RefusalCase& testCase = GetParam();
    testCase.arrange(samples_);
    const fs::path bank = out_ / "bank.mvi";
    test::WriteTextFile(bank, "old bank");

    const auto answers = Answers(bank.string());
    // RunBankBuild takes the answers directly, so the screen needs none and shows no prompts.
    test::ScriptedScreen screen({});
    EXPECT_EQ(RunBankBuild(answers, screen), testCase.outcome);

    EXPECT_EQ(screen.transcript(), ImportLines(samples_.string(), 0, testCase.importedBeforeFailure) +
                                       WithDirectory(testCase.failureLines, samples_.string()));
    EXPECT_EQ(test::ReadFile(bank), test::BytesOf("old bank"));
    // The out directory holds only the old bank, with no temporary file beside it.
    EXPECT_EQ(EntriesOf(out_), std::vector<fs::path>{"bank.mvi"});
}

// Overwrites a sample file with the given bytes.
void Replace(const fs::path& file, const ByteVector& bytes) { test::WriteFile(file, bytes); }

// Load errors print no "Importing" line, while a bad header or a size over the limit prints one
// first. In the last case, 1.wav grows to 2^32 − 512 + 44 bytes, so its 2^32 − 512 sample bytes
// starting at 512 would end at 2^32, one past what a 32-bit offset reaches.
INSTANTIATE_TEST_SUITE_P(
    Cases, BankBuilderRefusals,
    ::testing::Values(
        RefusalCase{"MissingFile", [](const fs::path& dir) { fs::remove(dir / "5.wav"); }, 4,
                    "Error loading: {dir}/5.wav\nAborting.\n", BankBuildOutcome::WavNotLoaded},
        RefusalCase{"EmptyFile", [](const fs::path& dir) { Replace(dir / "1.wav", {}); }, 0,
                    "Error loading: {dir}/1.wav\nAborting.\n", BankBuildOutcome::WavNotLoaded},
        RefusalCase{"DirectoryInItsPlace",
                    [](const fs::path& dir) {
                        fs::remove(dir / "13-2.wav");
                        fs::create_directory(dir / "13-2.wav");
                    },
                    13, "Error loading: {dir}/13-2.wav\nAborting.\n", BankBuildOutcome::WavNotLoaded},
        RefusalCase{"NoRiffTag",
                    [](const fs::path& dir) { Replace(dir / "2.wav", test::BytesOf("RIFX and then some")); }, 1,
                    "Importing {dir}/2.wav ...\nNo RIFF Header for {dir}/2.wav ...\nAborting.\n",
                    BankBuildOutcome::NoRiffHeader},
        RefusalCase{"RiffSizeAboveTheLimit",
                    [](const fs::path& dir) {
                        ByteVector wav = test::PlainWav({1, 2});
                        WriteU32le(wav, 4, 300001);
                        Replace(dir / "15.wav", wav);
                    },
                    15, "Importing {dir}/15.wav ...\nLimit Exceed for {dir}/15.wav ...\nAborting.\n",
                    BankBuildOutcome::LimitExceeded},
        // A small RIFF size says nothing of the file's length: data past what
        // the table's 32-bit offsets reach is refused too. The file is sparse.
        RefusalCase{"DataBeyondWhatTheTableAddresses",
                    [](const fs::path& dir) { fs::resize_file(dir / "1.wav", (std::uint64_t{1} << 32) - 512 + 44); }, 0,
                    "Importing {dir}/1.wav ...\nLimit Exceed for {dir}/1.wav ...\nAborting.\n",
                    BankBuildOutcome::LimitExceeded}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Limits the size of every file this process writes, the way a full disk
// would, for as long as the object lives.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first, so a write over the limit fails with an error instead of ending
    // the process. Only the soft limit is lowered, and the hard limit is kept.
    explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The saved limit and the previous handler are both put back.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // Copying is deleted so that the old limit and handler are restored exactly once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

TEST_F(BankBuilderTest, DataThatJustFitsTheTableIsCopiedAndAFailedWriteIsReportedInsteadOfDone) {
    // One byte less than the refused case: the sample bytes end exactly at
    // offset 2^32 - 1. The copy then fails on the file size limit, which the
    // build reports at its end; the old bank stays.
    fs::resize_file(samples_ / "1.wav", (std::uint64_t{1} << 32) - 1 - 512 + 44);
    const fs::path bank = out_ / "bank.mvi";
    test::WriteTextFile(bank, "old bank");
    std::string shown;
    {
        // The limit lives in this inner scope only, so reading the bank back afterwards is not
        // limited.
        const FileSizeLimit limit(64 * 1024);
        shown = Build(Answers(bank.string()));
    }
    // Every import and "Writing header." still print, because the failed write is reported only at
    // the end.
    EXPECT_EQ(shown, ImportLines(samples_.string(), 0, 16) + "RAW Samples written.\nWriting header.\nCould not write " +
                         bank.string() + ".\nAborting.\n");
    EXPECT_EQ(test::ReadFile(bank), test::BytesOf("old bank"));
    EXPECT_EQ(EntriesOf(out_), std::vector<fs::path>{"bank.mvi"});
}

TEST_F(BankBuilderTest, ABankNameThatNamesOneOfTheWavFilesIsRefusedBeforeAnythingIsWritten) {
    const ByteVector before = test::ReadFile(samples_ / "7.wav");
    // Three spellings of the same 7.wav: the plain slot path, one through ".", and one through
    // out/...
    for (const std::string& bankName :
         {SlotPath(6), (samples_ / "." / "7.wav").string(), (out_ / ".." / "samples" / "7.wav").string()}) {
        EXPECT_EQ(Build(Answers(bankName)), "Could not write " + bankName + ".\nAborting.\n");
    }
    // The wav is unchanged, and no new file has appeared among the samples.
    EXPECT_EQ(test::ReadFile(samples_ / "7.wav"), before);
    EXPECT_EQ(EntriesOf(samples_).size(), 16u);
}

TEST_F(BankBuilderTest, ABankThatCannotBeCreatedIsReportedBeforeAnyImport) {
    // The parent directory does not exist, so the bank cannot be created and no import starts.
    const std::string bankName = (temp_ / "no-such-directory" / "bank.mvi").string();
    EXPECT_EQ(Build(Answers(bankName)), "Could not write " + bankName + ".\nAborting.\n");
    // An empty name is refused the same way, and the message shows it empty.
    EXPECT_EQ(Build(Answers("")), "Could not write .\nAborting.\n");
}

TEST_F(BankBuilderTest, ABankThatCannotBeRenamedIntoPlaceIsReportedInsteadOfDone) {
    // A non-empty directory stands where the bank should go, so the build runs through and only
    // its last step fails.
    const fs::path bank = out_ / "taken";
    fs::create_directories(bank / "inside");
    EXPECT_EQ(Build(Answers(bank.string())), ImportLines(samples_.string(), 0, 16) +
                                                 "RAW Samples written.\nWriting header.\nCould not write " +
                                                 bank.string() + ".\nAborting.\n");
    // The directory and its contents are left as they were.
    EXPECT_TRUE(fs::is_directory(bank / "inside"));
    // The temporary file is gone as well.
    EXPECT_EQ(EntriesOf(out_), std::vector<fs::path>{"taken"});
}

// The table keeps what the files say, not what was copied: the player and
// stored banks rely on each of these.
TEST_F(BankBuilderTest, TheTableTakesTheRiffSizeAndTheNumberAtSixteenAndAlwaysTheRate32004) {
    ByteVector lyingSize = test::PlainWav({10, 20, 30});
    // The RIFF size claims 1000 while only 6 sample bytes follow the header.
    WriteU32le(lyingSize, 4, 1000);
    test::WriteFile(samples_ / "1.wav", lyingSize);
    // A format chunk of 18 bytes moves "data" to 38 and puts 18 at offset 16.
    ByteVector longFormat = test::PlainWav({40, 50}, 44100);
    WriteU32le(longFormat, 16, 18);
    longFormat.insert(longFormat.begin() + 36, {0, 0});
    WriteU32le(longFormat, 4, static_cast<std::uint32_t>(longFormat.size() - 8));
    test::WriteFile(samples_ / "2.wav", longFormat);

    const fs::path bank = out_ / "bank.mvi";
    // Only the start is checked, to confirm the build reached its imports.
    ASSERT_EQ(Build(Answers(bank.string())).substr(0, 9), "Importing");
    const ByteVector bytes = test::ReadFile(bank);
    const Bytes table = Bytes(bytes).subspan(kBankTableOffset);
    EXPECT_EQ(ReadU32le(table, 0), 1000u);  // byteLength: the RIFF size, not the 6 bytes copied
    EXPECT_EQ(ReadU32le(table, 8), 32004u);
    // Slot 1 takes its own, recomputed RIFF size.
    EXPECT_EQ(ReadU32le(table, 16 + 0), longFormat.size() - 8);
    EXPECT_EQ(ReadU32le(table, 16 + 4), 18u);  // bitsPerSample: whatever stands at offset 16
    EXPECT_EQ(ReadU32le(table, 16 + 8), 32004u);
    // Slot 1 starts after slot 0's 6 copied bytes, not after the 1000 its table entry claims.
    EXPECT_EQ(ReadU32le(table, 16 + 12), 512u + 6);
    EXPECT_EQ(ReadS16le(bytes, 512 + 6), 40);  // 2.wav's samples start after its own "data" tag
    // Slot 2 starts 4 bytes later, so 2.wav's padding and tag were not copied.
    EXPECT_EQ(ReadU32le(table, 32 + 12), 512u + 6 + 4);
}

TEST_F(BankBuilderTest, AFileWithoutDataGivesItsSlotNoBytesAndNoLineOfItsOwn) {
    ByteVector noData = test::PlainWav({1, 2, 3});
    // With the tag hidden, 4.wav prints only its "Importing" line.
    noData[36] = 'D';
    test::WriteFile(samples_ / "4.wav", noData);

    const fs::path bank = out_ / "bank.mvi";
    const std::string dir = samples_.string();
    EXPECT_EQ(Build(Answers(bank.string())), ImportLines(dir, 0, 3) + "Importing " + dir + "/4.wav ...\n" +
                                                 ImportLines(dir, 4, 16) +
                                                 "RAW Samples written.\nWriting header.\nDone.\n");
    const ByteVector bytes = test::ReadFile(bank);
    const Bytes table = Bytes(bytes).subspan(kBankTableOffset);
    const std::uint32_t fourthOffset = ReadU32le(table, 3 * 16 + 12);
    // byteLength is still the file's RIFF size.
    EXPECT_EQ(ReadU32le(table, 3 * 16 + 0), noData.size() - 8);
    // Slot 4 starts where slot 3 does, because slot 3 copied nothing.
    EXPECT_EQ(ReadU32le(table, 4 * 16 + 12), fourthOffset);
    // Slot 2's bytes end exactly at slot 3's offset.
    EXPECT_EQ(ReadU32le(table, 2 * 16 + 12) + 2 * test::SlotSamples(2).size(), fourthOffset);
}

TEST_F(BankBuilderTest, NamesAreCutToTheirFieldsAndTheReservedBytesStayZero) {
    const fs::path bank = out_ / "bank.mvi";
    BankBuildAnswers answers = Answers(bank.string());
    // 40 characters are cut to the 32-byte field, with no terminating zero.
    answers.packName = std::string(40, 'p');
    // A short author is zero-padded to 32 bytes.
    answers.author = "Melvo";
    Build(answers);
    const ByteVector bytes = test::ReadFile(bank);
    ASSERT_GE(bytes.size(), 512u);
    EXPECT_EQ(ByteVector(bytes.begin() + 7, bytes.begin() + 39), ByteVector(32, 'p'));
    EXPECT_EQ(ByteVector(bytes.begin() + 39, bytes.begin() + 71),
              ByteVector({'M', 'e', 'l', 'v', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ByteVector(bytes.begin() + 71, bytes.begin() + 80), ByteVector(9, 0));
    EXPECT_EQ(ByteVector(bytes.begin() + 336, bytes.begin() + 512), ByteVector(176, 0));
}

// A stereo or 8-bit file plays at the wrong speed or as noise, but the
// builder still copies its bytes as they are; each such file gets one
// warning line right after its "Imported." line, and nothing else changes.
TEST_F(BankBuilderTest, FilesThatWillNotPlayAsRecordedAreCopiedAndWarnedAbout) {
    const ByteVector stereoData = {1, 2, 3, 4, 5, 6, 7, 8};
    const ByteVector eightBitData = {0x80, 0x81, 0x82};
    test::WriteFile(samples_ / "3.wav", test::WavWithFormat({1, 2, 44100, 16, std::nullopt}, stereoData));
    test::WriteFile(samples_ / "13-2.wav", test::WavWithFormat({1, 1, 32004, 8, std::nullopt}, eightBitData));

    const fs::path bank = out_ / "bank.mvi";
    const std::string dir = samples_.string();
    // Both warnings end with this same suffix.
    const std::string needs = "; the bank needs mono, 16-bit, played at 32004 Hz.\n";
    EXPECT_EQ(Build(Answers(bank.string())),
              ImportLines(dir, 0, 3) + "3.wav: Warning: holds stereo, 16-bit, 44100 Hz" + needs +
                  ImportLines(dir, 3, 14) + "13-2.wav: Warning: holds mono, 8-bit, 32004 Hz" + needs +
                  ImportLines(dir, 14, 16) + "RAW Samples written.\nWriting header.\nDone.\n");

    const ByteVector bytes = test::ReadFile(bank);
    const Bytes table = Bytes(bytes).subspan(kBankTableOffset);
    for (const auto& [slot, data] : {std::pair{std::size_t{2}, stereoData}, std::pair{std::size_t{13}, eightBitData}}) {
        const std::uint32_t offset = ReadU32le(table, slot * 16 + 12);
        // The copied bytes must lie inside the file before they are compared.
        ASSERT_LE(offset + data.size(), bytes.size());
        EXPECT_EQ(ByteVector(bytes.begin() + offset, bytes.begin() + offset + static_cast<std::ptrdiff_t>(data.size())),
                  data)
            << "slot " << slot;
        EXPECT_EQ(ReadU32le(table, slot * 16 + 4), 16u);     // the number at 16, as for any file
        EXPECT_EQ(ReadU32le(table, slot * 16 + 8), 32004u);  // the rate the bank always claims
    }
    // Slot 14 starts right after slot 13's 3 bytes; odd lengths are not padded.
    EXPECT_EQ(ReadU32le(table, 14 * 16 + 12), ReadU32le(table, 13 * 16 + 12) + eightBitData.size());
}

}  // namespace
}  // namespace melvo
