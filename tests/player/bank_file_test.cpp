/*
 * Checks the instrument bank reader against byte images built by the shared fixtures from a bank
 * table and data bytes. A malformed header or table is refused with the message of the first check
 * it fails. A well-formed table yields slots whose sample counts and values follow from their
 * offsets and byte lengths. SparseSource can claim far more bytes than it holds and counts what
 * the reader asks for, so tests bound both the bytes read and the memory a table may demand. The
 * last group writes real files into a temporary directory to check when TryLoadInstrumentBank
 * turns to default.mvi.
 */
#include "player/bank_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <utility>

#include "tests/support/fixtures.hpp"

namespace melvo {
namespace {

using test::ByteVector;

// Every entry passes the reader's checks: 16-bit samples at kBankSampleRate, zero length, offset
// 512, where these tests put the first data byte. Each case then changes only the entry or header
// bytes it is about.
BankTable PlainTable() {
    BankTable table{};
    for (auto& entry : table) {
        entry = BankTableEntry{0, 16, kBankSampleRate, 512};
    }
    return table;
}

// With the default empty data, any slot given a nonzero length reaches past the end of the file.
ByteVector BankWith(const BankTable& table, const ByteVector& data = {}) {
    return test::BankFileBytesWithTable(table, data);
}

// Takes the bytes by value and overwrites them from `offset`, so a case starts from a valid file.
// For example, patching {0, 0} at offset 4 sets the two-byte version field to zero.
ByteVector Patched(ByteVector bytes, std::size_t offset, std::initializer_list<std::uint8_t> patch) {
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

ByteVector Truncated(ByteVector bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// `file` is the whole input and `message` is the exact text BankLoadMessage must give for the
// resulting error.
struct BankErrorCase {
    const char* name;
    ByteVector file;
    const char* message;
};

// Lets gtest print a failing case by its name instead of dumping the file's bytes.
void PrintTo(const BankErrorCase& testCase, std::ostream* out) { *out << testCase.name; }

class BankReaderMessages : public ::testing::TestWithParam<BankErrorCase> {};

// The ASSERT comes first so std::get is reached only when the result really holds an error.
TEST_P(BankReaderMessages, RefusesWithTheFirstFailingCheck) {
    const auto result = ParseInstrumentBank(MemoryByteSource(GetParam().file));
    ASSERT_TRUE(std::holds_alternative<BankLoadError>(result));
    EXPECT_EQ(BankLoadMessage(std::get<BankLoadError>(result)), GetParam().message);
}

BankTable WithEntry(std::size_t index, BankTableEntry entry) {
    BankTable table = PlainTable();
    table[index] = entry;
    return table;
}

const char* const kTooNew = "too new version of the format, this version only suports fileformat v1 max";

// The cases fix the order of the checks. A full file with a wrong magic is refused at once. Six
// bytes with a good magic are too short, since the compression byte at offset 6 is missing.
// Compression is checked before the version, and the version before the table's length: seven
// bytes with version 2 are too new, not too short. An entry's bits are checked before its rate. A
// version of 0xFFFF counts as too new, not as invalid. The last argument names each generated test
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Checks, BankReaderMessages,
    ::testing::Values(
        BankErrorCase{"ThreeBytes", {'m', 'e', 'l'}, "file is too short"},
        BankErrorCase{"WrongMagic", Patched(BankWith(PlainTable()), 0, {'M'}), "not a valid .mvi file"},
        BankErrorCase{"SongMagic", Patched(BankWith(PlainTable()), 0, {'m', 'e', 'l', 'v'}), "not a valid .mvi file"},
        BankErrorCase{"NoCompressionByte", {'m', 'e', 'l', 'i', 1, 0}, "file is too short"},
        BankErrorCase{"CompressionBeforeVersion", Patched(BankWith(PlainTable()), 4, {0, 0, 1}),
                      "no compression supported yet"},
        BankErrorCase{"VersionZero", Patched(BankWith(PlainTable()), 4, {0, 0}), "not a valid version number"},
        BankErrorCase{"VersionTwo", Patched(BankWith(PlainTable()), 4, {2, 0}), kTooNew},
        BankErrorCase{"VersionNegative", Patched(BankWith(PlainTable()), 4, {0xFF, 0xFF}), kTooNew},
        BankErrorCase{"HeaderOnlyVersionTwo", {'m', 'e', 'l', 'i', 2, 0, 0}, kTooNew},
        BankErrorCase{"TableCutShort", Truncated(BankWith(PlainTable()), 335), "file is too short"},
        BankErrorCase{"EightBitSlot", BankWith(WithEntry(3, {0, 8, kBankSampleRate, 512})),
                      "only 16 bit samples supported at the moment"},
        BankErrorCase{"BitsCheckedBeforeRate", BankWith(WithEntry(0, {0, 8, 44100, 512})),
                      "only 16 bit samples supported at the moment"},
        BankErrorCase{"ThirtyTwoThousand", BankWith(WithEntry(7, {0, 16, 32000, 512})),
                      "only 32khz samples supported atm"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The data bytes count up from 0, so a sample is two consecutive byte values, little-endian. Slot
// 0 at offset 512 starts with bytes 0 and 1, giving 0x0100, and its 1001-byte length drops the odd
// byte, leaving 500. Slot 1 at 514 reads bytes 2 to 5 even though slot 0 covers them too. "Pack"
// and "Author" are what BankFileBytesWithTable writes when given no names.
TEST(BankReader, SlotsHoldByteLengthOverTwoSamplesFromTheirOffset) {
    ByteVector data;
    for (int i = 0; i < 1200; ++i) {
        data.push_back(static_cast<std::uint8_t>(i));
    }
    BankTable table = PlainTable();
    table[0] = {1001, 16, kBankSampleRate, 512};  // odd length: 500 samples
    table[1] = {4, 16, kBankSampleRate, 514};     // overlaps slot 0
    table[2] = {0, 16, kBankSampleRate, 512};
    const auto result = ParseInstrumentBank(MemoryByteSource(BankWith(table, data)));
    ASSERT_TRUE(std::holds_alternative<InstrumentBank>(result));
    const InstrumentBank& bank = std::get<InstrumentBank>(result);
    EXPECT_EQ(FieldText(bank.packName), "Pack");
    EXPECT_EQ(FieldText(bank.author), "Author");
    EXPECT_EQ(bank.slots[0].count, 500u);
    ASSERT_EQ(bank.slots[0].data.size(), 500u);
    EXPECT_EQ(bank.slots[0].data[0], 0x0100);
    EXPECT_EQ(bank.slots[1].data, (std::vector<std::int16_t>{0x0302, 0x0504}));
    EXPECT_EQ(bank.slots[2].count, 0u);
}

// The file ends 5 bytes after offset 512. Slot 0 asks for 100 bytes but gets only the two whole
// samples, and the fifth byte is dropped. Slot 1 at 514 keeps one sample. Slot 2, which begins
// past the end, comes out empty rather than making the load fail.
TEST(BankReader, SlotsPastTheEndKeepOnlyWholeSamplesInsideTheFile) {
    const ByteVector data = {1, 0, 2, 0, 3};  // two whole samples and a stray byte
    BankTable table = PlainTable();
    table[0] = {100, 16, kBankSampleRate, 512};          // reaches past the end
    table[1] = {0xFFFFFFFEu, 16, kBankSampleRate, 514};  // huge: must not allocate 4 GiB
    table[2] = {10, 16, kBankSampleRate, 0xFFFFFFF0u};   // begins beyond the end
    table[3] = {2, 16, kBankSampleRate, 512};            // read after the others, unaffected
    const auto result = ParseInstrumentBank(MemoryByteSource(BankWith(table, data)));
    ASSERT_TRUE(std::holds_alternative<InstrumentBank>(result));
    const InstrumentBank& bank = std::get<InstrumentBank>(result);
    EXPECT_EQ(bank.slots[0].data, (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(bank.slots[1].data, (std::vector<std::int16_t>{2}));
    EXPECT_EQ(bank.slots[2].count, 0u);
    EXPECT_EQ(bank.slots[3].data, (std::vector<std::int16_t>{1}));
}

// A bank file as a sparse file looks: `head` holds the bytes written, and
// the rest of the `claimedSize` bytes read as zeros. Counts what is read.
class SparseSource final : public ByteSource {
public:
    SparseSource(ByteVector head, std::uint64_t claimedSize) : head_(std::move(head)), size_(claimedSize) {}
    std::uint64_t Size() const override { return size_; }
    // Returns min(out.size(), size_ - offset) bytes, or none at or past the claimed size.
    // Positions beyond head_ read as zero, so claiming 2^40 bytes costs only head_'s memory.
    std::size_t ReadAt(std::uint64_t offset, MutableBytes out) const override {
        const std::size_t count =
            offset < size_ ? static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size_ - offset)) : 0;
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = offset + i < head_.size() ? head_[static_cast<std::size_t>(offset + i)] : 0;
        }
        // Counts what was returned, not what was asked for.
        bytesRead_ += count;
        return count;
    }
    std::uint64_t bytesRead() const { return bytesRead_; }

private:
    ByteVector head_;
    std::uint64_t size_;
    // Mutable because ByteSource's ReadAt is const yet must count.
    mutable std::uint64_t bytesRead_ = 0;
};

// Bytes that count up modulo 251, so a sample's value depends on where in the data it is read.
ByteVector CountingBytes(std::size_t size) {
    ByteVector data(size);
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = static_cast<std::uint8_t>(i % 251);
    }
    return data;
}

// Decodes the expected samples straight from the built file with the fixture's ReadS16le, apart
// from the reader under test.
std::vector<std::int16_t> SamplesAt(const ByteVector& file, std::size_t offset, std::size_t count) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < count; ++i) {
        samples.push_back(ReadS16le(file, offset + 2 * i));
    }
    return samples;
}

// A table whose entries all claim everything from the first data byte on
// must not make the reader copy the file once per slot.
TEST(BankReader, SlotsThatNameTheSameBytesShareOneCopy) {
    // 4000 data bytes, so every slot from offset 512 clamps to 2000 samples.
    const ByteVector data = CountingBytes(4000);
    BankTable table = PlainTable();
    for (auto& entry : table) {
        entry.byteLength = 0xFFFFFFFEu;
    }
    const ByteVector file = BankWith(table, data);
    // The claimed size equals the real one; SparseSource serves here only to count the bytes read.
    const SparseSource source(file, file.size());
    const auto result = ParseInstrumentBank(source);
    ASSERT_TRUE(std::holds_alternative<InstrumentBank>(result));
    const InstrumentBank& bank = std::get<InstrumentBank>(result);
    for (const SampleSlot& slot : bank.slots) {
        EXPECT_EQ(slot.data, SamplesAt(file, 512, 2000));
        EXPECT_EQ(slot.count, 2000u);
        // The same buffer address for every slot shows that all sixteen share slot 0's copy.
        EXPECT_EQ(slot.data.data(), bank.slots[0].data.data());
    }
    // Bounding the total reads by one file size shows the data was not read again for each slot.
    EXPECT_LE(source.bytesRead(), file.size());
}

// Slots at odd and even offsets, overlapping, reading past the end: each
// holds exactly the samples that its own offset gives.
TEST(BankReader, SlotsAtEvenAndOddOffsetsDecodeTheirOwnBytes) {
    const ByteVector data = CountingBytes(200);
    BankTable table = PlainTable();
    // Each pair is (offset, length), stored below as {length, 16, rate, offset}.
    const std::pair<std::uint32_t, std::uint32_t> ranges[] = {
        {513, 10}, {512, 10}, {515, 4}, {600, 1000}, {711, 2}, {701, 1000}, {520, 3}, {711, 0},
    };
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
        table[i] = {ranges[i].second, 16, kBankSampleRate, ranges[i].first};
    }
    const ByteVector file = BankWith(table, data);
    const auto result = ParseInstrumentBank(MemoryByteSource(file));
    ASSERT_TRUE(std::holds_alternative<InstrumentBank>(result));
    const InstrumentBank& bank = std::get<InstrumentBank>(result);
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
        const auto [offset, length] = ranges[i];
        // The file is 712 bytes (512 + 200). A slot keeps the smaller of half its length and half
        // of what lies after its offset. {600, 1000} gives min(500, 56) = 56, {701, 1000} gives
        // min(500, 5) = 5, and {711, 2} gives 0 because only one byte remains.
        const std::size_t count = std::min<std::size_t>(length / 2, (file.size() - offset) / 2);
        EXPECT_EQ(bank.slots[i].data, SamplesAt(file, offset, count)) << "slot " << i;
        EXPECT_EQ(bank.slots[i].count, count) << "slot " << i;
    }
}

