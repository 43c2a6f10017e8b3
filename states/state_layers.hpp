// The decoders of each emulator's layer; save_state.cpp picks among them by
// the bytes a layer begins with.
#pragma once

#include <string_view>

#include "states/save_state.hpp"

namespace melvo::states {

// Each decoder checks its own magic first, so any bytes may be given to it.

// Any layer; `depth` bounds how deep layers may nest.
StateResult<DecodedState> DecodeLayer(Bytes bytes, int depth);

bool StartsWith(Bytes bytes, std::string_view text);

// Plain ZSNES states, V0.6 and V143 headers.
bool IsZsnesState(Bytes bytes);
StateResult<DecodedState> DecodeZsnes(Bytes bytes);

// Snes9x streams, "#!s9xsnp:" and "#!snes9x:".
bool IsSnes9xStream(Bytes bytes);
StateResult<DecodedState> DecodeSnes9x(Bytes bytes);

// gzip around any layer.
bool IsGzip(Bytes bytes);
StateResult<DecodedState> DecodeGzip(Bytes bytes, int depth);

// RetroArch: rzip around any layer, and the RASTATE container.
bool IsRzip(Bytes bytes);
StateResult<DecodedState> DecodeRzip(Bytes bytes, int depth);
bool IsRetroArchContainer(Bytes bytes);
StateResult<DecodedState> DecodeRetroArchContainer(Bytes bytes, int depth);

// Mesen 2 and Mesen-S ".mss".
bool IsMesenState(Bytes bytes);
StateResult<DecodedState> DecodeMesen(Bytes bytes);

// bsnes and bsnes-hd: the ".bst" file (RLE) and the raw serializer.
bool IsBsnesFile(Bytes bytes);
StateResult<DecodedState> DecodeBsnesFile(Bytes bytes);
bool IsBsnesSerializer(Bytes bytes);
StateResult<DecodedState> DecodeBsnesSerializer(Bytes bytes);

// bsnes's ".bsz": an uncompressed ZIP of states; the one Mario Paint entry.
bool IsZipArchive(Bytes bytes);
StateResult<DecodedState> DecodeZipArchive(Bytes bytes, int depth);

// bsnes's RLE: an 8-byte decoded size, then the runs.
StateResult<std::vector<std::uint8_t>> DecodeRle(Bytes packed);
std::vector<std::uint8_t> EncodeRle(Bytes data);

// The WRAM found by the signature scan, accepted only at exactly one place.
StateResult<std::size_t> WramByScan(Bytes flat);

}  // namespace melvo::states
