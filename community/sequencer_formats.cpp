/*
 * Connects the import's format table to four sequencer readers: each Recognises function tests one
 * input's text, each Read function turns all inputs of its format into scores. Links, JSON and AMS
 * files become one song per input through ReadEach, while .msq files join into one song. A song
 * read from a file is titled by its file name, converted from Shift-JIS when that name is not
 * UTF-8.
 */
#include "community/sequencer_formats.hpp"

#include "community/ams_xml.hpp"
#include "community/marioseq_json.hpp"
#include "community/msq.hpp"
#include "community/score_link.hpp"
#include "community/text_lines.hpp"
#include "platform/text_encoding.hpp"

namespace melvo::community {
namespace {

// Checks only byte patterns: below 0x80 stands alone, 110xxxxx, 1110xxxx and 11110xxx lead 2, 3
// and 4 bytes, each follower must be 10xxxxxx. A sequence cut off by the end fails; empty text
// passes.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// The song's name from its file name. The Windows program's Japanese users
// named their files in Shift-JIS, which an archive unpacked here keeps.
std::string SongTitle(const InputFile& input) {
    std::string name = SongNameOf(input.name);
    if (!IsUtf8(name)) {
        // When the conversion fails the raw name is kept.
        if (auto converted = platform::ShiftJisToUtf8(name)) {
            return *converted;
        }
    }
    return name;
}

// Each input as a song of its own, in the order given, titled by its name.
ReadResult ReadEach(std::span<const InputFile> inputs, ScoreRead (*read)(std::string_view)) {
    return ReadEachInput(inputs, [read](const InputFile& input) -> ScoreRead {
        ScoreRead one = read(AsText(input.bytes));
        if (std::holds_alternative<ReadFailure>(one)) {
            return one;
        }
        Score& score = std::get<Score>(one);
        // An argument has no file name, so its title is left empty.
        score.title = input.isArgument ? std::string() : SongTitle(input);
        return std::move(score);
    });
}

}  // namespace

bool RecognisesMarioSequencerJson(const InputFile& input, const LoadSibling& /*load*/) {
    return LooksLikeMarioSequencerJson(AsText(input.bytes));
}

ReadResult ReadMarioSequencerJsonInputs(std::span<const InputFile> inputs, const LoadSibling& /*load*/) {
    return ReadEach(inputs, ReadMarioSequencerJson);
}

bool RecognisesMsq(const InputFile& input, const LoadSibling& /*load*/) {
    // Only files are recognised, never an argument's text.
    return !input.isArgument && LooksLikeMsq(AsText(input.bytes));
}

ReadResult ReadMsqInputs(std::span<const InputFile> inputs, const LoadSibling& /*load*/) {
    std::vector<MsqPiece> pieces;
    for (const InputFile& input : inputs) {
        pieces.push_back({input.name, AsText(input.bytes)});
    }
    auto joined = ReadMsqPieces(std::move(pieces));
    if (const auto* failure = std::get_if<MsqPieceFailure>(&joined)) {
        // The piece's name is added as a place only when several files were given.
        return inputs.size() > 1 ? Within({failure->name}, failure->failure) : failure->failure;
    }
    Score& score = std::get<Score>(joined);
    // The first piece in playing order names the song.
    const auto first = SortMsqPieces([&] {
        std::vector<MsqPiece> names;
        for (const InputFile& input : inputs) {
            names.push_back({input.name, {}});
        }
        return names;
    }());
    for (const InputFile& input : inputs) {
        // Inputs are matched by name, so with repeated names the first match wins.
        if (input.name == first.front().name) {
            score.title = SongTitle(input);
            break;
        }
    }
    return std::vector<Score>{std::move(score)};
}

bool RecognisesScoreLink(const InputFile& input, const LoadSibling& /*load*/) {
    return LooksLikeScoreLink(AsText(input.bytes));
}

ReadResult ReadScoreLinkInputs(std::span<const InputFile> inputs, const LoadSibling& /*load*/) {
    return ReadEach(inputs, ReadScoreLink);
}

bool RecognisesAms(const InputFile& input, const LoadSibling& /*load*/) { return LooksLikeAms(AsText(input.bytes)); }

ReadResult ReadAmsInputs(std::span<const InputFile> inputs, const LoadSibling& /*load*/) {
    return ReadEach(inputs, ReadAms);
}

}  // namespace melvo::community