// What a file claims to hold costs nothing; what its table reaches within
// that claim is bounded, and a failed allocation is the reader's own error.
TEST(BankReader, HugeBanksAreRefusedBeforeAnythingIsRead) {
    // The source claims 2^40 bytes; the claim alone must not trip the size limit.
    constexpr std::uint64_t kHuge = std::uint64_t{1} << 40;
    BankTable smallSlots = PlainTable();
    smallSlots[0].byteLength = 4096;
    const SparseSource small(BankWith(smallSlots), kHuge);
    const auto loaded = ParseInstrumentBank(small);
    ASSERT_TRUE(std::holds_alternative<InstrumentBank>(loaded));
    EXPECT_EQ(std::get<InstrumentBank>(loaded).slots[0].count, 2048u);
    // The 512 bytes before the data plus slot 0's 4096. The other slots have length zero and cost
    // no reads.
    EXPECT_LE(small.bytesRead(), 512u + 4096u);

    BankTable oneHugeSlot = PlainTable();
    // In a 2^40-byte file the end of the file does not clamp this near-4 GiB claim, so the limit
    // alone must refuse it.
    oneHugeSlot[15].byteLength = 0xFFFFFFFEu;
    // Two slots that fit one by one, not together: one even, one odd.
    BankTable twoLargeSlots = PlainTable();
    // 600u << 20 is 600 MiB. Both offsets lie well inside the claimed file, and the test expects
    // the two to be counted together and refused.
    twoLargeSlots[0] = {600u << 20, 16, kBankSampleRate, 512};
    twoLargeSlots[1] = {600u << 20, 16, kBankSampleRate, 513};
    for (const BankTable& table : {oneHugeSlot, twoLargeSlots}) {
        const SparseSource huge(BankWith(table), kHuge);
        const auto result = ParseInstrumentBank(huge);
        ASSERT_TRUE(std::holds_alternative<BankLoadError>(result));
        EXPECT_EQ(BankLoadMessage(std::get<BankLoadError>(result)), "bank is too large");
        // No more than the first 512 bytes are read, so the refusal comes before any slot's bytes
        // are fetched.
        EXPECT_LE(huge.bytesRead(), 512u);
    }
}

