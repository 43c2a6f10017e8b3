/*
 * Pins the bank file's byte layout. The header is 71 bytes: the magic "meli", version bytes, and
 * two 32-byte names starting at 7 and 39. The table has 16 little-endian entries of 16 bytes. The
 * prefix puts the header at 0 and the table at 80, with zeros from 71 to 80 and from 336 on.
 */
#include "formats/bank_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace melvo {
namespace {

TEST(BankLayout, TableRoundTripInFieldOrder) {
    BankTable table{};
    for (std::size_t i = 0; i < kBankSlotCount; ++i) {
        // Each slot gets distinct values, so a decode that mixed up entries would show.
        table[i] = BankTableEntry{static_cast<std::uint32_t>(1000 + i), 16, kBankSampleRate,
                                  static_cast<std::uint32_t>(512 + 100 * i)};
    }
    const auto bytes = EncodeBankTable(table);
    // Entry 1 starts 16 bytes in: byteLength 1001 = E9 03 00 00.
    EXPECT_EQ(bytes[16], 0xE9);
    EXPECT_EQ(bytes[17], 0x03);
    // The third field, 8 bytes into an entry, holds kBankSampleRate, written here as 32004.
    EXPECT_EQ(bytes[16 + 8], 0x04);  // 32004 = 0x7D04
    EXPECT_EQ(bytes[16 + 9], 0x7D);
    for (std::size_t i = 0; i < kBankSlotCount; ++i) {
        EXPECT_EQ(DecodeBankTableEntry(bytes, i), table[i]);
    }
}

TEST(BankLayout, HeaderHoldsMagicVersionAndNames) {
    const auto header = EncodeBankHeader(MakeTextField("Pack"), MakeTextField("Someone"));
    EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "meli");
    EXPECT_EQ(header[4], 1);
    EXPECT_EQ(header[5], 0);
    EXPECT_EQ(header[6], 0);
    EXPECT_EQ(header[7], 'P');
    EXPECT_EQ(header[39], 'S');
    EXPECT_EQ(header.size(), 71u);
}

TEST(BankLayout, PrefixIsHeaderAndTableWithZerosAroundThem) {
    BankTable table{};
    table[15] = BankTableEntry{2, 16, kBankSampleRate, 512};
    const BankPrefix prefix = EncodeBankPrefix(MakeTextField("Pack"), MakeTextField("Someone"), table);
    const auto header = EncodeBankHeader(MakeTextField("Pack"), MakeTextField("Someone"));
    const auto tableBytes = EncodeBankTable(table);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), prefix.begin()));
    EXPECT_TRUE(std::equal(tableBytes.begin(), tableBytes.end(), prefix.begin() + 80));
    EXPECT_TRUE(std::all_of(prefix.begin() + 71, prefix.begin() + 80, [](std::uint8_t b) { return b == 0; }));
    // The table ends at 80 + 16 × 16 = 336.
    EXPECT_TRUE(std::all_of(prefix.begin() + 336, prefix.end(), [](std::uint8_t b) { return b == 0; }));
    // Slot 15's entry starts at 80 + 15 × 16 = 320, and its data offset sits 12 bytes in.
    EXPECT_EQ(prefix[80 + 15 * 16 + 12], 0x00);  // slot 15's data offset 512 = 0x200
    EXPECT_EQ(prefix[80 + 15 * 16 + 13], 0x02);
}

}  // namespace
}  // namespace melvo
