/*
 * Converts between the web edition's JSON song and a Score, using nlohmann::json. Reading parses
 * the text and lets ReadHeader reject other kinds of song and take the column count, tempo and
 * time. It then decodes each column with ReadColumn, carrying the tempo in force so that only real
 * changes become marks, and a first-column mark becomes the opening tempo. Writing reverses the
 * note encoding and rounds each tempo to a whole number.
 */
#include "community/marioseq_json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "community/staff_names.hpp"

namespace melvo::community {
namespace {

using Json = nlohmann::json;

constexpr std::uint64_t kRowMask = 0x0F;
constexpr std::uint64_t kSharpBit = 0x80;
constexpr std::uint64_t kFlatBit = 0x40;
constexpr int kInstrumentShift = 8;
constexpr int kLowestRow = 12;  // B3, our pitch 1
constexpr std::string_view kTempoPrefix = "TEMPO=";

ReadFailure AtColumn(std::size_t column, std::string reason) { return {ReadUnit::Column, column, std::move(reason)}; }

ReadFailure AtStart(std::string reason) { return {ReadUnit::Byte, 0, std::move(reason)}; }

// The program keeps whole columns a minute, and none is no tempo at all.
long WholeTempo(double columnsPerMinute) { return std::max(1L, std::lround(columnsPerMinute)); }

// A tempo in columns per minute from "370", or nothing.
std::optional<double> ParseTempoText(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "370" and "187.5" pass; "370 ", "+370", "0", "nan" and an
    // empty text fail.
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0.0) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseTempoValue(const Json& value) {
    if (value.is_number()) {
        const double tempo = value.get<double>();
        // A JSON number must itself be positive and finite; a string goes through the text parser;
        // true, null, arrays and objects are no tempo.
        return tempo > 0.0 && std::isfinite(tempo) ? std::optional<double>(tempo) : std::nullopt;
    }
    if (value.is_string()) {
        return ParseTempoText(value.get_ref<const std::string&>());
    }
    return std::nullopt;
}

std::optional<ScoreNote> DecodeNote(std::uint64_t value) {
    // Worked example: 645 is (2 << 8) | 0x80 | 5, giving row 5, staff step 12 - 5 = 7, a sharp and
    // instrument 2. Rows 13 to 15 give nothing, bits 0x10 and 0x20 are ignored, and a sharp wins
    // when both accidental bits are set.
    const std::uint64_t row = value & kRowMask;
    if (row > kLowestRow) {
        return std::nullopt;
    }
    ScoreNote note;
    note.staffStep = kLowestRow - static_cast<int>(row);
    note.accidental = (value & kSharpBit) != 0  ? Accidental::Sharp
                      : (value & kFlatBit) != 0 ? Accidental::Flat
                                                : Accidental::Natural;
    const std::uint64_t instrument = value >> kInstrumentShift;
    // An instrument number beyond ours keeps the note, with instrument -1 and a name that shows
    // the number.
    note.instrument = instrument < kInstrumentCount ? static_cast<int>(instrument) : -1;
    note.sourceName = note.instrument >= 0 ? std::string(OurInstrumentName(note.instrument))
                                           : "instrument " + std::to_string(instrument);
    return note;
}

// One column's items into `column`; `tempo` is the tempo in force, which a
// "TEMPO=n" item changes.
std::optional<ReadFailure> ReadColumn(const Json& items, std::size_t index, double& tempo, ScoreColumn& column) {
    if (!items.is_array()) {
        return AtColumn(index, "a column is not a list of notes");
    }
    for (const Json& item : items) {
        if (item.is_string()) {
            const std::string& text = item.get_ref<const std::string&>();
            const auto mark = text.starts_with(kTempoPrefix)
                                  ? ParseTempoText(std::string_view(text).substr(kTempoPrefix.size()))
                                  : std::nullopt;
            if (!mark) {
                return AtColumn(index, "\"" + text.substr(0, 40) + "\" is neither a note nor a tempo");
            }
            // A mark equal to the tempo in force is dropped, so repeating "TEMPO=370" while at 370
            // changes nothing; a later mark in the same column overwrites an earlier one.
            if (*mark != tempo) {
                column.tempoMark = *mark;
                tempo = *mark;
            }
            continue;
        }
        // Negative integers and fractional numbers are refused; a non-negative value may be held
        // as signed, hence the second test.
        if (!item.is_number_unsigned() && !(item.is_number_integer() && item.get<std::int64_t>() >= 0)) {
            return AtColumn(index, "a note is not a whole number");
        }
        const auto note = DecodeNote(item.get<std::uint64_t>());
        if (!note) {
            return AtColumn(index, "note " + std::to_string(item.get<std::uint64_t>()) + " lies below the lowest row");
        }
        column.notes.push_back(*note);
    }
    return std::nullopt;
}

std::optional<ReadFailure> ReadHeader(const Json& song, Score& score, std::size_t& end) {
    if (song.contains("lyric")) {
        return AtStart("a MikuMikuSequencer song, whose notes stand for other instruments and keys");
    }
    if (!song.contains("notes") || !song["notes"].is_array()) {
        return AtStart("the song has no \"notes\" list");
    }
    end = song["notes"].size();
    if (song.contains("end")) {
        const Json& value = song["end"];
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0) {
            return AtStart("\"end\" is not a column number");
        }
        // "end" can only shorten the read: with 120 columns, an end of 100 reads 100 and an end of
        // 200 reads 120.
        end = std::min(end, static_cast<std::size_t>(value.get<std::int64_t>()));
    }
    if (song.contains("tempo")) {
        const auto tempo = ParseTempoValue(song["tempo"]);
        if (!tempo) {
            return AtStart("\"tempo\" is not a number of columns a minute");
        }
        score.columnsPerMinute = *tempo;
    }
    if (song.contains("beats") && song["beats"].is_number_integer()) {
        const auto beats = song["beats"].get<std::int64_t>();
        if (beats == 3) {
            score.columnsPerBar = 3;
            score.extras.emplace_back("3/4 time");
        }
    }
    if (song.contains("loop") && song["loop"].is_boolean() && !song["loop"].get<bool>()) {
        score.extras.emplace_back("playing once without a loop");
    }
    return std::nullopt;
}

}  // namespace

