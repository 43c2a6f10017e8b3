/*
 * Converts bank table entries to and from their 16-byte records, and builds the first 512 bytes of
 * a bank file in zero-initialised arrays. The header fills offsets 0..70 and the table 80..335.
 * Nothing writes the reserved ranges, so they stay zero.
 */
#include "formats/bank_layout.hpp"

#include <algorithm>

namespace melvo {

BankTableEntry DecodeBankTableEntry(Bytes tableBytes, std::size_t index) {
    // There are four 32-bit fields per entry: entry 3 starts at byte 48, and its dataOffset is
    // read at 60.
    const std::size_t base = index * kBankTableEntrySize;
    BankTableEntry entry;
    entry.byteLength = ReadU32le(tableBytes, base + 0);
    entry.bitsPerSample = ReadU32le(tableBytes, base + 4);
    entry.sampleRate = ReadU32le(tableBytes, base + 8);
    entry.dataOffset = ReadU32le(tableBytes, base + 12);
    return entry;
}

std::array<std::uint8_t, kBankSlotCount * kBankTableEntrySize> EncodeBankTable(const BankTable& table) {
    std::array<std::uint8_t, kBankSlotCount * kBankTableEntrySize> bytes{};
    const MutableBytes out(bytes);
    for (std::size_t i = 0; i < kBankSlotCount; ++i) {
        const std::size_t base = i * kBankTableEntrySize;
        // The field offsets 0, 4, 8 and 12 match those DecodeBankTableEntry reads.
        WriteU32le(out, base + 0, table[i].byteLength);
        WriteU32le(out, base + 4, table[i].bitsPerSample);
        WriteU32le(out, base + 8, table[i].sampleRate);
        WriteU32le(out, base + 12, table[i].dataOffset);
    }
    return bytes;
}

std::array<std::uint8_t, kBankAuthorOffset + kTextFieldSize> EncodeBankHeader(const TextField& packName,
                                                                              const TextField& author) {
    std::array<std::uint8_t, kBankAuthorOffset + kTextFieldSize> bytes{};
    const FileHeaderBytes head = EncodeFileHeader(kBankHeaderV1);
    std::copy(head.begin(), head.end(), bytes.begin());
    // packName goes at offset 7 and author at 39, right after the header EncodeFileHeader wrote at
    // 0.
    std::copy(packName.begin(), packName.end(), bytes.begin() + kBankPackNameOffset);
    std::copy(author.begin(), author.end(), bytes.begin() + kBankAuthorOffset);
    return bytes;
}

BankPrefix EncodeBankPrefix(const TextField& packName, const TextField& author, const BankTable& table) {
    // Zero-initialised, so offsets 71..79 and 336..511 stay zero.
    BankPrefix prefix{};
    const auto header = EncodeBankHeader(packName, author);
    const auto tableBytes = EncodeBankTable(table);
    std::copy(header.begin(), header.end(), prefix.begin());
    std::copy(tableBytes.begin(), tableBytes.end(), prefix.begin() + kBankTableOffset);
    return prefix;
}

}  // namespace melvo
