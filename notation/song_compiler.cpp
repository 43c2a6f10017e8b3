// Reads the song notation into a song record, collecting every mistake with
// its line and column instead of stopping at the first.
#include <algorithm>
#include <array>
#include <charconv>

#include "formats/hex_digit.hpp"
#include "formats/suite_numbers.hpp"
#include "notation/song_notation.hpp"

namespace melvo::notation {
namespace {

// A carriage return counts as a blank, so a line ending in "\r\n" reads the same as one ending in
// "\n".
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The whole word must be decimal and within low..high. An empty word, a leading '+', trailing
// bytes such as "12a", or a value out of range all give nullopt.
std::optional<int> Number(std::string_view word, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || end != word.data() + word.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// How an error names what it found. An empty word means the end of the line or a comment was
// reached; any other word is quoted with its control bytes escaped.
std::string Found(std::string_view word) { return word.empty() ? "the end of the line" : QuotedText(word); }

// One line, read left to right. A '#' outside a quoted text ends the line.
class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    void SkipBlanks() {
        while (position_ < line_.size() && IsBlank(line_[position_])) {
            ++position_;
        }
    }
    // A '#' counts as the end even mid-line, so every caller stops at a comment.
    bool AtEnd() const { return position_ >= line_.size() || line_[position_] == '#'; }
    // Returns '\0' past the end, so a caller can test for '"' without a bounds check.
    char Peek() const { return position_ < line_.size() ? line_[position_] : '\0'; }
    int Column() const { return static_cast<int>(position_) + 1; }

    // The next run of bytes up to a blank, a '#' or the end.
    std::string_view Word() {
        // The result is empty when only blanks or a comment remain.
        SkipBlanks();
        const std::size_t start = position_;
        while (position_ < line_.size() && !IsBlank(line_[position_]) && line_[position_] != '#') {
            ++position_;
        }
        return line_.substr(start, position_ - start);
    }

    // Everything up to a '#' or the end, without the blanks around it.
    std::string_view Rest() {
        SkipBlanks();
        const std::size_t start = position_;
        // Unquoted text therefore cannot hold a '#'.
        std::size_t end = line_.find('#', start);
        end = end == std::string_view::npos ? line_.size() : end;
        // The position is left at the '#' or the end, so a following AtEnd() is true.
        position_ = end;
        while (end > start && IsBlank(line_[end - 1])) {
            --end;
        }
        return line_.substr(start, end - start);
    }

    // A quoted text; Peek() is the opening '"'. Returns the bytes, or the
    // column and text of what was wrong.
    std::variant<std::string, NotationError> Quoted() {
        const int openingColumn = Column();
        // Skips the opening quote. A '#' inside the quotes is kept as text, because only the
        // closing quote or the end of the line stops this loop.
        ++position_;
        std::string bytes;
        while (position_ < line_.size()) {
            const char c = line_[position_];
            if (c == '"') {
                ++position_;
                return bytes;
            }
            if (c != '\\') {
                bytes += c;
                ++position_;
                continue;
            }
            const int escapeColumn = Column();
            // A '\0' past the end falls through to the \x test below and fails there.
            const char next = position_ + 1 < line_.size() ? line_[position_ + 1] : '\0';
            if (next == '\\' || next == '"') {
                bytes += next;
                position_ += 2;
                continue;
            }
            // Each hex digit is read only if it lies on the line, so an escape cut short by the
            // end becomes an error. For example, \x41 adds the single byte 0x41.
            const auto high = position_ + 2 < line_.size() ? HexDigit(line_[position_ + 2]) : std::nullopt;
            const auto low = position_ + 3 < line_.size() ? HexDigit(line_[position_ + 3]) : std::nullopt;
            if (next != 'x' || !high || !low) {
                // The line number is left at 0; the caller's AddError(column, ...) fills in the
                // current line.
                return NotationError{0, escapeColumn,
                                     "expected \\\\, \\\" or \\x and two hex digits after a backslash"};
            }
            bytes += static_cast<char>(*high * 16 + *low);
            position_ += 4;
        }
        // Reached when the line ends first; the error points at the opening quote.
        return NotationError{0, openingColumn, "expected a closing '\"' before the end of the line"};
    }

private:
    // Views the caller's text, which must outlive the reader.
    std::string_view line_;
    // Index of the next unread byte; Column() is this value plus one.
    std::size_t position_ = 0;
};

// What one voice has been given so far. beats is also the index of the next beat to fill, and
// instrument is the one an '@' word last set, used for named notes.
struct VoiceTrack {
    int firstLine = 0;  // where the voice was first named; 0 if never
    int beats = 0;
    std::uint8_t instrument = 0;
    // Limits the too-many-beats error to one per voice.
    bool overflowReported = false;
};

struct HeaderField {
    // Named in the messages about a missing or repeated line.
    std::string_view keyword;
    int line = 0;  // where it was given; 0 if not yet
};

// Builds one song from lines fed in order through Line() and then Finish(). Each header line sets
// its song_ field once, a voice line picks the track that following beats lines fill, and every
// mistake goes to errors_ with its line and column.
class Compiler {
public:
    void Line(int number, std::string_view text) {
        line_ = number;
        LineReader reader(text);
        // Blank and comment-only lines are skipped and leave the current voice as it was.
        reader.SkipBlanks();
        if (reader.AtEnd()) {
            return;
        }
        const int keywordColumn = reader.Column();
        const std::string_view keyword = reader.Word();
        if (keyword == "title") {
            TextLine(reader, keywordColumn, title_, song_.title);
        } else if (keyword == "author") {
            TextLine(reader, keywordColumn, author_, song_.author);
        } else if (keyword == "bank") {
            TextLine(reader, keywordColumn, bank_, song_.bankName);
        } else if (keyword == "tempo") {
            TempoLine(reader, keywordColumn);
        } else if (keyword == "voice") {
            VoiceLine(reader);
        } else {
            // Any other first word is a beat, so the line is read again from its start and
            // BeatsLine counts that word too.
            LineReader beats(text);
            BeatsLine(beats);
        }
    }

