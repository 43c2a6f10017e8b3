// ZSNES states: a 28-byte header ("ZSNES Save State File V0.6" 1A 3C from
// 0.60 to 1.42, "...V143" 1A 8F from 1.43 to 1.51), then the CPU and PPU
// registers, and the work RAM at 0xC13 in either; never compressed.
#include "states/state_layers.hpp"

namespace melvo::states {
namespace {

constexpr std::string_view kOldHeader = "ZSNES Save State File V0.6";
constexpr std::string_view kNewHeader = "ZSNES Save State File V143";
constexpr std::size_t kZsnesWram = 0xC13;

}  // namespace

bool IsZsnesState(Bytes bytes) { return StartsWith(bytes, kOldHeader) || StartsWith(bytes, kNewHeader); }

StateResult<DecodedState> DecodeZsnes(Bytes bytes) {
    if (!IsZsnesState(bytes)) {
        return StateError{StateErrorKind::UnknownKind, 0};
    }
    if (bytes.size() < kZsnesWram + kWramSize) {
        return StateError{StateErrorKind::Truncated, bytes.size()};
    }
    if (!LooksLikeMarioPaint(bytes, kZsnesWram)) {
        return StateError{StateErrorKind::NotMarioPaint, kZsnesWram};
    }
    DecodedState state;
    state.emulator = "ZSNES";
    state.version =
        StartsWith(bytes, kNewHeader) ? "V143 header, ZSNES 1.43 to 1.51" : "V0.6 header, ZSNES 0.60 to 1.42";
    state.patchInPlace = true;
    state.flat.assign(bytes.begin(), bytes.end());
    state.wram = kZsnesWram;
    state.encode = [](Bytes flat) { return std::vector<std::uint8_t>(flat.begin(), flat.end()); };
    return state;
}

}  // namespace melvo::states
