/*
 * Chains parsing and conversion for the two import paths. MIDI bytes go through the SMF parser
 * into a song, and community inputs go through a format reader, a stretch count and the placement.
 * An error at any stage is returned as the variant's error alternative and ends the chain.
 */
#include "services/song_import.hpp"

#include "services/file_reading.hpp"

namespace melvo::services {

std::variant<midi::ImportResult, midi::SmfError> ImportMidi(Bytes file, const midi::ImportSettings& settings) {
    const midi::SmfParseResult parsed = midi::ParseSmf(file);
    if (const auto* error = std::get_if<midi::SmfError>(&parsed)) {
        return *error;
    }
    return midi::MidiToSong(std::get<midi::SmfFile>(parsed), settings);
}

CommunityImport ImportCommunity(const community::FormatReader& reader, std::span<const community::InputFile> inputs,
                                const community::PlaceOptions& options) {
    // Siblings are looked up beside the first input only, so `inputs` must not be empty.
    const community::ReadResult read = reader.read(inputs, SiblingLoader(inputs.front().name));
    if (const auto* error = std::get_if<community::ReadFailure>(&read)) {
        return *error;
    }
    const auto& scores = std::get<std::vector<community::Score>>(read);
    const int stretches = community::CountStretches(scores, options);
    // Checked only without split, where one part is placed: part 5 of a song with 3 stretches
    // gives PartOutOfRange{5, 3}.
    if (!options.split && options.part > stretches) {
        return PartOutOfRange{options.part, stretches};
    }
    return community::PlaceScores(scores, options);
}

}  // namespace melvo::services
