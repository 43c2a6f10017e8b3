// Save states from strangers, through one layer's decoder (chosen when the
// target is built, MELVO_STATE_LAYER) or through the whole detection. A
// state that decodes must take its own song back: the file written then
// decodes again to a state that rips to the same song.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "states/save_state.hpp"
#include "states/state_layers.hpp"

namespace {

using melvo::Bytes;
using namespace melvo::states;

StateResult<DecodedState> DecodeLayerUnderTest(Bytes input) {
#if MELVO_STATE_LAYER == 1
    return DecodeSnes9x(input);
#elif MELVO_STATE_LAYER == 2
    return DecodeRzip(input, 0);
#elif MELVO_STATE_LAYER == 3
    return DecodeRetroArchContainer(input, 0);
#elif MELVO_STATE_LAYER == 4
    return DecodeMesen(input);
#elif MELVO_STATE_LAYER == 5
    return DecodeBsnesFile(input);
#elif MELVO_STATE_LAYER == 6
    return DecodeZipArchive(input, 0);
#elif MELVO_STATE_LAYER == 7
    return DecodeGzip(input, 0);
#else
    return DecodeState(input);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto decoded = DecodeLayerUnderTest(Bytes(data, size));
    auto* state = std::get_if<DecodedState>(&decoded);
    if (state == nullptr) {
        return 0;
    }
    if (MusicDataOffset(*state) + (kWramMusicEnd - kWramNotes) > state->flat.size()) {
        __builtin_trap();  // a decoder accepted a state whose music data it does not hold
    }
    const RippedMusic music = RipState(*state);
    std::array<std::uint8_t, melvo::kNoteBlockSize> notes{};
    melvo::EncodeNoteBlock(music.notes, notes);
    const std::vector<std::uint8_t> written = InjectState(*state, notes, music.tempo);
    auto again = DecodeState(written);
    if (const auto* error = std::get_if<StateError>(&again)) {
        // Only the signature may see a second place once slots are tidied.
        if (error->kind != StateErrorKind::SeveralMusicData) {
            __builtin_trap();
        }
        return 0;
    }
    const RippedMusic back = RipState(std::get<DecodedState>(again));
    if (back.notes != music.notes || back.tempo != music.tempo) {
        __builtin_trap();
    }
    return 0;
}