    CompileResult Finish() {
        for (const HeaderField* field : {&title_, &author_, &tempo_}) {
            if (field->line == 0) {
                AddError(1, 1, "expected the '" + std::string(field->keyword) + "' line; the song has none");
            }
        }
        for (std::size_t k = 0; k < tracks_.size(); ++k) {
            const VoiceTrack& track = tracks_[k];
            // A voice that is never named draws no error and keeps its slots as EmptySong left
            // them.
            if (track.firstLine != 0 && track.beats < kBeatsPerSong) {
                AddError(
                    track.firstLine, 1,
                    "expected 96 beats in voice " + std::to_string(k + 1) + ", found " + std::to_string(track.beats));
            }
        }
        // The bank line is optional; without it, the default bank name is used.
        if (bank_.line == 0) {
            song_.bankName = MakeTextField(kDefaultBankName);
        }
        if (errors_.empty()) {
            return song_;
        }
        // The sort is stable, so errors at the same line and column keep the order they were found
        // in.
        std::stable_sort(errors_.begin(), errors_.end(), [](const NotationError& a, const NotationError& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        return errors_;
    }

private:
    void AddError(int line, int column, std::string message) {
        errors_.push_back(NotationError{line, column, std::move(message)});
    }
    // For errors on the line being read.
    void AddError(int column, std::string message) { AddError(line_, column, std::move(message)); }

    // Nothing but blanks or a comment may follow a line's value.
    void ExpectEndOfLine(LineReader& reader, std::string_view after) {
        reader.SkipBlanks();
        // Only the first extra word is reported.
        if (!reader.AtEnd()) {
            const int column = reader.Column();
            AddError(column,
                     "expected the end of the line after " + std::string(after) + ", found " + Found(reader.Word()));
        }
    }

    bool FirstOfItsKind(HeaderField& field, int keywordColumn) {
        // A repeated line is reported at its keyword and its value is not read. The first line
        // counts as given even when its value then fails.
        if (field.line != 0) {
            AddError(keywordColumn, "expected one '" + std::string(field.keyword) + "' line; the first is on line " +
                                        std::to_string(field.line));
            return false;
        }
        field.line = line_;
        return true;
    }

    void TextLine(LineReader& reader, int keywordColumn, HeaderField& header, TextField& field) {
        if (!FirstOfItsKind(header, keywordColumn)) {
            return;
        }
        reader.SkipBlanks();
        const int valueColumn = reader.Column();
        std::string value;
        // A quoted value can hold any byte through escapes and must be the whole value. An
        // unquoted value is the rest of the line up to a '#', with blanks trimmed, so it may be
        // empty.
        if (reader.Peek() == '"') {
            auto quoted = reader.Quoted();
            if (auto* error = std::get_if<NotationError>(&quoted)) {
                AddError(error->column, std::move(error->message));
                return;
            }
            value = std::move(std::get<std::string>(quoted));
            ExpectEndOfLine(reader, "the closing '\"'");
        } else {
            value = reader.Rest();
        }
        // The length is counted in bytes after escapes are decoded, so \x41 counts as one byte.
        if (value.size() > kTextFieldSize) {
            AddError(valueColumn, "expected a text of at most 32 bytes, found " + std::to_string(value.size()));
            return;
        }
        field = MakeTextField(value);
    }

    void TempoLine(LineReader& reader, int keywordColumn) {
        if (!FirstOfItsKind(tempo_, keywordColumn)) {
            return;
        }
        reader.SkipBlanks();
        const int column = reader.Column();
        const std::string_view word = reader.Word();
        // Any decimal from 0 to 255, the whole range of the byte.
        const auto value = Number(word, 0, 255);
        if (!value) {
            AddError(column, "expected a tempo from 0 to 255, found " + Found(word));
            return;
        }
        song_.tempo = static_cast<std::uint8_t>(*value);
        ExpectEndOfLine(reader, "the tempo");
    }

    void VoiceLine(LineReader& reader) {
        reader.SkipBlanks();
        const int column = reader.Column();
        const std::string_view word = reader.Word();
        // Voices are numbered from 1 in the text and stored from 0.
        const auto value = Number(word, 1, kSlotsPerBeat);
        if (!value) {
            AddError(column, "expected a voice number 1, 2 or 3, found " + Found(word));
            voice_ = kVoiceUnusable;
            return;
        }
        // A voice may be named again later. Its beats then continue after the ones it already has,
        // and its current instrument carries over.
        voice_ = *value - 1;
        VoiceTrack& track = tracks_[static_cast<std::size_t>(voice_)];
        if (track.firstLine == 0) {
            track.firstLine = line_;
        }
        ExpectEndOfLine(reader, "the voice number");
    }

    void BeatsLine(LineReader& reader) {
        if (voice_ == kVoiceUnusable) {
            return;  // its voice line was reported already
        }
        // Before any voice line, an unknown first word is reported as a wrong keyword.
        if (voice_ == kNoVoiceYet) {
            reader.SkipBlanks();
            const int column = reader.Column();
            AddError(column, "expected title, author, bank, tempo or voice, found " + Found(reader.Word()));
            return;
        }
        VoiceTrack& track = tracks_[static_cast<std::size_t>(voice_)];
        // Each pass starts on a byte that is neither a blank nor '#', so the word is never empty
        // and front() is safe.
        for (reader.SkipBlanks(); !reader.AtEnd(); reader.SkipBlanks()) {
            const int column = reader.Column();
            const std::string_view word = reader.Word();
            // A '|' is only a bar mark and takes no beat; '@' words change the instrument and take
            // no beat either.
            if (word == "|") {
                continue;
            }
            if (word.front() == '@') {
                Instrument(track, column, word.substr(1));
                continue;
            }
            // Beats past kBeatsPerSong are dropped, and only the first of them is reported.
            if (track.beats == kBeatsPerSong) {
                if (!track.overflowReported) {
                    AddError(column, "expected at most 96 beats in voice " + std::to_string(voice_ + 1) +
                                         ", found more from " + Found(word));
                    track.overflowReported = true;
                }
                continue;
            }
            // The beat index is the track's count so far, and the voice index is the slot within
            // that beat.
            NoteSlot& slot = song_.notes[static_cast<std::size_t>(track.beats)][static_cast<std::size_t>(voice_)];
            if (const auto parsed = Slot(word, track.instrument)) {
                slot = *parsed;
            } else if (word.front() == '[') {
                AddError(column,
                         "expected a raw slot [pitch,instrument] of two numbers 0 to 255, found " + Found(word));
            } else {
                AddError(column, "expected a note B3 to G5, '.', '[pitch,instrument]', '@instrument' or '|', found " +
                                     Found(word));
            }
            ++track.beats;  // a wrong word still takes its beat, so later beats keep their places
        }
    }

    void Instrument(VoiceTrack& track, int column, std::string_view name) {
        if (const auto instrument = InstrumentNumber(name)) {
            // On an unknown name, the previous instrument stays in force.
            track.instrument = *instrument;
        } else {
            AddError(column, "expected an instrument name or a number 0 to 14 after '@', found " + Found(name));
        }
    }

    static std::optional<NoteSlot> Slot(std::string_view word, std::uint8_t instrument) {
        if (word == ".") {
            // '.' gives NoteSlot{}, the same value ConvertModule clears beats with.
            return NoteSlot{};
        }
        if (const auto pitch = StaffPitch(word)) {
            return NoteSlot{*pitch, instrument};
        }
        // Five bytes is the shortest possible raw slot, "[0,0]".
        if (word.size() < 5 || word.front() != '[' || word.back() != ']') {
            return std::nullopt;
        }
        const std::string_view inside = word.substr(1, word.size() - 2);
        // Only the first comma splits the slot, so "[1,2,3]" fails on its second number.
        const std::size_t comma = inside.find(',');
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        const auto pitch = Number(inside.substr(0, comma), 0, 255);
        const auto rawInstrument = Number(inside.substr(comma + 1), 0, 255);
        if (!pitch || !rawInstrument) {
            return std::nullopt;
        }
        // Raw slots skip the staff and instrument checks and can hold any two bytes, including
        // pitches off the staff.
        return NoteSlot{static_cast<std::uint8_t>(*pitch), static_cast<std::uint8_t>(*rawInstrument)};
    }

    static constexpr int kNoVoiceYet = -1;
    static constexpr int kVoiceUnusable = -2;  // after a wrong voice line, until the next voice line

    // Starts from EmptySong(0); the tempo line overwrites the tempo, and the text lines set the
    // texts.
    SongRecord song_ = EmptySong(0);
    HeaderField title_{"title"};
    HeaderField author_{"author"};
    HeaderField bank_{"bank"};
    HeaderField tempo_{"tempo"};
    std::array<VoiceTrack, kSlotsPerBeat> tracks_{};
    int voice_ = kNoVoiceYet;
    int line_ = 0;
    std::vector<NotationError> errors_;
};

}  // namespace

// Splits the text at '\n' and numbers the lines from 1. A final newline adds no empty line. An
// empty text reaches Finish with no lines, so only the missing-line errors come back.
CompileResult CompileSong(std::string_view text) {
    Compiler compiler;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        compiler.Line(number, text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return compiler.Finish();
}

}  // namespace melvo::notation
