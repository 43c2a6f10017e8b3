/*
 * Reads an XML song whose root is MarioSequencerSong into a Score, using pugixml. ReadAms parses
 * the text, checks the root and its tempo and takes an optional columns-a-bar count. It then hands
 * each chord to ReadChord, which builds one column and uses ReadNotes for each instrument
 * element's letters. Each failure is placed on the line of the offending node, and the first one
 * ends the read.
 */
#include "community/ams_xml.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <pugixml.hpp>

namespace melvo::community {
namespace {

constexpr std::string_view kRootName = "MarioSequencerSong";
// Note letters from the bottom, A3, one staff step each; B is our pitch 1.
constexpr std::string_view kNoteLetters = "ABCDEFGHabcdefghi";
// Added to a letter's index in kNoteLetters: 'A' (index 0) gives staff step -1, 'B' gives 0 and
// 'i' gives 15.
constexpr int kStepOfFirstLetter = -1;
constexpr int kLoudestVolume = 16;
constexpr int kMaxMeasure = 96;  // chords a bar: a whole song at most

struct AmsInstrument {
    std::string_view element;
    int instrument;  // ours, or −1
};
constexpr std::array<AmsInstrument, 19> kInstruments = {{
    {"mario", 0},  {"toad", 1},  {"yoshi", 2},  {"star", 3},    {"flower", 4}, {"gameboy", 5}, {"dog", 6},
    {"cat", 7},    {"pig", 8},   {"swan", 9},   {"face", 10},   {"plane", 11}, {"boat", 12},   {"car", 13},
    {"heart", 14}, {"coin", -1}, {"plant", -1}, {"shyguy", -1}, {"ghost", -1},
}};

const AmsInstrument* FindInstrument(std::string_view name) {
    for (const AmsInstrument& entry : kInstruments) {
        if (entry.element == name) {
            return &entry;
        }
    }
    return nullptr;
}

ReadFailure AtNode(std::string_view text, const pugi::xml_node& node, std::string reason) {
    // offset_debug is negative when pugixml has no position for the node; it is clamped so such a
    // failure lands on the first line.
    const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0));
    return {ReadUnit::Line, LineOfOffset(text, offset), std::move(reason)};
}

std::optional<double> PositiveNumber(const char* text) {
    const std::string_view view(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The whole attribute must be the number: "120" passes, while "120bpm", "0", "-5", "inf" and a
    // missing attribute's empty text all fail.
    if (error != std::errc() || end != view.data() + view.size() || !(value > 0.0) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The notes of one instrument element into `column`.
std::optional<ReadFailure> ReadNotes(std::string_view text, const pugi::xml_node& element, const AmsInstrument& source,
                                     bool mute, std::optional<int> volume, ScoreColumn& column) {
    const std::string_view letters = element.text().get();
    Accidental accidental = Accidental::Natural;
    // A '+' or '-' applies only to the next letter and is cleared after it; of two in a row the
    // later wins, and one at the end is dropped.
    for (const char letter : letters) {
        if (letter == '+' || letter == '-') {
            accidental = letter == '+' ? Accidental::Sharp : Accidental::Flat;
            continue;
        }
        const auto index = kNoteLetters.find(letter);
        if (index == std::string_view::npos) {
            return AtNode(text, element, "'" + std::string(1, letter) + "' is not a note letter");
        }
        ScoreNote note;
        note.staffStep = kStepOfFirstLetter + static_cast<int>(index);
        note.accidental = accidental;
        note.instrument = source.instrument;
        note.sourceName = std::string(source.element);
        note.volume = volume;
        note.mute = mute;
        column.notes.push_back(std::move(note));
        accidental = Accidental::Natural;
    }
    return std::nullopt;
}

std::optional<ReadFailure> ReadChord(std::string_view text, const pugi::xml_node& chord, Score& score, int& bookmarks) {
    ScoreColumn column;
    std::optional<int> volume;
    if (const auto attribute = chord.attribute("volume")) {
        // A volume outside 0..16 is clamped, then scaled to a percentage by integer division: 8
        // gives 50, 12 gives 75, 16 gives 100.
        const int raw = std::clamp(attribute.as_int(kLoudestVolume), 0, kLoudestVolume);
        volume = raw * 100 / kLoudestVolume;
    }
    for (const pugi::xml_node& child : chord.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const std::string_view name = child.name();
        if (name == "speedmark") {
            const auto tempo = PositiveNumber(child.attribute("tempo").value());
            if (!tempo) {
                return AtNode(text, child, "a speedmark without a tempo");
            }
            column.tempoMark = *tempo;
        } else if (name == "bookmark") {
            ++bookmarks;
        } else {
            // An 'x' prefix means mute only when the rest names an instrument, so an element whose
            // name merely starts with 'x' is looked up whole and fails as not an instrument.
            const bool mute = name.starts_with('x') && FindInstrument(name.substr(1)) != nullptr;
            const AmsInstrument* source = FindInstrument(mute ? name.substr(1) : name);
            if (source == nullptr) {
                return AtNode(text, child, "<" + std::string(name) + "> is not an instrument");
            }
            if (auto failure = ReadNotes(text, child, *source, mute, volume, column)) {
                return failure;
            }
        }
    }
    // The column is added even with no notes, so an empty chord still takes a column.
    score.columns.push_back(std::move(column));
    return std::nullopt;
}

}  // namespace

bool LooksLikeAms(std::string_view text) {
    constexpr std::size_t kPrologueBytes = 4096;  // room for a declaration and comments before the root
    // Only the first 4096 bytes are searched, and only for the opening tag's text, so the test
    // parses no XML.
    return text.substr(0, kPrologueBytes).find("<" + std::string(kRootName)) != std::string_view::npos;
}

ScoreRead ReadAms(std::string_view text) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        return ReadFailure{ReadUnit::Line,
                           LineOfOffset(text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0))),
                           std::string("not well-formed XML: ") + parsed.description()};
    }
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != kRootName) {
        return AtNode(text, root, "the root element is not <MarioSequencerSong>");
    }
    Score score;
    score.format = std::string(kAmsFormat);
    const auto tempo = PositiveNumber(root.attribute("tempo").value());
    if (!tempo) {
        return AtNode(text, root, "the song has no tempo");
    }
    score.columnsPerMinute = *tempo;
    // The bar only guides the eye in the program; a number no bar can hold is ignored.
    if (const int measure = root.attribute("measure").as_int(4);
        measure > 0 && measure <= kMaxMeasure && measure != 4) {
        score.columnsPerBar = measure;
        score.extras.push_back(std::to_string(measure) + " columns a bar");
    }
    int bookmarks = 0;
    // Only children named chord become columns, in document order; other children of the root are
    // ignored, and bookmarks are tallied across all chords for one extra at the end.
    for (const pugi::xml_node& chord : root.children("chord")) {
        if (auto failure = ReadChord(text, chord, score, bookmarks)) {
            return *failure;
        }
    }
    if (bookmarks > 0) {
        score.extras.push_back(std::to_string(bookmarks) + (bookmarks == 1 ? " bookmark" : " bookmarks"));
    }
    return score;
}

}  // namespace melvo::community
