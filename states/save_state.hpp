// Save states of the emulators Mario Paint composers use: told apart by
// their content, decoded to the flat state that holds the work RAM, and
// written back in the form they came in.
//
// A state is decoded layer by layer (gzip, rzip, RetroArch's container,
// Mesen's zlib record, bsnes's RLE) down to the emulator's flat state; each
// layer keeps what it needs to wrap the patched flat state up again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/byte_io.hpp"
#include "formats/song_record.hpp"
#include "states/music_data.hpp"
#include "states/state_error.hpp"

namespace melvo::states {

struct DecodedState {
    std::string emulator;            // e.g. "Snes9x", "RetroArch with its Snes9x core"
    std::string version;             // what the file says of its version; empty when nothing
    std::vector<std::string> forms;  // outer to inner: "gzip", "rzip", "RLE", ...
    bool patchInPlace = false;       // a plain ZSNES state: the file is the flat state
    std::vector<std::uint8_t> flat;  // the decoded state
    std::size_t wram = 0;            // where WRAM $7E0000 lies in `flat`
    // The file for a patched copy of `flat`, in the form the state came in.
    std::function<std::vector<std::uint8_t>(Bytes flat)> encode;
};

// Tells the kind from the bytes, decodes, finds the work RAM and checks
// that it is Mario Paint's.
StateResult<DecodedState> DecodeState(Bytes file);

// The song the state holds, by the game's own slot rule.
RippedMusic RipState(const DecodedState& state);

// Where the music data's writes go in `flat`, for an in-place patch.
std::size_t MusicDataOffset(const DecodedState& state);

// Writes the notes and tempo into `state.flat` and returns the whole file.
std::vector<std::uint8_t> InjectState(DecodedState& state, const std::array<std::uint8_t, kNoteBlockSize>& notes,
                                      std::uint8_t tempo);

// How the state is stored, outer layer first: "rzip, RASTATE container";
// "uncompressed" for a plain one.
std::string StoredForm(const DecodedState& state);

// "Snes9x (snapshot version 7, Snes9x 1.53), gzip": the state in one line.
std::string DescribeState(const DecodedState& state);

}  // namespace melvo::states
