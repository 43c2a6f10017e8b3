// Compressed layers around a state, each written back as it came:
//   gzip (Snes9x's files);
//   rzip (RetroArch since 2020): "#RZIPv" 01 "#", LE32 chunk size, LE64
//     total size, then per chunk a LE32 compressed size and a zlib stream;
//   RASTATE (RetroArch since 2021): "RASTATE" 01, then blocks of a 4-byte
//     id, a LE32 size, the data and zero padding to 8 bytes; the core's own
//     state is the block "MEM ".
#include <algorithm>
#include <utility>

#include "states/state_layers.hpp"
#include "states/zlib_streams.hpp"

namespace melvo::states {
namespace {

constexpr std::string_view kRzipMagic = std::string_view("#RZIPv\x01#", 8);
// The header is the 8-byte magic, the LE32 chunk size and the LE64 total, 8 + 4 + 8 = 20 bytes.
constexpr std::size_t kRzipHeaderSize = 20;
constexpr int kRzipLevel = 6;
constexpr std::string_view kContainerMagic = std::string_view("RASTATE\x01", 8);
constexpr std::size_t kBlockHeaderSize = 8;
constexpr std::size_t kBlockAlignment = 8;

// Rounds up to a multiple of 8, so 13 becomes 16, 16 stays 16 and 0 stays 0.
std::size_t Padded(std::size_t size) { return (size + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment; }

// Records the layer's form and marks the state as not patchable in place. It then chains the
// encoders so that the inner encoding runs first and this layer wraps its output. A layer pushes
// its form only after its inner layer has decoded, so inner forms come earlier in the list.
void Wrap(DecodedState& inner, std::string form,
          std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)> wrap) {
    inner.forms.push_back(std::move(form));
    inner.patchInPlace = false;
    // The old encoder is moved into the capture before inner.encode is replaced, so the new lambda
    // never refers to itself.
    inner.encode = [innerEncode = std::move(inner.encode), wrap = std::move(wrap)](Bytes flat) {
        return wrap(innerEncode(flat));
    };
}

std::vector<std::uint8_t> EncodeRzip(Bytes data, std::uint32_t chunkSize) {
    ByteWriter out;
    out.Append(Bytes(reinterpret_cast<const std::uint8_t*>(kRzipMagic.data()), kRzipMagic.size()));
    out.U32le(chunkSize);
    // The total size is written as LE64 with its high half zero.
    out.U32le(static_cast<std::uint32_t>(data.size())).U32le(0);
    // Each chunk is compressed on its own. For example, 100000 bytes with 65536-byte chunks give
    // chunks of 65536 and 34464.
    for (std::size_t at = 0; at < data.size(); at += chunkSize) {
        const std::vector<std::uint8_t> chunk = Deflate(
            data.subspan(at, std::min<std::size_t>(chunkSize, data.size() - at)), StreamWrapper::Zlib, kRzipLevel);
        out.U32le(static_cast<std::uint32_t>(chunk.size())).Append(chunk);
    }
    return out.bytes();
}

std::string CoreName(const DecodedState& inner) {
    if (inner.emulator == "Snes9x") {
        return "RetroArch with its Snes9x core";
    }
    if (inner.emulator.starts_with("bsnes")) {
        return "RetroArch with its bsnes core";
    }
    if (inner.emulator == "Mesen-S") {
        return "RetroArch with its Mesen-S core";
    }
    return "RetroArch with the core of " + inner.emulator;
}

}  // namespace

bool IsGzip(Bytes bytes) { return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B; }

StateResult<DecodedState> DecodeGzip(Bytes bytes, int depth) {
    if (!IsGzip(bytes)) {
        return StateError{StateErrorKind::UnknownKind, 0};
    }
    // The inflated size is bounded by InflateBounded's default limit.
    auto inflated = InflateBounded(bytes, StreamWrapper::Gzip);
    if (const auto* error = std::get_if<StateError>(&inflated)) {
        return *error;
    }
    auto inner = DecodeLayer(std::get<std::vector<std::uint8_t>>(inflated), depth + 1);
    if (auto* state = std::get_if<DecodedState>(&inner)) {
        Wrap(*state, "gzip",
             [](const std::vector<std::uint8_t>& data) { return Deflate(data, StreamWrapper::Gzip, kDefaultLevel); });
    }
    return inner;
}

bool IsRzip(Bytes bytes) { return StartsWith(bytes, kRzipMagic); }

StateResult<DecodedState> DecodeRzip(Bytes bytes, int depth) {
    if (!IsRzip(bytes)) {
        return StateError{StateErrorKind::UnknownKind, 0};
    }
    if (bytes.size() < kRzipHeaderSize) {
        return StateError{StateErrorKind::Truncated, bytes.size()};
    }
    const std::uint32_t chunkSize = ReadU32le(bytes, 8);
    const std::uint64_t total = ReadU32le(bytes, 12) | (static_cast<std::uint64_t>(ReadU32le(bytes, 16)) << 32);
    if (total > kMaxDecodedSize) {
        return StateError{StateErrorKind::TooLarge, 12};
    }
    // A chunk size of zero could never advance through the data.
    if (chunkSize == 0) {
        return StateError{StateErrorKind::BadLayout, 8};
    }
    std::vector<std::uint8_t> data;
    std::size_t at = kRzipHeaderSize;
    while (data.size() < total) {
        // Each chunk needs its 4-byte compressed size.
        if (bytes.size() - at < 4) {
            return StateError{StateErrorKind::Truncated, at};
        }
        const std::size_t packed = ReadU32le(bytes, at);
        if (packed > bytes.size() - at - 4) {
            return StateError{StateErrorKind::Truncated, at};
        }
        at += 4;
        const std::size_t expected = std::min<std::size_t>(chunkSize, static_cast<std::size_t>(total) - data.size());
        // Each chunk may inflate to at most its expected share, the chunk size or whatever remains
        // of the total.
        auto chunk = InflateBounded(bytes.subspan(at, packed), StreamWrapper::Zlib, expected);
        if (const auto* error = std::get_if<StateError>(&chunk)) {
            const StateErrorKind kind =
                error->kind == StateErrorKind::TooLarge ? StateErrorKind::CorruptCompression : error->kind;
            return StateError{kind, at + error->offset};
        }
        const auto& piece = std::get<std::vector<std::uint8_t>>(chunk);
        // An empty chunk would add nothing, and the loop would never reach the total.
        if (piece.empty()) {
            return StateError{StateErrorKind::CorruptCompression, at};
        }
        data.insert(data.end(), piece.begin(), piece.end());
        at += packed;
    }
    auto inner = DecodeLayer(data, depth + 1);
    if (auto* state = std::get_if<DecodedState>(&inner)) {
        Wrap(*state, "rzip",
             [chunkSize](const std::vector<std::uint8_t>& decoded) { return EncodeRzip(decoded, chunkSize); });
    }
    return inner;
}

bool IsRetroArchContainer(Bytes bytes) { return StartsWith(bytes, kContainerMagic); }

StateResult<DecodedState> DecodeRetroArchContainer(Bytes bytes, int depth) {
    if (!IsRetroArchContainer(bytes)) {
        return StateError{StateErrorKind::UnknownKind, 0};
    }
    std::size_t at = kContainerMagic.size();
    while (true) {
        if (bytes.size() - at < kBlockHeaderSize) {
            // Ending exactly at a block boundary without "MEM " means the block is absent. A
            // partial header means the file was cut short.
            return StateError{at == bytes.size() ? StateErrorKind::BlockMissing : StateErrorKind::Truncated, at};
        }
        const Bytes id = bytes.subspan(at, 4);
        const std::size_t size = ReadU32le(bytes, at + 4);
        // An "END " block ahead of "MEM " ends the search.
        if (StartsWith(id, "END ")) {
            return StateError{StateErrorKind::BlockMissing, at};
        }
        if (size > bytes.size() - at - kBlockHeaderSize) {
            return StateError{StateErrorKind::Truncated, at};
        }
        if (StartsWith(id, "MEM ")) {
            break;
        }
        // The skip is clamped to the file's end, so a last block without padding still ends the
        // walk.
        at += kBlockHeaderSize + std::min(Padded(size), bytes.size() - at - kBlockHeaderSize);
    }
    const std::size_t memAt = at + kBlockHeaderSize;
    const std::size_t memSize = ReadU32le(bytes, at + 4);
    // Whatever follows MEM's padded data is kept; when that padding runs past the file, the kept
    // part starts at the end.
    const std::size_t restAt = std::min(memAt + Padded(memSize), bytes.size());
    auto inner = DecodeLayer(bytes.subspan(memAt, memSize), depth + 1);
    auto* state = std::get_if<DecodedState>(&inner);
    if (state == nullptr) {
        // Inner errors are shifted so their offsets count from the container's start.
        return Shifted(std::get<StateError>(inner), memAt);
    }
    state->emulator = CoreName(*state);
    // Every block before "MEM " is kept as it is, and so is everything after MEM's padding.
    std::vector<std::uint8_t> before(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    std::vector<std::uint8_t> after(bytes.begin() + static_cast<std::ptrdiff_t>(restAt), bytes.end());
    Wrap(*state, "RASTATE container",
         [before = std::move(before), after = std::move(after)](const std::vector<std::uint8_t>& core) {
             ByteWriter out;
             out.Append(before).Append(Bytes(reinterpret_cast<const std::uint8_t*>("MEM "), 4));
             // The MEM block is rebuilt with the new core size and padded with zeros up to 8
             // bytes.
             out.U32le(static_cast<std::uint32_t>(core.size())).Append(core).Zeros(Padded(core.size()) - core.size());
             return out.Append(after).bytes();
         });
    return inner;
}

}  // namespace melvo::states
