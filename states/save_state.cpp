/*
 * Picks a decoder for a save state by its leading bytes, recursing through wrapping layers with a
 * depth count, then reads and writes the song through the decoded flat state. DecodeState starts
 * that recursion at depth 0. RipState and InjectState both locate the notes as the state's WRAM
 * offset plus kWramNotes. InjectState patches `flat` itself and hands it to the layers' encode
 * chain.
 */
#include "states/save_state.hpp"

#include "states/state_layers.hpp"

namespace melvo::states {
namespace {

constexpr int kMaxLayers = 4;

}  // namespace

bool StartsWith(Bytes bytes, std::string_view text) {
    if (bytes.size() < text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (bytes[i] != static_cast<std::uint8_t>(text[i])) {
            return false;
        }
    }
    return true;
}

StateResult<DecodedState> DecodeLayer(Bytes bytes, int depth) {
    // Depths 0 to kMaxLayers are allowed, so at most five nested layers decode; anything deeper is
    // reported as an unknown kind.
    if (depth > kMaxLayers) {
        return StateError{StateErrorKind::UnknownKind, 0};
    }
    // Tests run in this order and the first match wins, so a later test is never tried on bytes an
    // earlier one claims.
    if (IsZsnesState(bytes)) {
        return DecodeZsnes(bytes);
    }
    if (IsSnes9xStream(bytes)) {
        return DecodeSnes9x(bytes);
    }
    if (IsGzip(bytes)) {
        return DecodeGzip(bytes, depth);
    }
    if (IsRzip(bytes)) {
        return DecodeRzip(bytes, depth);
    }
    if (IsRetroArchContainer(bytes)) {
        return DecodeRetroArchContainer(bytes, depth);
    }
    if (IsMesenState(bytes)) {
        return DecodeMesen(bytes);
    }
    if (IsBsnesFile(bytes)) {
        return DecodeBsnesFile(bytes);
    }
    if (IsBsnesSerializer(bytes)) {
        return DecodeBsnesSerializer(bytes);
    }
    if (IsZipArchive(bytes)) {
        return DecodeZipArchive(bytes, depth);
    }
    return StateError{StateErrorKind::UnknownKind, 0};
}

StateResult<std::size_t> WramByScan(Bytes flat) {
    const std::vector<std::size_t> bases = ScanForWram(flat);
    if (bases.empty()) {
        return StateError{StateErrorKind::NoMusicData, 0};
    }
    if (bases.size() > 1) {
        // The error carries the second match's place, so the ambiguity can be pointed at.
        return StateError{StateErrorKind::SeveralMusicData, bases[1]};
    }
    return bases.front();
}

StateResult<DecodedState> DecodeState(Bytes file) { return DecodeLayer(file, 0); }

std::size_t MusicDataOffset(const DecodedState& state) { return state.wram + kWramNotes; }

RippedMusic RipState(const DecodedState& state) { return RipMusic(state.flat, MusicDataOffset(state)); }

std::vector<std::uint8_t> InjectState(DecodedState& state, const std::array<std::uint8_t, kNoteBlockSize>& notes,
                                      std::uint8_t tempo) {
    // The writes land in state.flat itself, so a second inject on the same state starts from the
    // first one's result.
    ApplyMusicWrites(state.flat, MusicDataOffset(state), MusicWrites(notes, tempo));
    return state.encode(state.flat);
}

std::string StoredForm(const DecodedState& state) {
    std::string text;
    // Forms are joined last to first: forms {"RASTATE container", "rzip"} give "rzip, RASTATE
    // container".
    for (auto form = state.forms.rbegin(); form != state.forms.rend(); ++form) {
        text += (text.empty() ? "" : ", ") + *form;
    }
    return text.empty() ? "uncompressed" : text;
}

std::string DescribeState(const DecodedState& state) {
    // The version appears in parentheses only when the decoder set one.
    return state.emulator + (state.version.empty() ? "" : " (" + state.version + ")") + ", " + StoredForm(state);
}

}  // namespace melvo::states