TEST(BankReader, RunningOutOfMemoryIsTheReadersOwnError) {
    // A source that cannot deliver the slots' bytes for want of memory.
    class StarvedSource final : public ByteSource {
    public:
        explicit StarvedSource(ByteVector file) : file_(std::move(file)) {}
        std::uint64_t Size() const override { return file_.size(); }
        std::size_t ReadAt(std::uint64_t offset, MutableBytes out) const override {
            // Reads below kBankFirstDataOffset come from the file, so header and table parse. The
            // first read of sample data throws, and the test expects ParseInstrumentBank to return
            // its own memory error instead of letting the exception escape.
            if (offset >= kBankFirstDataOffset) {
                throw std::bad_alloc();
            }
            // A temporary MemoryByteSource over file_ is built for each call; it lives until the
            // read it serves returns.
            return MemoryByteSource(file_).ReadAt(offset, out);
        }

    private:
        ByteVector file_;
    };
    BankTable table = PlainTable();
    // Gives a slot data bytes, so the reader must read past the table.
    table[3].byteLength = 8;
    const auto result = ParseInstrumentBank(StarvedSource(BankWith(table, CountingBytes(8))));
    ASSERT_TRUE(std::holds_alternative<BankLoadError>(result));
    EXPECT_EQ(BankLoadMessage(std::get<BankLoadError>(result)), "not enough memory for the bank");
}

