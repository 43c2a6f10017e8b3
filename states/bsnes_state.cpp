// bsnes (v115) and bsnes-hd states.
//
// The ".bst" file: LE32 0x5A220000, LE32 length of the packed state, LE32
// length of the packed preview, the state packed as RLE, then the preview.
// The RLE: an 8-byte LE decoded size, then runs: a control byte c < 128 is
// followed by c + 1 literal bytes; c >= 128 by one byte repeated
// (c & 127) + 4 times.
//
// The state itself (also what the libretro bsnes core keeps, unpacked):
// "BST1", LE32 size, a 16-byte version text, a 512-byte description, two
// flags, 20 bytes of random state, the cartridge's 32 KiB SRAM, 86 bytes of
// CPU, then the work RAM, so at 33412 for Mario Paint.
#include <algorithm>

#include "states/state_layers.hpp"
#include "states/zlib_streams.hpp"

namespace melvo::states {
namespace {

constexpr std::uint32_t kFileSignature = 0x5A220000;
constexpr std::size_t kFileHeaderSize = 12;
constexpr std::size_t kRleSizeBytes = 8;
constexpr std::uint8_t kRepeatFlag = 0x80;
constexpr std::size_t kShortestRepeat = 4;
// The low 7 bits of a repeat control hold at most 127, so the longest repeat is 127 + 4 = 131
// bytes.
constexpr std::size_t kLongestRepeat = 127 + kShortestRepeat;
// A literal control below 128 encodes c + 1 bytes, so at most 128.
constexpr std::size_t kLongestLiteral = 128;
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kVersionSize = 16;
// The 644 is the fixed header, 4 + 4 + 16 + 512 + 2 + 20 + 86, and the 32768 is the SRAM after it.
constexpr std::size_t kMarioPaintWram = 644 + 32768;

// Counts how many bytes from `at` equal data[at]. The result is at least 1 and at most 131, and it
// stops at the end of the data.
std::size_t RunAt(Bytes data, std::size_t at) {
    std::size_t run = 1;
    while (at + run < data.size() && data[at + run] == data[at] && run < kLongestRepeat) {
        ++run;
    }
    return run;
}

// Takes the version text from offset 8 of the serializer, stopping at a NUL or after 16 bytes.
// Bytes outside printable ASCII become '?'. An empty result means no version was found.
std::string VersionText(Bytes serializer) {
    std::string text;
    for (std::size_t i = kVersionAt; i < kVersionAt + kVersionSize && i < serializer.size() && serializer[i] != 0;
         ++i) {
        text += static_cast<char>(serializer[i] >= 0x20 && serializer[i] < 0x7F ? serializer[i] : '?');
    }
    return text.empty() ? text : "serializer version " + text;
}

}  // namespace

StateResult<std::vector<std::uint8_t>> DecodeRle(Bytes packed) {
    if (packed.size() < kRleSizeBytes) {
        return StateError{StateErrorKind::Truncated, packed.size()};
    }
    // The decoded size is 64 bits, built from two LE32 halves with the low half first.
    const std::uint64_t size = ReadU32le(packed, 0) | (static_cast<std::uint64_t>(ReadU32le(packed, 4)) << 32);
    if (size > kMaxDecodedSize) {
        return StateError{StateErrorKind::TooLarge, 0};
    }
    std::vector<std::uint8_t> out;
    // Reserving is bounded here, since the size was just checked against the limit.
    out.reserve(static_cast<std::size_t>(size));
    std::size_t at = kRleSizeBytes;
    while (out.size() < size) {
        if (at >= packed.size()) {
            return StateError{StateErrorKind::Truncated, at};
        }
        const std::uint8_t control = packed[at++];
        if (control < kRepeatFlag) {
            const std::size_t count = control + 1u;
            // The c + 1 literal bytes must all be present after the control byte.
            if (count > packed.size() - at) {
                return StateError{StateErrorKind::Truncated, at - 1};
            }
            out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                       packed.begin() + static_cast<std::ptrdiff_t>(at + count));
            at += count;
        } else {
            if (at >= packed.size()) {
                return StateError{StateErrorKind::Truncated, at - 1};
            }
            out.insert(out.end(), (control & 0x7Fu) + kShortestRepeat, packed[at++]);
        }
        // A run that overshoots the declared size is damaged data rather than a short file. For
        // example, 8 of 10 bytes plus a 4-byte repeat gives 12.
        if (out.size() > size) {
            return StateError{StateErrorKind::CorruptCompression, at};
        }
    }
    return out;
}

