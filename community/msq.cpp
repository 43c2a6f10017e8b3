/*
 * Reads and writes MarioSequencer .msq songs. ReadMsq collects the five KEY=VALUE lines, in their
 * fixed order, into MsqFields with their line numbers. ReadMsqFields then decodes SCORE through
 * DecodeScore, checks TEMPO and END, and turns LOOP and TIME44 into bar length and extras.
 * ReadMsqPieces sorts several files by the first number in their names, reads each, and appends
 * their columns, marking tempo changes. SongToMsqFields and WriteMsq go the other way, counting in
 * the WrittenSong tally each note that cannot be written.
 */
#include "community/msq.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "community/staff_names.hpp"
#include "formats/hex_digit.hpp"

namespace melvo::community {
namespace {

constexpr int kSlotsPerColumn = 3;
constexpr int kLowestScale = 13;       // scale digit D: B3, our pitch 1
constexpr int kFullEnd = 97;           // END of a song that plays all 96 columns
constexpr std::size_t kMaxEnd = 9999;  // far beyond the program's 96 columns

// Compares in ASCII upper case, so "true", "True" and "t" count. Any other text, including an
// empty value, is false.
bool IsTrue(std::string_view value) {
    std::string upper(value);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper == "TRUE" || upper == "T";
}

// The whole text must be digits that fit a size_t; empty text, a stray character or an overflow
// gives nullopt.
std::optional<std::size_t> ParseCount(std::string_view text) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Places the failure where that key stood, in lines or bytes according to fields.unit.
ReadFailure At(const MsqFields& fields, MsqKey key, std::string reason) {
    return {fields.unit, fields.positions[key], std::move(reason)};
}

ScoreNote MsqNote(int scale, int tone) {
    ScoreNote note;
    // Scale 13 (D, B3) gives staff step 0 and scale 1 gives 12; tone 1 gives instrument 0.
    note.staffStep = kLowestScale - scale;
    note.instrument = tone - 1;
    note.sourceName = std::string(OurInstrumentName(note.instrument));
    return note;
}

// The SCORE digits as columns; an unfinished last column is dropped, as the
// program drops it.
std::variant<std::vector<ScoreColumn>, ReadFailure> DecodeScore(const MsqFields& fields) {
    const std::string& digits = fields.values[kMsqScore];
    std::vector<ScoreColumn> columns;
    ScoreColumn column;
    int slot = 0;
    // A slot is either one digit '0' or two digits, scale then tone, so i is advanced a second
    // time inside the loop for a note. For example "0D10" is one column: empty, a note at D with
    // tone 1, then empty.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const auto scale = HexDigit(digits[i]);
        if (!scale) {
            return At(fields, kMsqScore, "SCORE holds '" + std::string(1, digits[i]) + "', not a hexadecimal digit");
        }
        if (*scale != 0) {
            // Digits E and F lie below the bottom row.
            if (*scale > kLowestScale) {
                return At(fields, kMsqScore, "SCORE digit " + std::to_string(i) + " is no staff row");
            }
            // A scale digit with no tone after it ends the text; that half note and its unfinished
            // column are dropped.
            if (++i == digits.size()) {
                break;
            }
            const auto tone = HexDigit(digits[i]);
            if (!tone || *tone == 0) {
                return At(fields, kMsqScore, "SCORE digit " + std::to_string(i) + " is no instrument");
            }
            column.notes.push_back(MsqNote(*scale, *tone));
        }
        if (++slot == kSlotsPerColumn) {
            columns.push_back(std::move(column));
            column = {};
            slot = 0;
        }
    }
    // A column with fewer than three slots left in `column` is never pushed.
    return columns;
}

}  // namespace

bool LooksLikeMsq(std::string_view text) {
    // Leading blank lines are skipped before looking for SCORE=.
    const auto start = text.find_first_not_of("\r\n");
    return start != std::string_view::npos && text.substr(start).starts_with("SCORE=");
}

ScoreRead ReadMsqFields(const MsqFields& fields) {
    auto decoded = DecodeScore(fields);
    if (auto* failure = std::get_if<ReadFailure>(&decoded)) {
        return *failure;
    }
    Score score;
    score.format = std::string(kMsqFormat);
    score.columns = std::move(std::get<std::vector<ScoreColumn>>(decoded));
    const auto tempo = ParseCount(fields.values[kMsqTempo]);
    if (!tempo || *tempo == 0) {
        return At(fields, kMsqTempo, "TEMPO is not a number of columns a minute");
    }
    score.columnsPerMinute = static_cast<double>(*tempo);
    const auto end = ParseCount(fields.values[kMsqEnd]);
    // END must be 1..9999; END = 1 leaves no columns, and a large END pads with silent columns.
    if (!end || *end == 0 || *end > kMaxEnd) {
        return At(fields, kMsqEnd, "END is not a column number");
    }
    // The program plays END − 1 columns; columns the score lacks up to there are silent.
    score.columns.resize(*end - 1);
    // END 97 or more adds no extra, since the program's 96 columns all play.
    if (*end < kFullEnd) {
        score.extras.push_back("an end mark after column " + std::to_string(*end - 1));
    }
    if (!IsTrue(fields.values[kMsqLoop])) {
        score.extras.emplace_back("playing once without a loop");
    }
    if (!IsTrue(fields.values[kMsqTime44])) {
        score.columnsPerBar = 3;
        score.extras.emplace_back("3/4 time");
    }
    return score;
}

