// Mesen's ".mss" states, both beginning "MSS" and a LE32 emulator version.
//
// Mesen 2: LE32 format, LE32 console (0 = SNES); the screen (LE32 buffer
// size, width, height, scale, LE32 length, zlib); LE32 name length and the
// name; a flag byte, then either LE32 raw size, LE32 zlib size and a zlib
// stream, or the raw data to the end. The data is records of a key, NUL,
// LE32 size and the value; the work RAM is "memoryManager.workRam".
//
// Mesen-S: LE32 format, 40 hex digits of SHA-1, a Game Boy flag byte; a
// screen (LE32 width, height, length, zlib) in the standalone emulator only;
// LE32 name length and the name; LE32 raw size, LE32 zlib size, zlib. Its
// data is positional, so the work RAM is found by the music data's
// signature, behind the array's LE32 length 0x20000.
#include <algorithm>

#include "states/state_layers.hpp"
#include "states/zlib_streams.hpp"

namespace melvo::states {
namespace {

constexpr std::size_t kVersionAt = 3;
constexpr std::size_t kHashAt = 11;
constexpr std::size_t kHashSize = 40;
constexpr std::size_t kMesenSFlagAt = kHashAt + kHashSize;
constexpr std::uint32_t kSnesConsole = 0;
constexpr int kMesen2Level = 1;
constexpr std::string_view kWorkRamKey = "memoryManager.workRam";
constexpr std::uint32_t kLargestScreen = 4096;

bool IsHexDigit(std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

bool HasHash(Bytes bytes) {
    return bytes.size() >= kHashAt + kHashSize &&
           std::all_of(bytes.begin() + kHashAt, bytes.begin() + kHashAt + kHashSize, IsHexDigit);
}

std::string VersionText(std::uint32_t version) {
    return std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xFFu) + "." +
           std::to_string(version & 0xFFu);
}

// Skips a LE32 length and that many bytes; false when they run past the end.
bool SkipSized(ByteReader& reader) {
    const std::uint32_t size = reader.U32le();
    if (!reader.ok() || size > reader.remaining()) {
        return false;
    }
    reader.Skip(size);
    return true;
}

// The zlib-packed data that ends both layouts: LE32 raw size, LE32 packed
// size, the stream. `prefixEnd` is where the two sizes begin.
struct PackedData {
    std::size_t prefixEnd = 0;
    std::vector<std::uint8_t> data;
};

StateResult<PackedData> ReadPacked(Bytes bytes, std::size_t at) {
    if (bytes.size() - at < 8) {
        return StateError{StateErrorKind::Truncated, at};
    }
    const std::size_t raw = ReadU32le(bytes, at);
    const std::size_t packed = ReadU32le(bytes, at + 4);
    if (raw > kMaxDecodedSize) {
        return StateError{StateErrorKind::TooLarge, at};
    }
    if (packed > bytes.size() - at - 8) {
        return StateError{StateErrorKind::Truncated, at + 4};
    }
    auto data = InflateBounded(bytes.subspan(at + 8, packed), StreamWrapper::Zlib, raw);
    if (const auto* error = std::get_if<StateError>(&data)) {
        const StateErrorKind kind =
            error->kind == StateErrorKind::TooLarge ? StateErrorKind::CorruptCompression : error->kind;
        return StateError{kind, at + 8 + error->offset};
    }
    if (std::get<std::vector<std::uint8_t>>(data).size() != raw) {
        return StateError{StateErrorKind::CorruptCompression, at + 8 + packed};
    }
    return PackedData{at, std::move(std::get<std::vector<std::uint8_t>>(data))};
}

std::function<std::vector<std::uint8_t>(Bytes)> PackedEncoder(Bytes bytes, std::size_t prefixEnd, int level) {
    return [prefix = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(prefixEnd)),
            level](Bytes flat) {
        const std::vector<std::uint8_t> packed = Deflate(flat, StreamWrapper::Zlib, level);
        ByteWriter out;
        out.Append(prefix).U32le(static_cast<std::uint32_t>(flat.size()));
        return out.U32le(static_cast<std::uint32_t>(packed.size())).Append(packed).bytes();
    };
}

// The value of `key` among the records; nothing when it is absent.
StateResult<std::size_t> FindRecord(Bytes data, std::string_view key, std::size_t size) {
    std::size_t at = 0;
    while (at < data.size()) {
        const auto nul = std::find(data.begin() + static_cast<std::ptrdiff_t>(at), data.end(), 0);
        if (nul == data.end() || data.end() - nul < 5) {
            return StateError{StateErrorKind::Truncated, at};
        }
        const std::size_t keyEnd = static_cast<std::size_t>(nul - data.begin());
        const std::size_t valueSize = ReadU32le(data, keyEnd + 1);
        const std::size_t valueAt = keyEnd + 5;
        if (valueSize > data.size() - valueAt) {
            return StateError{StateErrorKind::Truncated, keyEnd + 1};
        }
        if (StartsWith(data.subspan(at), key) && keyEnd - at == key.size()) {
            return valueSize == size ? StateResult<std::size_t>(valueAt)
                                     : StateError{StateErrorKind::BadLayout, keyEnd + 1};
        }
        at = valueAt + valueSize;
    }
    return StateError{StateErrorKind::BlockMissing, data.size()};
}

StateResult<DecodedState> DecodeMesen2(Bytes bytes) {
    ByteReader reader(bytes);
    reader.Skip(kVersionAt);
    const std::uint32_t version = reader.U32le();
    reader.U32le();  // format
    const std::size_t consoleAt = reader.position();
    if (reader.U32le() != kSnesConsole) {
        return StateError{StateErrorKind::NotMarioPaint, consoleAt};
    }
    for (int i = 0; i < 4; ++i) {
        reader.U32le();  // screen buffer size, width, height, scale
    }
    const bool screenSkipped = SkipSized(reader);
    if (!screenSkipped || !SkipSized(reader)) {  // the screen, then the name
        return StateError{StateErrorKind::Truncated, reader.position()};
    }
    const std::uint8_t compressed = reader.U8();
    if (!reader.ok()) {
        return StateError{StateErrorKind::Truncated, bytes.size()};
    }
    DecodedState state;
    state.emulator = "Mesen 2";
    state.version = VersionText(version);
    if (compressed != 0) {
        auto packed = ReadPacked(bytes, reader.position());
        if (const auto* error = std::get_if<StateError>(&packed)) {
            return *error;
        }
        state.flat = std::move(std::get<PackedData>(packed).data);
        state.encode = PackedEncoder(bytes, reader.position(), kMesen2Level);
        state.forms.push_back("zlib");
    } else {
        state.flat.assign(bytes.begin() + static_cast<std::ptrdiff_t>(reader.position()), bytes.end());
        state.encode =
            [prefix = std::vector<std::uint8_t>(
                 bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(reader.position()))](Bytes flat) {
                ByteWriter out;
                return out.Append(prefix).Append(flat).bytes();
            };
    }
    // Uncompressed records sit in the file after the header.
    const std::size_t recordsAt = compressed != 0 ? 0 : reader.position();
    const auto wram = FindRecord(state.flat, kWorkRamKey, kWramSize);
    if (const auto* error = std::get_if<StateError>(&wram)) {
        return Shifted(*error, recordsAt);
    }
    state.wram = std::get<std::size_t>(wram);
    if (!LooksLikeMarioPaint(state.flat, state.wram)) {
        return StateError{StateErrorKind::NotMarioPaint, recordsAt + state.wram};
    }
    return state;
}

// Where the name length stands, with or without the screen; the screen is
// taken to be there when its sizes are those of a picture.
StateResult<std::size_t> MesenSNameAt(Bytes bytes) {
    ByteReader withScreen(bytes.subspan(kMesenSFlagAt + 1));
    const std::uint32_t width = withScreen.U32le();
    const std::uint32_t height = withScreen.U32le();
    const bool screen = width > 0 && width <= kLargestScreen && height > 0 && height <= kLargestScreen;
    if (!screen) {
        return kMesenSFlagAt + 1;
    }
    if (!SkipSized(withScreen)) {
        return StateError{StateErrorKind::Truncated, kMesenSFlagAt + 1 + withScreen.position()};
    }
    return kMesenSFlagAt + 1 + withScreen.position();
}

StateResult<DecodedState> DecodeMesenS(Bytes bytes) {
    const auto nameAt = MesenSNameAt(bytes);
    if (const auto* error = std::get_if<StateError>(&nameAt)) {
        return *error;
    }
    ByteReader reader(bytes.subspan(std::get<std::size_t>(nameAt)));
    if (!SkipSized(reader)) {
        return StateError{StateErrorKind::Truncated, std::get<std::size_t>(nameAt) + reader.position()};
    }
    const std::size_t packedAt = std::get<std::size_t>(nameAt) + reader.position();
    auto packed = ReadPacked(bytes, packedAt);
    if (const auto* error = std::get_if<StateError>(&packed)) {
        return *error;
    }
    DecodedState state;
    state.emulator = "Mesen-S";
    state.version = VersionText(ReadU32le(bytes, kVersionAt));
    state.forms.push_back("zlib");
    state.flat = std::move(std::get<PackedData>(packed).data);
    state.encode = PackedEncoder(bytes, packedAt, kDefaultLevel);
    std::vector<std::size_t> bases = ScanForWram(state.flat);
    std::erase_if(bases, [&](std::size_t base) { return base < 4 || ReadU32le(state.flat, base - 4) != kWramSize; });
    if (bases.empty()) {
        return StateError{StateErrorKind::NoMusicData, 0};
    }
    if (bases.size() > 1) {
        return StateError{StateErrorKind::SeveralMusicData, bases[1]};
    }
    state.wram = bases.front();
    return state;
}

}  // namespace

bool IsMesenState(Bytes bytes) { return StartsWith(bytes, "MSS") && bytes.size() >= kHashAt; }

StateResult<DecodedState> DecodeMesen(Bytes bytes) {
    if (!IsMesenState(bytes)) {
        return StateError{StateErrorKind::UnknownKind, 0};
    }
    if (HasHash(bytes) && bytes.size() > kMesenSFlagAt) {
        return DecodeMesenS(bytes);
    }
    return DecodeMesen2(bytes);
}

}  // namespace melvo::states
