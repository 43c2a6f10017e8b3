// bsnes keeps the states of a game loaded from a ROM file as the entries of
// an uncompressed ZIP, "<rom>.bsz". Read from the central directory (end
// record: "PK" 05 06 ... LE16 entries, LE32 directory size, LE32 directory
// offset); each entry is stored (method 0) with its CRC-32. The one entry
// that holds a Mario Paint state is used; the archive is written back whole,
// offsets and that entry's CRC made right.
#include <algorithm>

#include "states/state_layers.hpp"
#include "states/zlib_streams.hpp"

namespace melvo::states {
namespace {

// Signatures of the ZIP local file header, central directory header and end-of-central-directory
// record; the three sizes are those records' fixed parts, before their names, extras and comments.
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndSize = 22;
// The archive comment is at most 0xFFFF bytes, so the end record starts within the last kEndSize +
// 0xFFFF bytes.
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint16_t kStored = 0;

// `data` is a view into the archive bytes that were read, so those bytes must outlive the entry.
struct Entry {
    std::vector<std::uint8_t> name;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    Bytes data;
};

StateResult<std::size_t> FindEnd(Bytes bytes) {
    if (bytes.size() < kEndSize) {
        return StateError{StateErrorKind::Truncated, bytes.size()};
    }
    // For a 100-byte file: lowest = 100 - 22 - min(78, 65535) = 0, and the scan below starts at
    // 78.
    const std::size_t lowest = bytes.size() - kEndSize - std::min(bytes.size() - kEndSize, kLongestComment);
    // The scan runs backward from the last place a full end record fits, so the match nearest the
    // end wins.
    for (std::size_t at = bytes.size() - kEndSize + 1; at-- > lowest;) {
        if (ReadU32le(bytes, at) == kEndSignature) {
            return at;
        }
    }
    return StateError{StateErrorKind::Truncated, bytes.size()};
}

StateResult<std::vector<Entry>> ReadEntries(Bytes bytes) {
    const auto end = FindEnd(bytes);
    if (const auto* error = std::get_if<StateError>(&end)) {
        return *error;
    }
    const std::size_t endAt = std::get<std::size_t>(end);
    // Total entry count at +10 and directory offset at +16; the directory size at +12 is not read.
    const std::size_t count = ReadU16le(bytes, endAt + 10);
    std::size_t at = ReadU32le(bytes, endAt + 16);
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        // Checking at > endAt first keeps endAt - at from wrapping; every directory header must
        // end before the end record.
        if (at > endAt || endAt - at < kCentralHeaderSize || ReadU32le(bytes, at) != kCentralSignature) {
            return StateError{StateErrorKind::BadLayout, std::min(at, endAt)};
        }
        const std::uint16_t method = ReadU16le(bytes, at + 10);
        // For a stored entry the compressed size at +20 is the data length; name, extra and
        // comment lengths follow at +28, +30 and +32.
        const std::size_t size = ReadU32le(bytes, at + 20);
        const std::size_t nameSize = ReadU16le(bytes, at + 28);
        const std::size_t skipped = nameSize + ReadU16le(bytes, at + 30) + ReadU16le(bytes, at + 32);
        const std::size_t local = ReadU32le(bytes, at + 42);
        // Only stored entries are accepted, and the header's variable part must still fit before
        // the end record.
        if (method != kStored || endAt - at - kCentralHeaderSize < skipped) {
            return StateError{StateErrorKind::BadLayout, at};
        }
        Entry entry;
        entry.time = ReadU16le(bytes, at + 12);
        entry.date = ReadU16le(bytes, at + 14);
        entry.name.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + kCentralHeaderSize),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + kCentralHeaderSize + nameSize));
        if (local > bytes.size() || bytes.size() - local < kLocalHeaderSize ||
            ReadU32le(bytes, local) != kLocalSignature) {
            return StateError{StateErrorKind::BadLayout, at + 42};
        }
        // The local header's own name and extra lengths at +26 and +28 place the data, since they
        // need not equal the directory's.
        const std::size_t dataAt =
            local + kLocalHeaderSize + ReadU16le(bytes, local + 26) + ReadU16le(bytes, local + 28);
        if (dataAt > bytes.size() || bytes.size() - dataAt < size) {
            return StateError{StateErrorKind::Truncated, local};
        }
        entry.data = bytes.subspan(dataAt, size);
        entries.push_back(std::move(entry));
        // Steps past the fixed header, name, extra field and comment to the next directory header.
        at += kCentralHeaderSize + skipped;
    }
    return entries;
}

// Where an entry's data starts in the archive.
std::size_t EntryAt(Bytes archive, const Entry& entry) {
    // Valid because ReadEntries makes every entry's data a subspan of the archive it read.
    return static_cast<std::size_t>(entry.data.data() - archive.data());
}

