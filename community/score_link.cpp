/*
 * Reads and writes a song carried as a link's query: pairs split on '&', each key matched
 * case-insensitively against its long or short name, and the five values passed to the MSQ field
 * reader with byte positions in the original text. Recognising needs only the score and tempo
 * keys; reading needs all five.
 */
#include "community/score_link.hpp"

#include <algorithm>
#include <optional>

#include "community/msq.hpp"

namespace melvo::community {
namespace {

// The long and the short name of each of the five keys, in the MSQ order.
constexpr std::array<std::string_view, kMsqKeyCount> kShortKeys = {"S", "T", "L", "E", "B"};

// Only ASCII letters are raised; other bytes pass unchanged.
std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}

std::optional<std::size_t> KeyIndex(std::string_view name) {
    const std::string upper = Upper(name);
    for (std::size_t key = 0; key < kMsqKeyCount; ++key) {
        if (upper == kMsqKeys[key] || upper == kShortKeys[key]) {
            return key;
        }
    }
    return std::nullopt;
}

// Where the query starts: after the first "?", or at 0 when there is none.
std::size_t QueryStart(std::string_view text) {
    // With no "?" the whole text is the query, so a bare query also reads.
    const auto mark = text.find('?');
    return mark == std::string_view::npos ? 0 : mark + 1;
}

// The link without surrounding white space (a file may end in a line end).
std::string_view Trimmed(std::string_view text, std::size_t& offset) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        offset = 0;
        return {};
    }
    // offset is where the link starts in the original text, so reported positions count bytes of
    // that text; all-space text gives an empty link at offset 0.
    offset = first;
    return text.substr(first, text.find_last_not_of(kSpace) + 1 - first);
}

}  // namespace

bool LooksLikeScoreLink(std::string_view text) {
    std::size_t offset = 0;
    const std::string_view link = Trimmed(text, offset);
    // A line break left inside the trimmed text means several lines, which is not a link.
    if (link.find_first_of("\r\n") != std::string_view::npos) {
        return false;
    }
    bool hasScore = false;
    bool hasTempo = false;
    std::size_t start = QueryStart(link);
    while (start < link.size()) {
        std::size_t stop = link.find('&', start);
        stop = stop == std::string_view::npos ? link.size() : stop;
        const std::string_view pair = link.substr(start, stop - start);
        const auto equals = pair.find('=');
        // A pair without '=' or with an unknown key maps to kMsqKeyCount, which matches no key.
        const std::size_t key =
            equals == std::string_view::npos ? kMsqKeyCount : KeyIndex(pair.substr(0, equals)).value_or(kMsqKeyCount);
        hasScore = hasScore || key == kMsqScore;
        hasTempo = hasTempo || key == kMsqTempo;
        start = stop + 1;
    }
    return hasScore && hasTempo;
}

ScoreRead ReadScoreLink(std::string_view text) {
    std::size_t offset = 0;
    const std::string_view link = Trimmed(text, offset);
    MsqFields fields;
    fields.unit = ReadUnit::Byte;
    std::array<bool, kMsqKeyCount> seen{};
    std::size_t start = QueryStart(link);
    while (start <= link.size()) {
        std::size_t stop = link.find('&', start);
        stop = stop == std::string_view::npos ? link.size() : stop;
        const std::string_view pair = link.substr(start, stop - start);
        const auto equals = pair.find('=');
        if (const auto key = KeyIndex(pair.substr(0, equals)); key && equals != std::string_view::npos) {
            // A repeated key keeps its last value. Positions point at the value: for "  ?S=AB",
            // offset 2, start 1 and equals 1 give byte 5, the 'A'.
            fields.values[*key] = std::string(pair.substr(equals + 1));
            fields.positions[*key] = offset + start + equals + 1;
            seen[*key] = true;
        }
        start = stop + 1;
    }
    for (std::size_t key = 0; key < kMsqKeyCount; ++key) {
        if (!seen[key]) {
            // A missing key is reported just past the link, by its long name.
            return ReadFailure{ReadUnit::Byte, offset + link.size(),
                               "the link has no " + std::string(kMsqKeys[key]) + "="};
        }
    }
    ScoreRead read = ReadMsqFields(fields);
    if (auto* score = std::get_if<Score>(&read)) {
        score->format = std::string(kScoreLinkFormat);
    }
    return read;
}

WrittenSong WriteScoreLink(const SongRecord& song) {
    WrittenSong written;
    const MsqFields fields = SongToMsqFields(song, written);
    for (std::size_t key = 0; key < kMsqKeyCount; ++key) {
        // The first key takes "?" and the rest "&", in MSQ order with long names.
        written.text += std::string(key == 0 ? "?" : "&") + std::string(kMsqKeys[key]) + "=" + fields.values[key];
    }
    written.text += "\n";
    return written;
}

}  // namespace melvo::community