ScoreRead ReadMsq(std::string_view text) {
    MsqFields fields;
    std::size_t keysSeen = 0;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    // Stops as soon as all five keys are read, so any later lines are never looked at.
    while (start < text.size() && keysSeen < kMsqKeyCount) {
        std::size_t stop = text.find_first_of("\r\n", start);
        stop = stop == std::string_view::npos ? text.size() : stop;
        const std::string_view line = text.substr(start, stop - start);
        // CR LF counts as one line end.
        start = stop + (text.substr(stop).starts_with("\r\n") ? 2 : 1);
        ++lineNumber;
        // Blank lines are skipped but still counted, so failure line numbers match the file.
        if (line.empty()) {
            continue;
        }
        const std::string_view key = kMsqKeys[keysSeen];
        // The key must be followed directly by '=', so "SCORES=…" fails where SCORE is expected.
        if (!line.starts_with(key) || line.size() == key.size() || line[key.size()] != '=') {
            return ReadFailure{ReadUnit::Line, lineNumber, "expected the line " + std::string(key) + "=…"};
        }
        const std::string_view value = line.substr(key.size() + 1);
        // The value stops at any further '=': "TEMPO=120=x" gives "120".
        fields.values[keysSeen] = std::string(value.substr(0, value.find('=')));
        fields.positions[keysSeen] = lineNumber;
        ++keysSeen;
    }
    if (keysSeen < kMsqKeyCount) {
        return ReadFailure{ReadUnit::Line, lineNumber + 1,
                           "the file ends before its " + std::string(kMsqKeys[keysSeen]) + " line"};
    }
    return ReadMsqFields(fields);
}

std::vector<MsqPiece> SortMsqPieces(std::vector<MsqPiece> pieces) {
    // Parses from the first digit of the file name as a decimal: "suite15.5.msq" gives 15.5 and
    // "suite15.msq" gives 15. A name with no digit gives -1 and sorts first.
    const auto firstNumber = [](const std::string& path) {
        const auto slash = path.find_last_of("/\\");
        const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
        const auto digit = name.find_first_of("0123456789");
        if (digit == std::string::npos) {
            return -1.0;
        }
        double value = 0.0;
        std::from_chars(name.data() + digit, name.data() + name.size(), value, std::chars_format::fixed);
        return value;
    };
    // A stable sort keeps pieces with equal numbers in the order they were given.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [&](const MsqPiece& a, const MsqPiece& b) { return firstNumber(a.name) < firstNumber(b.name); });
    return pieces;
}

std::variant<Score, MsqPieceFailure> ReadMsqPieces(std::vector<MsqPiece> pieces) {
    Score joined;
    double tempo = 0.0;  // the tempo in force at the end of what is joined so far
    bool first = true;
    for (const MsqPiece& piece : SortMsqPieces(std::move(pieces))) {
        ScoreRead read = ReadMsq(piece.text);
        if (auto* failure = std::get_if<ReadFailure>(&read)) {
            return MsqPieceFailure{piece.name, *failure};
        }
        Score& part = std::get<Score>(read);
        // The first piece supplies the format, tempo, bar length and extras; a later piece's bar
        // length is not kept.
        if (first) {
            joined = std::move(part);
            tempo = joined.columnsPerMinute;
            first = false;
            continue;
        }
        // A piece with no columns has nowhere to carry a change, so the tempo in force stays as it
        // was.
        if (!part.columns.empty() && part.columnsPerMinute != tempo) {
            part.columns.front().tempoMark = part.columnsPerMinute;
            tempo = part.columnsPerMinute;
        }
        joined.columns.insert(joined.columns.end(), part.columns.begin(), part.columns.end());
        // Extras are merged by exact text, so the same note from several pieces appears once.
        for (std::string& extra : part.extras) {
            if (std::find(joined.extras.begin(), joined.extras.end(), extra) == joined.extras.end()) {
                joined.extras.push_back(std::move(extra));
            }
        }
    }
    return joined;
}

MsqFields SongToMsqFields(const SongRecord& song, WrittenSong& tally) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    MsqFields fields;
    std::string& digits = fields.values[kMsqScore];
    for (const BeatNotes& beat : song.notes) {
        for (const NoteSlot& slot : beat) {
            // Each slot becomes either "0" or two digits, matching DecodeScore's slot rule.
            if (slot.IsEmptyPair()) {
                digits += '0';
            } else if (!IsInstrument(slot.instrument)) {
                digits += '0';
                ++tally.otherInstrument;
            } else if (!IsStaffPitch(slot.pitch)) {
                digits += '0';
                ++tally.offStaff;
            } else {
                // Pitch 1 gives 14 - 1 = 13, digit 'D' (B3), and instrument 0 gives tone '1'.
                digits += kHex[kLowestScale + 1 - slot.pitch];
                digits += kHex[slot.instrument + 1];
                ++tally.notes;
            }
        }
    }
    // TEMPO is the song's tempo in columns a minute, rounded to a whole number.
    fields.values[kMsqTempo] = std::to_string(std::lround(ColumnsPerMinute(song.tempo)));
    fields.values[kMsqLoop] = "TRUE";
    fields.values[kMsqEnd] = std::to_string(kFullEnd);
    fields.values[kMsqTime44] = "TRUE";
    return fields;
}

WrittenSong WriteMsq(const SongRecord& song) {
    WrittenSong written;
    const MsqFields fields = SongToMsqFields(song, written);
    for (std::size_t key = 0; key < kMsqKeyCount; ++key) {
        // The five lines are written in key order, each ended with CR LF.
        written.text += std::string(kMsqKeys[key]) + "=" + fields.values[key] + "\r\n";
    }
    return written;
}

}  // namespace melvo::community
