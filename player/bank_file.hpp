// The player's instrument bank reader, with its fallback to "default.mvi".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/bank_layout.hpp"
#include "formats/byte_source.hpp"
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

// Opens directory + name, or directory + "default.mvi" when that cannot be
// opened (only then), and parses it.
BankLoadResult TryLoadInstrumentBank(const std::string& directory, const std::string& name);

// The directory where banks are looked for: the program directory followed
// by "instruments" and the path separator.
std::string InstrumentsDirectory(std::string_view programDirectory);

}  // namespace melvo
