// The player's instrument bank reader, with its search for the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/bank_layout.hpp"
#include "formats/byte_source.hpp"
#include "player/bank_search.hpp"
#include "player/sample_data.hpp"

namespace melvo {

// One loaded sound: signed 16-bit mono samples at 32004 per second.
struct SampleSlot {
    SampleData data;
    std::uint32_t count = 0;  // samples held; equals data.size()
};

// The most sample bytes one bank may hold, far beyond any real bank (the
// bank builder's largest is under 5 MB): a table that reaches further is
// refused rather than filling memory.
inline constexpr std::uint64_t kMaxBankSampleBytes = std::uint64_t{1} << 30;

struct InstrumentBank {
    TextField packName{};
    TextField author{};
    std::array<SampleSlot, kBankSlotCount> slots{};
};

enum class BankLoadError {
    FileNotFound,
    NotABankFile,
    CompressionUnsupported,
    InvalidVersion,
    VersionTooNew,
    SampleSizeUnsupported,
    SampleRateUnsupported,
    FileTooShort,
    BankTooLarge,
    OutOfMemory,
};

using BankLoadResult = std::variant<InstrumentBank, BankLoadError>;

std::string_view BankLoadMessage(BankLoadError error);

// Decodes a bank. Checks come in this order: magic, compression, version,
// then per slot its sample size and rate. The header and the table must be
// there whole. A slot keeps only the whole samples that lie inside the
// source, however large its table entry claims it is. The slots share one
// copy of the bytes they reach (two when their offsets are both even and
// odd), so the bank never holds more than the source does; beyond
// kMaxBankSampleBytes, or when memory runs out, the bank is refused.
BankLoadResult ParseInstrumentBank(const ByteSource& source);

struct BankLoad {
    BankLoadResult result;
    BankSearch search;
};

// Searches `directories` for the bank (SearchBank) and parses the file that
// opened; FileNotFound when none did.
BankLoad FindAndLoadBank(const std::vector<std::string>& directories, std::string_view name);

// The same in one directory: directory + name, or directory + "default.mvi"
// when that cannot be opened (only then).
BankLoadResult TryLoadInstrumentBank(const std::string& directory, const std::string& name);

}  // namespace melvo
