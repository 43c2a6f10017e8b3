// The community formats melvo import reads, one row each. Content tests come
// first, so a row whose test is strict sits above one whose test is loose.
#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>

#include "community/ams_xml.hpp"
#include "community/format_reader.hpp"
#include "community/marioseq_json.hpp"
#include "community/mpc_ds.hpp"
#include "community/mpc_text.hpp"
#include "community/msq.hpp"
#include "community/score_link.hpp"
#include "community/sequencer_formats.hpp"
#include "community/smp_arrangement.hpp"
#include "community/smp_song.hpp"

namespace melvo::community {
namespace {

// Row order is detection order: DetectFormat takes the first row whose content test accepts, then
// the first row listing the extension, so a .txt file that no content test claims goes to the
// first txt row. Unused extension slots are empty strings, which never match because an empty
// extension ends the search first.
constexpr std::array kReaders = {
    FormatReader{kSmpSongFormat, {"txt", "", ""}, LooksLikeSmpSong, ReadSmpSongs},
    FormatReader{kMpcTextFormat, {"txt", "", ""}, LooksLikeMpcText, ReadMpcTexts},
    FormatReader{kMpcDsFormat, {"mpc", "", ""}, LooksLikeMpcDs, ReadMpcDsFiles},
    FormatReader{
        kMarioSequencerJsonFormat, {"json", "", ""}, RecognisesMarioSequencerJson, ReadMarioSequencerJsonInputs},
    FormatReader{kAmsFormat, {"mss", "", ""}, RecognisesAms, ReadAmsInputs},
    FormatReader{kScoreLinkFormat, {"", "", ""}, RecognisesScoreLink, ReadScoreLinkInputs},
    FormatReader{kMsqFormat, {"msq", "", ""}, RecognisesMsq, ReadMsqInputs},
    FormatReader{kSmpArrangementFormat, {"txt", "", ""}, LooksLikeSmpArrangement, ReadSmpArrangement},
};

}  // namespace

// Puts the new place in front of those the failure already carries, so the outermost place comes
// first: a failure within [song 2] wrapped with a file becomes [file, song 2].
ReadFailure Within(ReadPlace place, ReadFailure failure) {
    std::vector<ReadPlace> within;
    within.reserve(failure.within.size() + 1);
    within.push_back(std::move(place));
    std::move(failure.within.begin(), failure.within.end(), std::back_inserter(within));
    failure.within = std::move(within);
    return failure;
}

std::string LowerExtension(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "dir.v2/song" has no extension;
    // "SONG.MID" gives "mid" and "song." gives an empty one.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::span<const FormatReader> FormatReaders() { return kReaders; }

const FormatReader* DetectFormat(const InputFile& input, const LoadSibling& load) {
    // Every content test runs, in table order, before any extension is considered, even when the
    // name's extension points to another row.
    for (const FormatReader& reader : kReaders) {
        if (reader.recognises(input, load)) {
            return &reader;
        }
    }
    const std::string extension = LowerExtension(input.name);
    // Argument text is matched by content only, never by a name's extension.
    if (input.isArgument || extension.empty()) {
        return nullptr;
    }
    for (const FormatReader& reader : kReaders) {
        if (std::find(reader.extensions.begin(), reader.extensions.end(), extension) != reader.extensions.end()) {
            return &reader;
        }
    }
    return nullptr;
}

}  // namespace melvo::community
