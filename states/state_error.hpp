// Why a save state could not be read or written; the programs choose the words.
#pragma once

#include <cstddef>
#include <variant>

namespace melvo::states {

enum class StateErrorKind {
    UnknownKind,         // no emulator's state layout fits the bytes
    Truncated,           // the file ends inside a header, block or stream
    CorruptCompression,  // a gzip, zlib or rzip stream does not decode
    TooLarge,            // the decoded state would pass kMaxDecodedSize
    BadLayout,           // a header or block length that the layout cannot have
    BlockMissing,        // the block or key that holds the work RAM is absent
    NoMusicData,         // no place holds Mario Paint's music data
    SeveralMusicData,    // the music data could be in more than one place
    NotMarioPaint,       // the work RAM is there, but not Mario Paint's
    SeveralStates,       // an archive holds more than one Mario Paint state
};

// What went wrong and the byte where it was found: counted in the file where
// the bytes are the file's own (containers, compressed streams), else in the
// decoded bytes of the innermost gzip, rzip, zlib or RLE layer.
struct StateError {
    StateErrorKind kind = StateErrorKind::UnknownKind;
    std::size_t offset = 0;

    friend bool operator==(const StateError&, const StateError&) = default;
};

// The same error, found in a layer that starts `layerAt` bytes into its parent.
inline StateError Shifted(StateError error, std::size_t layerAt) { return {error.kind, error.offset + layerAt}; }

template <class T>
using StateResult = std::variant<T, StateError>;

}  // namespace melvo::states
