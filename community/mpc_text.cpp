/*
 * Reads the one-line Mario Paint Composer text song into a Score. ParseMpcText checks the time
 * signature before '*' and reads the tempo after the last '%'. It then walks the ':'-ended columns
 * between them, handing each to ParseColumn, which splits off six '+'-ended note fields and a
 * volume letter and reads each field with ParseNoteField. LooksLikeMpcText checks only the opening
 * and that a '%' appears somewhere. ReadMpcTexts reads each input on its own, titled by
 * MpcSongName, and every failure carries the byte offset where it was found.
 */
#include "community/mpc_text.hpp"

#include <array>
#include <cmath>

#include "community/text_lines.hpp"
#include "music/instruments.hpp"

namespace melvo::community {
namespace {

constexpr std::size_t kNoteFields = 6;
constexpr std::size_t kMaxColumns = 100000;  // the program writes 384
constexpr std::string_view kFileSuffix = "]MarioPaint.txt";

// Instrument letters p..s: the program's own four beyond Mario Paint's.
constexpr std::array<std::string_view, 4> kExtraInstruments = {"coin", "piranha plant", "shy guy", "boo"};

// Letters a..p stand from C6 down to B3, our staff step 0.
constexpr char kLowestStaffLetter = 'p';

// A field is two to four characters: instrument letter, staff letter, then an optional accidental.
// For example "bh#" gives instrument 1, staff step 'p' - 'h' = 8, sharp. Letters past
// kInstrumentCount take a name from kExtraInstruments and instrument -1.
std::optional<ScoreNote> ParseNoteField(std::string_view field) {
    if (field.size() < 2 || field.size() > 4 || field[0] < 'a' || field[0] > 's') {
        return std::nullopt;
    }
    ScoreNote note;
    const int letter = field[0] - 'a';
    if (letter < kInstrumentCount) {
        note.instrument = letter;
        note.sourceName = std::string(1, field[0]);
    } else {
        note.instrument = -1;
        note.sourceName = std::string(kExtraInstruments[static_cast<std::size_t>(letter - kInstrumentCount)]);
    }
    // Whatever follows the instrument and position letters; it must end up empty or a single
    // accidental.
    std::string_view rest = field.substr(2);
    const char position = field[1];
    if (position >= 'a' && position <= 'p') {
        note.staffStep = kLowestStaffLetter - position;
    } else if (position == '1' && rest.starts_with('7')) {
        note.mute = true;
        rest.remove_prefix(1);
    } else {
        return std::nullopt;
    }
    if (rest == "#") {
        note.accidental = Accidental::Sharp;
    } else if (rest == ";") {
        note.accidental = Accidental::Flat;
    } else if (!rest.empty()) {
        return std::nullopt;
    }
    return note;
}

// One column's text between two ':' (without them), starting at byte `offset`.
std::optional<ReadFailure> ParseColumn(std::string_view text, std::size_t offset, ScoreColumn& column) {
    // An empty column is a silent column; the caller has already added it, so it stays with no
    // notes.
    if (text.empty()) {
        return std::nullopt;
    }
    std::size_t fieldStart = 0;
    std::vector<ScoreNote> notes;
    // Each of the six fields must end with '+'. An empty field between two '+' is an unused slot
    // and is skipped.
    for (std::size_t field = 0; field < kNoteFields; ++field) {
        const std::size_t plus = text.find('+', fieldStart);
        if (plus == std::string_view::npos) {
            return ByteError(offset + fieldStart, "a column holds six note fields, each ended by '+', then a volume");
        }
        const std::string_view noteText = text.substr(fieldStart, plus - fieldStart);
        if (!noteText.empty()) {
            auto note = ParseNoteField(noteText);
            if (!note) {
                return ByteError(offset + fieldStart,
                                 "\"" + std::string(noteText) + "\" is not a note such as ak or bh#");
            }
            notes.push_back(std::move(*note));
        }
        fieldStart = plus + 1;
    }
    // Everything after the sixth '+' must be the single volume letter.
    const std::string_view volume = text.substr(fieldStart);
    if (volume.size() != 1 || volume[0] < 'a' || volume[0] > 'q') {
        return ByteError(offset + fieldStart, "the volume is one letter from a to q");
    }
    // Maps a..q (0..16) onto 0..100. For example 'i' = 8 gives 50, 'b' = 1 gives 6.25, which
    // rounds to 6, and 'q' gives 100.
    const int level = static_cast<int>(std::lround((volume[0] - 'a') * 100.0 / 16.0));
    // Notes are moved into the column only after the whole column has passed its checks, and every
    // note in it shares the one volume.
    for (ScoreNote& note : notes) {
        note.volume = level;
        column.notes.push_back(std::move(note));
    }
    return std::nullopt;
}

}  // namespace

// The name must have at least one character before "]MarioPaint.txt"; otherwise SongNameOf decides
// the title from the whole path.
std::string MpcSongName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.size() > kFileSuffix.size() && name.ends_with(kFileSuffix)) {
        return std::string(name.substr(0, name.size() - kFileSuffix.size()));
    }
    return SongNameOf(path);
}