std::vector<std::uint8_t> EncodeRle(Bytes data) {
    ByteWriter out;
    // The size is written as a 64-bit value with its high half zero.
    out.U32le(static_cast<std::uint32_t>(data.size())).U32le(0);
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t run = RunAt(data, at);
        // Runs of 4 or more become repeats. For example, "ABCCCCD" packs as literal 01 "AB",
        // repeat 80 "C", then literal 00 "D".
        if (run >= kShortestRepeat) {
            out.U8(static_cast<std::uint8_t>(kRepeatFlag | (run - kShortestRepeat))).U8(data[at]);
            at += run;
            continue;
        }
        std::size_t literal = 0;
        // A literal stops at 128 bytes or where a run of 4 or more begins.
        while (at + literal < data.size() && literal < kLongestLiteral && RunAt(data, at + literal) < kShortestRepeat) {
            ++literal;
        }
        out.U8(static_cast<std::uint8_t>(literal - 1)).Append(data.subspan(at, literal));
        at += literal;
    }
    return out.bytes();
}

bool IsBsnesFile(Bytes bytes) { return bytes.size() >= 4 && ReadU32le(bytes, 0) == kFileSignature; }

StateResult<DecodedState> DecodeBsnesFile(Bytes bytes) {
    if (!IsBsnesFile(bytes)) {
        return StateError{StateErrorKind::UnknownKind, 0};
    }
    if (bytes.size() < kFileHeaderSize) {
        return StateError{StateErrorKind::Truncated, bytes.size()};
    }
    const std::size_t stateSize = ReadU32le(bytes, 4);
    // The packed state must fit inside the file after the 12-byte header.
    if (stateSize > bytes.size() - kFileHeaderSize) {
        return StateError{StateErrorKind::Truncated, 4};
    }
    auto serializer = DecodeRle(bytes.subspan(kFileHeaderSize, stateSize));
    if (const auto* error = std::get_if<StateError>(&serializer)) {
        // Offsets inside the packed data are moved so that they count from the file's start.
        return Shifted(*error, kFileHeaderSize);
    }
    const auto& flat = std::get<std::vector<std::uint8_t>>(serializer);
    if (!IsBsnesSerializer(flat)) {
        return StateError{StateErrorKind::UnknownKind, 0};
    }
    auto inner = DecodeBsnesSerializer(flat);
    if (auto* state = std::get_if<DecodedState>(&inner)) {
        state->forms.push_back("RLE");
        // Re-encoding packs the patched state again and writes its new length. It keeps the
        // preview length and every byte after the old packed state, the preview included, as they
        // were.
        state->encode =
            [previewSize = ReadU32le(bytes, 8),
             rest = std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(kFileHeaderSize + stateSize),
                                              bytes.end())](Bytes patched) {
                const std::vector<std::uint8_t> packed = EncodeRle(patched);
                ByteWriter out;
                out.U32le(kFileSignature).U32le(static_cast<std::uint32_t>(packed.size())).U32le(previewSize);
                return out.Append(packed).Append(rest).bytes();
            };
    }
    return inner;
}

bool IsBsnesSerializer(Bytes bytes) { return StartsWith(bytes, "BST1"); }

StateResult<DecodedState> DecodeBsnesSerializer(Bytes bytes) {
    DecodedState state;
    state.emulator = "bsnes";
    state.version = VersionText(bytes);
    state.flat.assign(bytes.begin(), bytes.end());
    // The plain serializer is written back unchanged, and any outer layer wraps this encoder.
    state.encode = [](Bytes flat) { return std::vector<std::uint8_t>(flat.begin(), flat.end()); };
    // The fixed Mario Paint offset is trusted only when the work RAM there fits and passes the
    // signature check.
    if (bytes.size() >= kMarioPaintWram + kWramSize && LooksLikeMarioPaint(bytes, kMarioPaintWram)) {
        state.wram = kMarioPaintWram;
        return state;
    }
    // higan, and bsnes builds whose layout differs: the signature decides.
    auto wram = WramByScan(bytes);
    if (const auto* error = std::get_if<StateError>(&wram)) {
        return *error;
    }
    state.wram = std::get<std::size_t>(wram);
    return state;
}

}  // namespace melvo::states