// The fallback to "default.mvi" in the same directory, exactly when the
// named file cannot be opened.
class BankFallback : public ::testing::Test {
protected:
    // Ends in a slash. The bank's name is passed to TryLoadInstrumentBank as a separate argument.
    std::string Directory() const { return (dir_.path() / "instruments").string() + "/"; }
    // create_directories does nothing when the directory already exists, so Put may be called any
    // number of times.
    void Put(const std::string& name, const ByteVector& bytes) {
        std::filesystem::create_directories(dir_.path() / "instruments");
        test::WriteFile(dir_.path() / "instruments" / name, bytes);
    }
    // The pack name is what tells which of the two files was loaded.
    static ByteVector NamedBank(const std::string& pack) { return test::BankFileBytes({{1, 2}}, pack); }

    test::TempDir dir_;
};

TEST_F(BankFallback, NamedBankIsUsedWhenItOpens) {
    Put("drums.mvi", NamedBank("Drums"));
    Put("default.mvi", NamedBank("Default"));
    const auto result = TryLoadInstrumentBank(Directory(), "drums.mvi");
    ASSERT_TRUE(std::holds_alternative<InstrumentBank>(result));
    EXPECT_EQ(FieldText(std::get<InstrumentBank>(result).packName), "Drums");
}

TEST_F(BankFallback, MissingEmptyOrDirectoryNameFallsBackToDefault) {
    Put("default.mvi", NamedBank("Default"));
    // A directory with a bank's name cannot be opened as a file, so it counts as a missing bank.
    std::filesystem::create_directory(dir_.path() / "instruments" / "folder.mvi");
    for (const std::string name : {"drums.mvi", "", "folder.mvi"}) {
        const auto result = TryLoadInstrumentBank(Directory(), name);
        ASSERT_TRUE(std::holds_alternative<InstrumentBank>(result)) << "name '" << name << "'";
        EXPECT_EQ(FieldText(std::get<InstrumentBank>(result).packName), "Default");
    }
}

TEST_F(BankFallback, BadNamedBankIsReportedNotReplaced) {
    // Only the first magic byte changes, so the file opens but fails to parse. A bank that opens
    // and fails is reported, not swapped for the default.
    Put("drums.mvi", Patched(NamedBank("Drums"), 0, {'X'}));
    Put("default.mvi", NamedBank("Default"));
    const auto result = TryLoadInstrumentBank(Directory(), "drums.mvi");
    ASSERT_TRUE(std::holds_alternative<BankLoadError>(result));
    EXPECT_EQ(std::get<BankLoadError>(result), BankLoadError::NotABankFile);
}

// With no file at all, the error differs from every parse error above.
TEST_F(BankFallback, NeitherPresentIsErrorLoadingFile) {
    const auto result = TryLoadInstrumentBank(Directory(), "drums.mvi");
    ASSERT_TRUE(std::holds_alternative<BankLoadError>(result));
    EXPECT_EQ(BankLoadMessage(std::get<BankLoadError>(result)), "error loading file");
}

}  // namespace
}  // namespace melvo