// Rebuilds the whole archive: each entry's local header, name and data, then the directory, then
// the end record, with fresh offsets and CRCs for every entry and no extras or comments.
std::vector<std::uint8_t> WriteArchive(const std::vector<Entry>& entries, std::size_t replaced, Bytes replacement) {
    ByteWriter out;
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> crcs;
    auto dataOf = [&](std::size_t i) { return i == replaced ? replacement : entries[i].data; };
    // Writes the fields the local and central headers share, from version needed through extra
    // length.
    auto header = [&](const Entry& entry, Bytes data, std::uint32_t crc) {
        out.U16le(20).U16le(0).U16le(kStored).U16le(entry.time).U16le(entry.date).U32le(crc);
        out.U32le(static_cast<std::uint32_t>(data.size())).U32le(static_cast<std::uint32_t>(data.size()));
        out.U16le(static_cast<std::uint16_t>(entry.name.size())).U16le(0);
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        crcs.push_back(Crc32(dataOf(i)));
        out.U32le(kLocalSignature);
        header(entries[i], dataOf(i), crcs.back());
        out.Append(entries[i].name).Append(dataOf(i));
    }
    const std::size_t directoryAt = out.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The central header adds version made by before the shared fields, then comment length,
        // disk, internal and external attributes and the local offset.
        out.U32le(kCentralSignature).U16le(20);
        header(entries[i], dataOf(i), crcs[i]);
        out.U16le(0).U16le(0).U16le(0).U32le(0).U32le(offsets[i]).Append(entries[i].name);
    }
    const std::size_t directorySize = out.size() - directoryAt;
    // End record: disk numbers 0, entries on this disk and in total, directory size and offset, no
    // comment.
    out.U32le(kEndSignature).U16le(0).U16le(0);
    out.U16le(static_cast<std::uint16_t>(entries.size())).U16le(static_cast<std::uint16_t>(entries.size()));
    out.U32le(static_cast<std::uint32_t>(directorySize)).U32le(static_cast<std::uint32_t>(directoryAt)).U16le(0);
    return out.bytes();
}

}  // namespace

// Only the first local header's signature is checked; ReadEntries then works from the end record.
bool IsZipArchive(Bytes bytes) { return bytes.size() >= 4 && ReadU32le(bytes, 0) == kLocalSignature; }

StateResult<DecodedState> DecodeZipArchive(Bytes bytes, int depth) {
    if (!IsZipArchive(bytes)) {
        return StateError{StateErrorKind::UnknownKind, 0};
    }
    auto read = ReadEntries(bytes);
    if (const auto* error = std::get_if<StateError>(&read)) {
        return *error;
    }
    const std::vector<Entry>& entries = std::get<std::vector<Entry>>(read);
    std::optional<StateResult<DecodedState>> chosen;
    std::size_t chosenIndex = 0;
    // Stays BlockMissing until some entry fails with any kind but UnknownKind; entries that are
    // not states at all leave it unchanged, and a later error can still replace one that is
    // BlockMissing.
    StateError firstError{StateErrorKind::BlockMissing, bytes.size()};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto decoded = DecodeLayer(entries[i].data, depth + 1);
        if (const auto* error = std::get_if<StateError>(&decoded)) {
            const bool first =
                firstError.kind == StateErrorKind::BlockMissing && error->kind != StateErrorKind::UnknownKind;
            // The inner error's offset is moved to count from the archive start, at that entry's
            // data.
            firstError = first ? Shifted(*error, EntryAt(bytes, entries[i])) : firstError;
            continue;
        }
        // A second entry that decodes makes the choice ambiguous, reported at that entry's data.
        if (chosen) {
            return StateError{StateErrorKind::SeveralStates, EntryAt(bytes, entries[i])};
        }
        chosen = std::move(decoded);
        chosenIndex = i;
    }
    if (!chosen) {
        return firstError;
    }
    DecodedState& state = std::get<DecodedState>(*chosen);
    state.patchInPlace = false;  // the entry's bytes do not sit where a plain state's would
    state.forms.push_back("ZIP entry \"" +
                          std::string(entries[chosenIndex].name.begin(), entries[chosenIndex].name.end()) + "\"");
    // The encoder keeps its own copy of the archive, so it does not depend on the caller's buffer
    // living on.
    std::vector<std::uint8_t> archive(bytes.begin(), bytes.end());
    state.encode = [innerEncode = std::move(state.encode), archive = std::move(archive), chosenIndex](Bytes flat) {
        const std::vector<std::uint8_t> entry = innerEncode(flat);
        // The entries point into the archive kept here.
        const auto again = ReadEntries(archive);
        // Every other entry is copied through unchanged; only the chosen one gets the inner
        // encoder's output.
        return WriteArchive(std::get<std::vector<Entry>>(again), chosenIndex, entry);
    };
    return std::move(*chosen);
}

}  // namespace melvo::states