bool LooksLikeMarioSequencerJson(std::string_view text) {
    const auto start = text.find_first_not_of(" \t\r\n");
    // A cheap test with no parsing: the first non-blank character is '{' and "notes" appears
    // anywhere, even inside a string.
    return start != std::string_view::npos && text[start] == '{' && text.find("\"notes\"") != std::string_view::npos;
}

ScoreRead ReadMarioSequencerJson(std::string_view text) {
    Json parsed;
    try {
        parsed = Json::parse(text);
    } catch (const Json::parse_error& error) {
        const std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        return ReadFailure{ReadUnit::Line, LineOfOffset(text, offset), "not well-formed JSON"};
    } catch (const Json::exception&) {
        // Such as a number beyond a double's range, which the parser names without a position.
        return AtStart("a number too large for JSON");
    }
    if (!parsed.is_object()) {
        return AtStart("the song is not a JSON object");
    }
    const Json& song = parsed;
    Score score;
    score.format = std::string(kMarioSequencerJsonFormat);
    std::size_t end = 0;
    if (auto failure = ReadHeader(song, score, end)) {
        return *failure;
    }
    const Json& notes = song["notes"];
    // A "TEMPO=n" in the first column is the opening tempo, as the program reads it.
    double tempo = score.columnsPerMinute;
    // All columns are allocated up front so ReadColumn fills each in place; entries of "notes"
    // beyond end are never looked at.
    score.columns.resize(end);
    for (std::size_t i = 0; i < end; ++i) {
        if (auto failure = ReadColumn(notes[i], i, tempo, score.columns[i])) {
            return *failure;
        }
        // After column 0 the tempo in force already equals that mark, so the following columns
        // compare against it.
        if (i == 0 && score.columns[0].tempoMark) {
            score.columnsPerMinute = *score.columns[0].tempoMark;
            score.columns[0].tempoMark.reset();
        }
    }
    if (!(score.columnsPerMinute > 0.0)) {
        return AtStart("the song has no tempo");
    }
    return score;
}

std::string WriteMarioSequencerJson(const Score& score) {
    using OrderedJson = nlohmann::ordered_json;
    OrderedJson notes = OrderedJson::array();
    for (const ScoreColumn& column : score.columns) {
        OrderedJson items = OrderedJson::array();
        if (column.tempoMark) {
            items.push_back(std::string(kTempoPrefix) + std::to_string(WholeTempo(*column.tempoMark)));
        }
        for (const ScoreNote& note : column.notes) {
            // Notes off rows 0..12 or on no instrument are skipped without a message.
            if (note.staffStep < 0 || note.staffStep > kLowestRow || !IsInstrument(note.instrument)) {
                continue;
            }
            std::uint64_t value = (static_cast<std::uint64_t>(note.instrument) << kInstrumentShift) |
                                  static_cast<std::uint64_t>(kLowestRow - note.staffStep);
            // Encoded as the reader decodes it: instrument 2 at staff step 7 with a sharp gives (2
            // << 8) | 5 | 0x80 = 645.
            value |= note.accidental == Accidental::Sharp  ? kSharpBit
                     : note.accidental == Accidental::Flat ? kFlatBit
                                                           : 0;
            items.push_back(value);
        }
        notes.push_back(std::move(items));
    }
    // The column where the program draws its end mark.
    notes.push_back(OrderedJson::array());
    // ordered_json keeps keys in insertion order, so the output lists loop, notes, end, tempo,
    // beats in that order.
    OrderedJson song;
    song["loop"] = true;
    song["notes"] = std::move(notes);
    // "end" is the count of the score's columns, so the appended empty column sits just past the
    // last played one.
    song["end"] = score.columns.size();
    // WholeTempo rounds to the nearest whole number and never below 1: 187.5 gives 188 and 0.3
    // gives 1.
    song["tempo"] = WholeTempo(score.columnsPerMinute);
    song["beats"] = score.columnsPerBar;
    return song.dump();
}

}  // namespace melvo::community
