/*
 * Reads an arrangement: a text of song names, one a line, each naming a song file beside it,
 * parsed and returned in order as one score each. Recognising checks the text's shape and that the
 * first song's file loads; reading stops at the first fault, placed by arrangement line and song
 * file.
 */
#include "community/smp_arrangement.hpp"

#include "community/mpc_text.hpp"
#include "community/smp_song.hpp"
#include "community/text_lines.hpp"

namespace melvo::community {
namespace {

constexpr std::size_t kMaxSongs = 1000;

struct Entry {
    std::size_t line = 0;  // from 1
    std::string name;
};

// Each line is trimmed and loses one trailing '*'; empty names are skipped, but numbering counts
// every line from 1.
std::vector<Entry> EntriesOf(std::string_view text) {
    std::vector<Entry> entries;
    const std::vector<std::string_view> lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name = Trim(lines[i]);
        if (name.ends_with('*')) {
            name.remove_suffix(1);
        }
        if (!name.empty()) {
            entries.push_back({i + 1, std::string(name)});
        }
    }
    return entries;
}

// Empty text, a NUL byte or any colon rules the text out.
bool NamesOnly(std::string_view text) {
    return !text.empty() && text.find('\0') == std::string_view::npos && text.find(':') == std::string_view::npos;
}

}  // namespace

bool LooksLikeSmpArrangement(const InputFile& input, const LoadSibling& load) {
    const std::string_view text = AsText(input.bytes);
    if (input.isArgument || !NamesOnly(text)) {
        return false;
    }
    const std::vector<Entry> entries = EntriesOf(text);
    if (entries.empty() || entries.size() > kMaxSongs) {
        return false;
    }
    // The first song is enough to tell; a missing later one is reported when read.
    return load(entries.front().name + ".txt").has_value() ||
           load(entries.front().name + "]MarioPaint.txt").has_value();
}

ReadResult ReadSmpArrangement(std::span<const InputFile> inputs, const LoadSibling& load) {
    const InputFile& input = inputs.front();
    const std::string_view text = AsText(input.bytes);
    if (!NamesOnly(text)) {
        return LineError(1, "an arrangement lists song names, one a line");
    }
    const std::vector<Entry> entries = EntriesOf(text);
    if (entries.empty()) {
        return LineError(1, "the arrangement names no song");
    }
    if (entries.size() > kMaxSongs) {
        // The error falls on the line of the first name past the limit.
        return LineError(entries[kMaxSongs].line, "more songs than any arrangement holds");
    }
    std::vector<Score> scores;
    for (const Entry& entry : entries) {
        ScoreRead parsed;
        std::string file = entry.name + ".txt";
        // The .txt file is tried first, the other form only when it does not load; a missing song
        // is reported by its .txt name.
        if (const auto song = load(file)) {
            parsed = ParseSmpSong(AsText(*song), entry.name);
        } else if (const auto mpc = load(entry.name + "]MarioPaint.txt")) {
            file = entry.name + "]MarioPaint.txt";
            parsed = ParseMpcText(AsText(*mpc), entry.name);
        } else {
            return LineError(entry.line, "no song " + file + " beside the arrangement");
        }
        if (auto* failure = std::get_if<ReadFailure>(&parsed)) {
            // The song file is the inner place and the arrangement line, with an empty file name
            // meaning the arrangement itself, the outer.
            return Within({"", ReadUnit::Line, entry.line}, Within({file}, std::move(*failure)));
        }
        Score& score = std::get<Score>(parsed);
        score.format = std::string(kSmpArrangementFormat);
        scores.push_back(std::move(score));
    }
    return scores;
}

}  // namespace melvo::community
