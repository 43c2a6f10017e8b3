// Snes9x's snapshot stream: "#!s9xsnp:NNNN\n" (1.52 on; "#!snes9x:0001\n"
// before), then blocks "NAM:000079:" + data: a 3-letter name, a colon, six
// decimal digits of length and a colon. A length over 999999 is written
// "--" followed by a big-endian u32. The work RAM is the block RAM:131072;
// the blocks before it change size between versions, so they are walked.
#include <array>

#include "states/state_layers.hpp"

namespace melvo::states {
namespace {

constexpr std::string_view kNewMagic = "#!s9xsnp:";
constexpr std::string_view kOldMagic = "#!snes9x:";
constexpr std::size_t kHeaderSize = 14;
constexpr std::size_t kBlockHeaderSize = 11;

struct Release {
    int version;
    std::string_view releases;
};
constexpr std::array kReleases = {
    Release{7, "Snes9x 1.53"},  Release{8, "Snes9x 1.54"},          Release{9, "Snes9x 1.55"},
    Release{10, "Snes9x 1.56"}, Release{11, "Snes9x 1.57 to 1.61"}, Release{12, "Snes9x 1.62 and on"},
};

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The decimal digits of [from, from + count); -1 when one is not a digit.
long Decimal(Bytes bytes, std::size_t from, std::size_t count) {
    long value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (!IsDigit(bytes[i])) {
            return -1;
        }
        value = value * 10 + (bytes[i] - '0');
    }
    return value;
}

std::string VersionText(Bytes bytes) {
    const long version = Decimal(bytes, kNewMagic.size(), 4);
    if (StartsWith(bytes, kOldMagic)) {
        return "Snes9x 1.51 or older";
    }
    std::string text = "snapshot version " + std::to_string(version);
    for (const Release& release : kReleases) {
        if (release.version == version) {
            text += ", " + std::string(release.releases);
        }
    }
    return text;
}

}  // namespace

bool IsSnes9xStream(Bytes bytes) {
    return bytes.size() >= kHeaderSize && (StartsWith(bytes, kNewMagic) || StartsWith(bytes, kOldMagic)) &&
           Decimal(bytes, kNewMagic.size(), 4) >= 0 && bytes[kHeaderSize - 1] == '\n';
}

StateResult<DecodedState> DecodeSnes9x(Bytes bytes) {
    if (!IsSnes9xStream(bytes)) {
        return StateError{StateErrorKind::UnknownKind, 0};
    }
    std::size_t at = kHeaderSize;
    while (true) {
        if (bytes.size() - at < kBlockHeaderSize) {
            return StateError{at == bytes.size() ? StateErrorKind::BlockMissing : StateErrorKind::Truncated, at};
        }
        const Bytes header = bytes.subspan(at, kBlockHeaderSize);
        if (header[3] != ':' || header[10] != ':') {
            return StateError{StateErrorKind::BadLayout, at};
        }
        std::size_t length = 0;
        if (header[4] == '-' && header[5] == '-') {
            length = ReadU32be(header, 6);
        } else {
            const long digits = Decimal(header, 4, 6);
            if (digits < 0) {
                return StateError{StateErrorKind::BadLayout, at};
            }
            length = static_cast<std::size_t>(digits);
        }
        if (length > bytes.size() - at - kBlockHeaderSize) {
            return StateError{StateErrorKind::Truncated, at};
        }
        at += kBlockHeaderSize;
        if (StartsWith(header, "RAM")) {
            if (length != kWramSize) {
                return StateError{StateErrorKind::BadLayout, at - kBlockHeaderSize};
            }
            break;
        }
        at += length;
    }
    if (!LooksLikeMarioPaint(bytes, at)) {
        return StateError{StateErrorKind::NotMarioPaint, at};
    }
    DecodedState state;
    state.emulator = "Snes9x";
    state.version = VersionText(bytes);
    state.flat.assign(bytes.begin(), bytes.end());
    state.wram = at;
    state.encode = [](Bytes flat) { return std::vector<std::uint8_t>(flat.begin(), flat.end()); };
    return state;
}

}  // namespace melvo::states
