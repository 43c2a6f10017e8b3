/*
 * Loads an instrument bank from a ByteSource. It checks the header, decodes the slot table and
 * refuses the bank on the first bad entry, then clips each slot's sample range to the source size.
 * Slots are grouped by the parity of their byte offset into two stores, each read and decoded
 * once; every slot becomes a view into its store's shared vector. FindAndLoadBank searches the
 * directories for a file that opens, hands it to the parser and returns the search record
 * alongside the result.
 */
#include "player/bank_file.hpp"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

#include "platform/file_byte_source.hpp"
#include "platform/files.hpp"

namespace melvo {
namespace {

constexpr HeaderRefusals<BankLoadError> kBankHeaderRefusals = {
    BankLoadError::FileTooShort,   BankLoadError::NotABankFile,  BankLoadError::CompressionUnsupported,
    BankLoadError::InvalidVersion, BankLoadError::VersionTooNew,
};

// Reading 1 MiB at a time keeps the temporary byte buffer bounded, however large a store is.
constexpr std::size_t kReadPieceSize = std::size_t{1} << 20;

// Where a slot's whole samples lie in the source, cut to its size.
struct SlotRange {
    std::uint64_t offset = 0;
    std::uint64_t count = 0;
};

// The count is whole samples only, cut to what the source holds after dataOffset. With offset 100,
// byteLength 50 and source size 120, available is 10, so count is min(25, 10) = 10. An offset past
// the end gives 0.
SlotRange RangeOf(const BankTableEntry& entry, std::uint64_t sourceSize) {
    const std::uint64_t available = entry.dataOffset < sourceSize ? (sourceSize - entry.dataOffset) / 2 : 0;
    return SlotRange{entry.dataOffset, std::min<std::uint64_t>(entry.byteLength / 2, available)};
}

// The samples of one alignment (slots at even or at odd offsets) decoded
// once from the first byte any such slot reaches to the last.
struct SampleStore {
    std::uint64_t firstByte = 0;
    std::uint64_t endByte = 0;  // equal to firstByte when no slot needs it
    std::shared_ptr<const std::vector<std::int16_t>> samples;
};

using SlotRanges = std::array<SlotRange, kBankSlotCount>;

// With slots at byte 10 (5 samples) and byte 14 (3 samples), the store covers bytes 10 to 20.
// Empty slots are skipped, and with no matching slot both bounds stay 0.
SampleStore StoreExtent(const SlotRanges& ranges, std::uint64_t alignment) {
    SampleStore store;
    bool any = false;
    for (const SlotRange& range : ranges) {
        if (range.count == 0 || range.offset % 2 != alignment) {
            continue;
        }
        const std::uint64_t end = range.offset + 2 * range.count;
        store.firstByte = any ? std::min(store.firstByte, range.offset) : range.offset;
        store.endByte = any ? std::max(store.endByte, end) : end;
        any = true;
    }
    return store;
}

// Reads the store's samples; a source that ends early leaves it shorter.
// Throws std::bad_alloc when memory runs out.
void ReadStore(const ByteSource& source, SampleStore& store) {
    const auto count = static_cast<std::size_t>((store.endByte - store.firstByte) / 2);
    auto samples = std::make_shared<std::vector<std::int16_t>>(count);
    std::vector<std::uint8_t> piece(std::min(count * 2, kReadPieceSize));
    std::size_t done = 0;
    // Only whole samples are counted. Because want is even, an odd or short read ends the loop,
    // and the resize then drops the unread tail.
    while (done < count) {
        const std::size_t want = std::min(piece.size(), (count - done) * 2);
        const std::size_t got =
            source.ReadAt(store.firstByte + 2 * std::uint64_t{done}, MutableBytes(piece.data(), want));
        for (std::size_t i = 0; i + 1 < got; i += 2) {
            (*samples)[done + i / 2] = ReadS16le(piece, i);
        }
        done += got / 2;
        if (got < want) {
            break;
        }
    }
    samples->resize(done);
    store.samples = std::move(samples);
}

}  // namespace

std::string_view BankLoadMessage(BankLoadError error) {
    switch (error) {
        case BankLoadError::FileNotFound:
            return "error loading file";
        case BankLoadError::NotABankFile:
            return "not a valid .mvi file";
        case BankLoadError::CompressionUnsupported:
            return "no compression supported yet";
        case BankLoadError::InvalidVersion:
            return "not a valid version number";
        case BankLoadError::VersionTooNew:
            return "too new version of the format, this version only suports fileformat v1 max";
        case BankLoadError::SampleSizeUnsupported:
            return "only 16 bit samples supported at the moment";
        case BankLoadError::SampleRateUnsupported:
            return "only 32khz samples supported atm";
        case BankLoadError::FileTooShort:
            return "file is too short";
        case BankLoadError::BankTooLarge:
            return "bank is too large";
        case BankLoadError::OutOfMemory:
            return "not enough memory for the bank";
    }
    return "error loading file";
}

BankLoadResult ParseInstrumentBank(const ByteSource& source) {
    std::array<std::uint8_t, kBankTableEnd> header{};
    // The header check sees only the bytes actually read, so it refuses a very short file first.
    // The length test below catches a valid header with a cut-off table.
    const std::size_t length = source.ReadAt(0, header);
    const HeaderCheck check = CheckFileHeader(Bytes(header.data(), length), kBankMagic, kNewestBankVersion);
    if (check.verdict != HeaderVerdict::Accepted) {
        return kBankHeaderRefusals.For(check.verdict);
    }
    if (length < kBankTableEnd) {
        return BankLoadError::FileTooShort;
    }

    InstrumentBank bank;
    std::copy_n(header.begin() + kBankPackNameOffset, kTextFieldSize, bank.packName.begin());
    std::copy_n(header.begin() + kBankAuthorOffset, kTextFieldSize, bank.author.begin());
    const Bytes table = Bytes(header).subspan(kBankTableOffset);
    SlotRanges ranges{};
    for (std::size_t i = 0; i < kBankSlotCount; ++i) {
        const BankTableEntry entry = DecodeBankTableEntry(table, i);
        // One entry with another sample size or rate refuses the whole bank, even when that slot
        // is empty.
        if (entry.bitsPerSample != kBankBitsPerSample) {
            return BankLoadError::SampleSizeUnsupported;
        }
        if (entry.sampleRate != kBankSampleRate) {
            return BankLoadError::SampleRateUnsupported;
        }
        ranges[i] = RangeOf(entry, source.Size());
    }

    // All 16 entries may name the same bytes: each byte is held once.
    std::array<SampleStore, 2> stores = {StoreExtent(ranges, 0), StoreExtent(ranges, 1)};
    // The limit applies to the two extents before anything is allocated, so overlapping slots
    // count once.
    if ((stores[0].endByte - stores[0].firstByte) + (stores[1].endByte - stores[1].firstByte) > kMaxBankSampleBytes) {
        return BankLoadError::BankTooLarge;
    }
    // A bad_alloc from either store becomes OutOfMemory, and no partial bank is returned.
    try {
        for (SampleStore& store : stores) {
            ReadStore(source, store);
        }
    } catch (const std::bad_alloc&) {
        return BankLoadError::OutOfMemory;
    }
    for (std::size_t i = 0; i < kBankSlotCount; ++i) {
        // The store is picked by offset parity, as in StoreExtent. The store at 0 serves offset
        // 14; first is (14 - 10) / 2 = 2 when its firstByte is 10.
        const SampleStore& store = stores[ranges[i].offset % 2];
        if (ranges[i].count == 0) {
            continue;
        }
        const auto first = static_cast<std::size_t>((ranges[i].offset - store.firstByte) / 2);
        bank.slots[i].data = SampleData(store.samples, first, static_cast<std::size_t>(ranges[i].count));
        // The count is taken from the view's size, not from the range.
        bank.slots[i].count = static_cast<std::uint32_t>(bank.slots[i].data.size());
    }
    return bank;
}

BankLoad FindAndLoadBank(const std::vector<std::string>& directories, std::string_view name) {
    std::optional<platform::RegularFile> file;
    // Each candidate path is opened into `file`, so afterwards it holds the result of the last
    // open tried.
    BankSearch search = SearchBank(directories, name, [&](const std::string& path) {
        file = platform::RegularFile::Open(path);
        return file.has_value();
    });
    if (!file) {
        return {BankLoadError::FileNotFound, std::move(search)};
    }
    return {ParseInstrumentBank(platform::FileByteSource(*file)), std::move(search)};
}

// Searches the one directory and drops the search record.
BankLoadResult TryLoadInstrumentBank(const std::string& directory, const std::string& name) {
    return FindAndLoadBank({directory}, name).result;
}

}  // namespace melvo
