// A song of another program turned into ours: a Standard MIDI File through
// its own conversion, every community format through its reader and the
// shared placement on our 96 beats.
#pragma once

#include <span>
#include <variant>

#include "community/format_reader.hpp"
#include "community/place_score.hpp"
#include "formats/byte_io.hpp"
#include "midi/midi_to_song.hpp"
#include "midi/smf_file.hpp"

namespace melvo::services {

std::variant<midi::ImportResult, midi::SmfError> ImportMidi(Bytes file, const midi::ImportSettings& settings);

// --part asks for a stretch past the song's end.
struct PartOutOfRange {
    int part = 1;
    int stretches = 0;
};

using CommunityImport = std::variant<community::Placement, community::ReadFailure, PartOutOfRange>;

// Every input read by `reader` (siblings beside the first input) and placed
// by `options`; with --split every stretch, else the one --part names.
CommunityImport ImportCommunity(const community::FormatReader& reader, std::span<const community::InputFile> inputs,
                                const community::PlaceOptions& options);

}  // namespace melvo::services
