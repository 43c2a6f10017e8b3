// The instrument bank file (".mvi"), version 1.
//
// Offset 0 magic "meli" (4), 4 version s16le (2), 6 compression (1),
// 7 packName (32), 39 author (32), 71 reserved (9), 80 table of 16 entries
// of 16 bytes, 336 reserved (176), 512 sample data where the table points.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "formats/byte_io.hpp"
#include "formats/file_header.hpp"
#include "formats/suite_numbers.hpp"
#include "formats/text_field.hpp"

namespace melvo {

inline constexpr Magic kBankMagic = {'m', 'e', 'l', 'i'};
inline constexpr std::int16_t kNewestBankVersion = 1;
inline constexpr FileHeader kBankHeaderV1 = {kBankMagic, kNewestBankVersion, 0};
inline constexpr std::size_t kBankPackNameOffset = kFileHeaderSize;
inline constexpr std::size_t kBankAuthorOffset = 39;
inline constexpr std::size_t kBankTableOffset = 80;
inline constexpr std::size_t kBankTableEntrySize = 16;
inline constexpr std::size_t kBankTableEnd = kBankTableOffset + kBankSlotCount * kBankTableEntrySize;  // 336
inline constexpr std::size_t kBankFirstDataOffset = 512;

inline constexpr std::uint32_t kBankSampleRate = kSampleRate;
inline constexpr std::uint32_t kBankBitsPerSample = 16;

struct BankTableEntry {
    std::uint32_t byteLength = 0;     // bytes of sound; the slot holds byteLength / 2 samples
    std::uint32_t bitsPerSample = 0;  // must be 16
    std::uint32_t sampleRate = 0;     // must be 32004
    std::uint32_t dataOffset = 0;     // from the start of the file

    friend bool operator==(const BankTableEntry&, const BankTableEntry&) = default;
};

using BankTable = std::array<BankTableEntry, kBankSlotCount>;

// Entry `index` of a table that starts at `tableBytes[0]`.
BankTableEntry DecodeBankTableEntry(Bytes tableBytes, std::size_t index);
// The 256 bytes of the table.
std::array<std::uint8_t, kBankSlotCount * kBankTableEntrySize> EncodeBankTable(const BankTable& table);
// Offsets 0..70: magic, version 1, compression 0, packName, author.
std::array<std::uint8_t, kBankAuthorOffset + kTextFieldSize> EncodeBankHeader(const TextField& packName,
                                                                              const TextField& author);

using BankPrefix = std::array<std::uint8_t, kBankFirstDataOffset>;
// Everything before the first sample byte: the header, the table and the
// zero bytes around them.
BankPrefix EncodeBankPrefix(const TextField& packName, const TextField& author, const BankTable& table);

}  // namespace melvo
