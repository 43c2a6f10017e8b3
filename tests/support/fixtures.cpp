/*
 * Builds song and bank files as byte vectors with the project's own encoders, so tests can write
 * them to disk with WriteFile. BankFileBytes builds a table holding each slot's length and offset,
 * then passes it to BankFileBytesWithTable, which puts the encoded prefix in front of the sample
 * data.
 */
#include "tests/support/fixtures.hpp"

#include <algorithm>

namespace melvo::test {

ByteVector SongFileBytes(const SongRecord& song) {
    const SongFileImage image = EncodeSongFileV2(song);
    return ByteVector(image.begin(), image.end());
}

ByteVector BankFileBytesWithTable(const BankTable& table, const ByteVector& data, const std::string& packName,
                                  const std::string& author) {
    const BankPrefix prefix = EncodeBankPrefix(MakeTextField(packName), MakeTextField(author), table);
    return ByteWriter().Append(prefix).Append(data).bytes();
}

ByteVector BankFileBytes(const std::vector<std::vector<std::int16_t>>& slots, const std::string& packName,
                         const std::string& author) {
    BankTable table{};
    ByteWriter data;
    for (std::size_t i = 0; i < kBankSlotCount; ++i) {
        // Slots past the end of the given list get no samples, so all kBankSlotCount table entries
        // are still filled.
        const std::vector<std::int16_t> samples = i < slots.size() ? slots[i] : std::vector<std::int16_t>{};
        // The length is in bytes, two for each 16-bit sample. The offset is kBankFirstDataOffset
        // plus the bytes of earlier slots: if slot 0 has 3 samples it takes 6 bytes, and slot 1
        // starts 6 bytes later. An empty slot gets length 0 and the same offset as the slot after
        // it.
        table[i] = BankTableEntry{static_cast<std::uint32_t>(samples.size() * 2), kBankBitsPerSample, kBankSampleRate,
                                  static_cast<std::uint32_t>(kBankFirstDataOffset + data.size())};
        for (const std::int16_t sample : samples) {
            // Each sample is written little-endian, with its signed value reinterpreted as
            // unsigned.
            data.U16le(static_cast<std::uint16_t>(sample));
        }
    }
    return BankFileBytesWithTable(table, data.bytes(), packName, author);
}

}  // namespace melvo::test