ScoreRead ParseMpcText(std::string_view text, const std::string& title) {
    Score score;
    score.format = std::string(kMpcTextFormat);
    score.title = title;
    const std::size_t star = text.find('*');
    if (star > 8) {  // also when there is none
        return ByteError(0, "expected the time signature and '*', as in 4/4*");
    }
    const std::string_view signature = text.substr(0, star);
    // 4/4 keeps the Score's default bar length; only 3/4 changes it and records an extra.
    if (signature == "3/4") {
        score.columnsPerBar = 3;
        score.extras.push_back("time signature 3/4");
    } else if (signature != "4/4") {
        return ByteError(0, "the time signature is 4/4 or 3/4, not \"" + std::string(signature) + "\"");
    }
    // The last '%' is taken so that a '%' inside the columns cannot end the song early; it must
    // lie after '*'.
    const std::size_t percent = text.find_last_of('%');
    if (percent == std::string_view::npos || percent < star) {
        return ByteError(text.size(), "the song ends without '%' and its tempo");
    }
    // The tempo text runs to the first CR or LF after '%', or to the end of the text when there is
    // none, because substr clamps the oversized length.
    const auto tempo =
        ParseSmallNumber(Trim(text.substr(percent + 1, text.find_first_of("\r\n", percent) - percent - 1)));
    if (!tempo || *tempo == 0) {
        return ByteError(percent + 1, "the tempo after '%' is a whole number above 0");
    }
    score.columnsPerMinute = *tempo;
    std::size_t end = percent;
    // The '"' before '%' is cut off so it is not read as a column. For "4/4*:\"%358", star is 3
    // and percent is 6, so end becomes 5 and one empty column at byte 4 is read.
    if (end > star + 1 && text[end - 1] == '"') {
        --end;
    }
    std::size_t from = star + 1;
    // Every column, including the last, must close with ':' before end; stray text after the last
    // ':' is an error.
    while (from < end) {
        const std::size_t colon = text.find(':', from);
        if (colon == std::string_view::npos || colon >= end) {
            return ByteError(from, "a column does not end with ':'");
        }
        if (score.columns.size() == kMaxColumns) {
            return ByteError(from, "more columns than any song holds");
        }
        // The column is added first so that ParseColumn fills it in place; on failure the whole
        // read is abandoned anyway.
        score.columns.emplace_back();
        if (auto error = ParseColumn(text.substr(from, colon - from), from, score.columns.back())) {
            return *error;
        }
        from = colon + 1;
    }
    return score;
}

bool LooksLikeMpcText(const InputFile& input, const LoadSibling& /*load*/) {
    const std::string_view text = AsText(input.bytes);
    return (text.starts_with("4/4*") || text.starts_with("3/4*")) && text.find('%') != std::string_view::npos;
}

ReadResult ReadMpcTexts(std::span<const InputFile> inputs, const LoadSibling& /*load*/) {
    return ReadEachInput(
        inputs, [](const InputFile& input) { return ParseMpcText(AsText(input.bytes), MpcSongName(input.name)); });
}

}  // namespace melvo::community
