/*
 * Turns the text of a Super Mario Paint song into a Score. ParseSmpSong first refuses the old Java
 * object stream, then splits the text into lines. It requires the first line to be a header, which
 * ParseHeader reads for the tempo, the bar length and any extras. It then passes each non-blank
 * line after it to ParseColumnLine, which places that line's notes in one column. The header must
 * be read first because each column index is computed from score.columnsPerBar. LooksLikeSmpSong
 * only inspects the first line, and ReadSmpSongs parses every input with its file name stem as the
 * title.
 */
#include "community/smp_song.hpp"

#include <array>
#include <cmath>

#include "community/text_lines.hpp"
#include "music/instruments.hpp"

namespace melvo::community {
namespace {

// Caps the column index so that a large bar number cannot make ParseColumnLine resize
// score.columns to an enormous size; for example, bar 999999999 in 4/4 is refused.
constexpr std::size_t kMaxColumns = 200000;  // over an hour at the fastest tempo anyone uses
constexpr int kMaxVolume = 127;
// Positions count from C2 as 0 (C=0, D=1, … B=6), so B2 is position 6, and subtracting this makes
// B2 staffStep 0.
constexpr int kLowestNamedPosition = 6;  // "B2", our B3

// The instrument names in the program's order; the first 15 are ours.
constexpr std::array<std::string_view, 31> kInstrumentNames = {
    "MARIO",      "MUSHROOM", "YOSHI",  "STAR",  "FLOWER", "GAMEBOY", "DOG",    "CAT", "PIG",   "SWAN",  "FACE",
    "PLANE",      "BOAT",     "CAR",    "HEART", "COIN",   "PIRANHA", "SHYGUY", "BOO", "LUIGI", "PEACH", "FEATHER",
    "BULLETBILL", "GOOMBA",   "BOBOMB", "SPINY", "FRUIT",  "ONEUP",   "MOON",   "EGG", "GNOME"};

// The Java serialisation stream header: songs saved before mid-2015.
constexpr std::array<std::uint8_t, 4> kJavaObjectMagic = {0xAC, 0xED, 0x00, 0x05};

// A loose test that matches any of the four words anywhere in the line; ParseHeader still insists
// on "TEMPO:" with a number.
bool IsHeaderLine(std::string_view line) {
    return line.find("TEMPO") != std::string_view::npos || line.find("TIME") != std::string_view::npos ||
           line.find("SOUNDSET") != std::string_view::npos || line.find("EXT") != std::string_view::npos;
}

// The value after "KEY:" up to the next ", " field, or nothing.
std::optional<std::string_view> HeaderField(std::string_view line, std::string_view key) {
    const std::size_t at = line.find(std::string(key) + ":");
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    // The value runs to the next ", " rather than the next comma, so a lone comma inside a value
    // stays part of it.
    std::string_view rest = line.substr(at + key.size() + 1);
    const std::size_t next = rest.find(", ");
    return Trim(next == std::string_view::npos ? rest : rest.substr(0, next));
}

// Java's "%f" in any locale: digits, then '.' or ',' and the decimals.
std::optional<double> ParseTempo(std::string_view line) {
    const std::size_t at = line.find("TEMPO:");
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = Trim(line.substr(at + 6));
    std::size_t digits = 0;
    // At most nine digits are taken, which is exactly what ParseSmallNumber accepts, so the
    // dereference below cannot meet an empty optional.
    while (digits < rest.size() && digits < 9 && rest[digits] >= '0' && rest[digits] <= '9') {
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    double tempo = *ParseSmallNumber(rest.substr(0, digits));
    // Either separator counts, provided at least one character follows it. For example,
    // "400,500000" gives 400 from the digits, plus 5 × 0.1 from the first decimal, for 400.5.
    if (digits + 1 < rest.size() && (rest[digits] == '.' || rest[digits] == ',')) {
        double scale = 0.1;
        for (std::size_t i = digits + 1; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
            tempo += (rest[i] - '0') * scale;
            scale /= 10;
        }
    }
    return tempo;
}

// "4/4" -> 4, "6/8" -> 6, "3+3/8" -> 6, "2+3" -> 5: the columns of a bar.
std::optional<int> BarColumns(std::string_view signature) {
    // The part after the slash must be a number but is otherwise ignored; only the top decides the
    // bar's columns.
    const std::size_t slash = signature.find('/');
    std::string_view top = slash == std::string_view::npos ? signature : signature.substr(0, slash);
    if (slash != std::string_view::npos && !ParseSmallNumber(signature.substr(slash + 1))) {
        return std::nullopt;
    }
    int columns = 0;
    while (!top.empty()) {
        const std::size_t plus = top.find('+');
        // With no '+' left, substr takes the whole remainder. An empty part, as in "3++3" or "/4",
        // fails here or leaves columns at 0.
        const auto part = ParseSmallNumber(top.substr(0, plus));
        // Each summand must be 1..64 and the sum at most 256; for "3+3/8", the parts 3 and 3 give
        // 6.
        if (!part || *part == 0 || *part > 64) {
            return std::nullopt;
        }
        columns += *part;
        top = plus == std::string_view::npos ? std::string_view() : top.substr(plus + 1);
    }
    if (columns == 0 || columns > 256) {
        return std::nullopt;
    }
    return columns;
}

// Only TEMPO is required. TIME, EXT and SOUNDSET are optional, and any of them set away from the
// plain default is recorded as a line of score.extras.
std::optional<ReadFailure> ParseHeader(std::string_view line, Score& score) {
    const auto tempo = ParseTempo(line);
    if (!tempo) {
        return LineError(1, "the header has no TEMPO: followed by a number");
    }
    score.columnsPerMinute = *tempo;
    if (const auto time = HeaderField(line, "TIME")) {
        const auto columns = BarColumns(*time);
        if (!columns) {
            return LineError(1, "TIME: " + std::string(*time) + " is not a time signature");
        }
        score.columnsPerBar = *columns;
        // Only a signature other than 4/4 is recorded as an extra; the bar length is stored either
        // way.
        if (*time != "4/4") {
            score.extras.push_back("time signature " + std::string(*time));
        }
    }
    if (const auto ext = HeaderField(line, "EXT")) {
        // A bit mask over up to 31 instruments: any run of digits.
        if (ext->empty() || ext->find_first_not_of("0123456789") != std::string_view::npos) {
            return LineError(1, "EXT: " + std::string(*ext) + " is not a number");
        }
        // An EXT made only of zeros means no sustained instruments, so nothing is recorded.
        if (ext->find_first_not_of('0') != std::string_view::npos) {
            score.extras.push_back("sustained instruments (EXT " + std::string(*ext) + ")");
        }
    }
    // An empty SOUNDSET, as the writer produces, adds no extra.
    if (const auto soundset = HeaderField(line, "SOUNDSET"); soundset && !soundset->empty()) {
        score.extras.push_back("soundset " + std::string(*soundset));
    }
    return std::nullopt;
}

// Only the first kInstrumentCount names map to an index; the others and any unknown name give −1,
// and the name itself is kept in sourceName.
int InstrumentOf(std::string_view name) {
    for (std::size_t i = 0; i < kInstrumentCount; ++i) {
        if (kInstrumentNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Accepts any token of capitals, digits and underscores, so an unknown instrument still parses as
// a note rather than failing the line.
bool IsInstrumentName(std::string_view name) {
    return !name.empty() && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string_view::npos;
}

// "MARIO C4#m1": the instrument, the position C2..C6, an accidental, a mute mark.
std::optional<ScoreNote> ParseNote(std::string_view field) {
    const std::size_t space = field.find(' ');
    if (space == std::string_view::npos || !IsInstrumentName(field.substr(0, space))) {
        return std::nullopt;
    }
    ScoreNote note;
    note.sourceName = std::string(field.substr(0, space));
    note.instrument = InstrumentOf(note.sourceName);
    std::string_view pitch = field.substr(space + 1);
    // The pitch is a letter, an octave digit, an optional accidental and an optional "m1"/"m2", so
    // its length is 2 to 5.
    if (pitch.size() < 2 || pitch.size() > 5) {
        return std::nullopt;
    }
    constexpr std::string_view kLetters = "CDEFGAB";
    const std::size_t letter = kLetters.find(pitch[0]);
    if (letter == std::string_view::npos || pitch[1] < '2' || pitch[1] > '6') {
        return std::nullopt;
    }
    // Seven positions per octave from C2; for example, "C4" gives (4−2)×7+0 = 14, which is
    // staffStep 8. Positions above 28 (D6..B6) are refused.
    const int position = (pitch[1] - '2') * 7 + static_cast<int>(letter);
    if (position > 28) {
        return std::nullopt;
    }
    // Notes below B2 get a negative staffStep (C2 gives −6); writers decide what to do with them.
    note.staffStep = position - kLowestNamedPosition;
    pitch.remove_prefix(2);
    // A remainder of 1 is an accidental alone, and 3 is an accidental followed by a mute mark. For
    // example, "G3bm1" leaves "bm1", which is a flat and then "m1".
    if (pitch.size() == 1 || pitch.size() == 3) {
        switch (pitch[0]) {
            case '#':
            case 'X':
                note.accidental = Accidental::Sharp;
                break;
            case 'b':
            case 'B':
                note.accidental = Accidental::Flat;
                break;
            default:
                return std::nullopt;
        }
        pitch.remove_prefix(1);
    }
    if (pitch == "m1" || pitch == "m2") {
        note.mute = true;
    } else if (!pitch.empty()) {
        return std::nullopt;
    }
    return note;
}

std::optional<ReadFailure> ParseColumnLine(std::string_view line, std::size_t lineNumber, Score& score) {
    const std::size_t comma = line.find(',');
    const std::string_view place = line.substr(0, comma);
    const std::size_t colon = place.find(':');
    const auto bar = colon == std::string_view::npos ? std::nullopt : ParseSmallNumber(Trim(place.substr(0, colon)));
    const auto beat = colon == std::string_view::npos ? std::nullopt : ParseSmallNumber(Trim(place.substr(colon + 1)));
    // Bars count from 1, but the beat is not checked against the bar length. In 4/4, "2:5" gives
    // column 9, the same as "3:1".
    if (!bar || !beat || *bar == 0) {
        return LineError(lineNumber, "expected BAR:BEAT (bar from 1) before the first comma");
    }
    // For example, "3:2" in 4/4 gives (3−1)×4+2 = 10.
    const std::size_t column = static_cast<std::size_t>(*bar - 1) * static_cast<std::size_t>(score.columnsPerBar) +
                               static_cast<std::size_t>(*beat);
    if (column >= kMaxColumns) {
        return LineError(lineNumber, "bar " + std::to_string(*bar) + " lies beyond any song's length");
    }
    // Growing on demand lets column lines arrive in any order; a repeated BAR:BEAT appends to the
    // same column.
    if (score.columns.size() <= column) {
        score.columns.resize(column + 1);
    }
    ScoreColumn& target = score.columns[column];
    std::string_view rest = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
    // The volume is gathered over the whole line and applied afterwards, so VOL: may come before
    // or after the notes. Notes on a line without VOL: leave note.volume unset.
    std::optional<int> volume;
    std::vector<ScoreNote> notes;
    while (!rest.empty()) {
        const std::size_t next = rest.find(',');
        const std::string_view field = Trim(rest.substr(0, next));
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        if (field.empty()) {
            continue;
        }
        if (field.starts_with("VOL:")) {
            const auto value = ParseSmallNumber(Trim(field.substr(4)));
            if (!value || *value > kMaxVolume) {
                return LineError(lineNumber, "VOL: takes a number from 0 to 127, not \"" + std::string(field) + "\"");
            }
            volume = *value;
            continue;
        }
        auto note = ParseNote(field);
        if (!note) {
            return LineError(lineNumber, "\"" + std::string(field) + "\" is not a note such as MARIO C4");
        }
        notes.push_back(std::move(*note));
    }
    for (ScoreNote& note : notes) {
        if (volume) {
            // Converts 0..127 into a percentage; for example, VOL 96 gives 96×100/127 ≈ 75.6,
            // rounded to 76.
            note.volume = static_cast<int>(std::lround(*volume * 100.0 / kMaxVolume));
        }
        target.notes.push_back(std::move(note));
    }
    return std::nullopt;
}

// The text up to the first CR or LF, or the whole text when there is neither.
std::string_view FirstLine(const InputFile& input) {
    const std::string_view text = AsText(input.bytes);
    return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

ScoreRead ParseSmpSong(std::string_view text, const std::string& title) {
    // Compares the raw leading bytes as unsigned values, so the 0xAC and 0xED bytes match whatever
    // the signedness of char.
    if (text.size() >= kJavaObjectMagic.size() &&
        std::equal(kJavaObjectMagic.begin(), kJavaObjectMagic.end(), text.begin(),
                   [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); })) {
        return ByteError(0,
                         "a song saved before 2015 as a Java object; open it in Super Mario Paint and save it again");
    }
    Score score;
    score.format = std::string(kSmpSongFormat);
    score.title = title;
    const std::vector<std::string_view> lines = SplitLines(text);
    // The header must be the very first line; a leading blank line fails here.
    if (lines.empty() || !IsHeaderLine(lines.front())) {
        return LineError(1, "expected the header \"TEMPO: ..., EXT: ..., TIME: ...\"");
    }
    if (auto error = ParseHeader(lines.front(), score)) {
        return *error;
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (Trim(lines[i]).empty()) {
            continue;
        }
        // Error line numbers are 1-based, hence i + 1.
        if (auto error = ParseColumnLine(lines[i], i + 1, score)) {
            return *error;
        }
    }
    return score;
}

bool LooksLikeSmpSong(const InputFile& input, const LoadSibling& /*load*/) {
    const std::string_view line = FirstLine(input);
    // Requires both TEMPO: and TIME: on the first line, even though ParseHeader itself treats TIME
    // as optional.
    return line.find("TEMPO:") != std::string_view::npos && line.find("TIME:") != std::string_view::npos;
}

ReadResult ReadSmpSongs(std::span<const InputFile> inputs, const LoadSibling& /*load*/) {
    // Each input is parsed on its own, titled by its file name without directory or last
    // extension.
    return ReadEachInput(
        inputs, [](const InputFile& input) { return ParseSmpSong(AsText(input.bytes), SongNameOf(input.name)); });
}

}  // namespace melvo::community
