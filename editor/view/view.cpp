/*
 * Paints the editor picture in layers. The background goes first, then the header fields and
 * tempo, the palette and transport buttons, the staff with its notes, cursor and scroll bar, the
 * voice legend and the status line, and last the help box when it is shown. Positions come from
 * the layout constants. Text taken from the song, the file name, messages and prompts passes
 * through Printable before the pixel font draws it.
 */
#include "editor/view/view.hpp"

#include <array>
#include <cstdio>

#include "editor/core/action_table.hpp"
#include "editor/view/instrument_icons.hpp"
#include "formats/text_field.hpp"
#include "music/pitch.hpp"
#include "music/tempo.hpp"

namespace melvo::editor {
namespace {

constexpr Colour kBarLine = 0xFF34343C;
constexpr Colour kFaint = 0xFFB8B4A4;
constexpr Colour kSelection = 0xFFCFE0F4;
constexpr Colour kPlaying = 0xFFF6DC8C;
constexpr Colour kButton = 0xFFE4DCC4;
constexpr Colour kPressed = 0xFFA8C8A0;
constexpr Colour kPanel = 0xFFFFFDF4;

// Each byte outside ' '..'~' becomes '?', whether char is signed or not, so a two-byte UTF-8
// character shows as two question marks.
std::string Printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
        if (c < ' ' || c > '~') {
            c = '?';
        }
    }
    return shown;
}

void DrawButton(Canvas& canvas, const Rect& rect, bool pressed) {
    canvas.Fill(rect, pressed ? kPressed : kButton);
    canvas.Frame(rect, kInk);
}

// Row 0 is the title, row 1 the author, and any other row the bank field. While editing, the panel
// is filled before the text so the text stays visible. The red bar goes at the x that Text
// returns, just past the last glyph.
void DrawField(Canvas& canvas, int row, std::string_view label, const TextField& field, bool editing) {
    const Rect rect = row == 0 ? kTitleField : row == 1 ? kAuthorField : kBankField;
    canvas.Text(4, rect.y + 1, label, kInk);
    if (editing) {
        canvas.Fill(rect, kPanel);
        canvas.Frame(rect, kCursorColour);
    }
    const int end = canvas.Text(rect.x + 1, rect.y + 1, Printable(FieldText(field)), kInk);
    if (editing) {
        canvas.VLine(end, rect.y + 1, 7, kCursorColour);
    }
}

void DrawHeader(Canvas& canvas, const ViewModel& view) {
    const SongRecord& song = *view.song;
    DrawField(canvas, 0, "Title:", song.title, view.editing == TextFieldId::Title);
    DrawField(canvas, 1, "Author:", song.author, view.editing == TextFieldId::Author);
    DrawField(canvas, 2, "Bank:", song.bankName, view.editing == TextFieldId::BankName);
    canvas.Text(kTempoLeft, 3, "Tempo " + std::to_string(song.tempo), kInk);
    DrawButton(canvas, kTempoDown, false);
    // A 5-pixel bar makes the minus; on the up button a 5-pixel upright through its middle turns
    // it into a plus.
    canvas.HLine(kTempoDown.x + 3, kTempoDown.y + 4, 5, kInk);
    DrawButton(canvas, kTempoUp, false);
    canvas.HLine(kTempoUp.x + 3, kTempoUp.y + 4, 5, kInk);
    canvas.VLine(kTempoUp.x + 5, kTempoUp.y + 2, 5, kInk);
    // Splits TempoText at '(' and ', ', dropping the closing ')': "150 (482.6 bpm, 11.95 s a
    // pass)" gives "482.6 bpm" and "11.95 s a pass" on the next two lines.
    const std::string tempo = TempoText(song.tempo);
    const auto open = tempo.find('(');
    canvas.Text(kTempoLeft, 3 + kLineHeight, tempo.substr(open + 1, tempo.find(',') - open - 1), kInk);
    canvas.Text(kTempoLeft, 3 + 2 * kLineHeight, tempo.substr(tempo.find(',') + 2, tempo.size() - tempo.find(',') - 3),
                kInk);
}

void DrawPalette(Canvas& canvas, const ViewModel& view) {
    for (int i = 0; i < kInstrumentCount; ++i) {
        const Rect button = PaletteButton(i);
        // An instrument is highlighted only while the stamp tool is active, so choosing the eraser
        // clears the highlight.
        const bool chosen = view.tool == Tool::Stamp && view.instrument == i;
        canvas.Fill(button, chosen ? kPanel : kButton);
        canvas.Frame(button, chosen ? kCursorColour : kFaint);
        if (chosen) {
            canvas.Frame({button.x + 1, button.y + 1, button.w - 2, button.h - 2}, kCursorColour);
        }
        // The 12x10 icon sits 2 pixels in from each side and 3 from the top and bottom of the
        // 16-pixel button.
        DrawInstrumentIcon(canvas, button.x + 2, button.y + 3, i, kInk);
    }
    const bool erasing = view.tool == Tool::Eraser;
    canvas.Fill(kEraserButton, erasing ? kPanel : kButton);
    canvas.Frame(kEraserButton, erasing ? kCursorColour : kFaint);
    canvas.Fill({kEraserButton.x + 3, kEraserButton.y + 5, 10, 6}, 0xFFF0A0B0);
    canvas.Frame({kEraserButton.x + 3, kEraserButton.y + 5, 10, 6}, kInk);
    canvas.VLine(kEraserButton.x + 7, kEraserButton.y + 5, 6, kInk);

    DrawButton(canvas, kPlayButton, view.playing);
    // Columns 10, 8, 6, 4 and 2 pixels tall, each starting one pixel lower, form a triangle
    // pointing right.
    for (int i = 0; i < 5; ++i) {
        canvas.VLine(kPlayButton.x + 5 + i, kPlayButton.y + 3 + i, 10 - 2 * i, kInk);
    }
    DrawButton(canvas, kStopButton, false);
    canvas.Fill({kStopButton.x + 4, kStopButton.y + 4, 8, 8}, kInk);
    DrawButton(canvas, kLoopButton, view.loop);
    canvas.Frame({kLoopButton.x + 3, kLoopButton.y + 4, 10, 8}, kInk);
    canvas.Fill({kLoopButton.x + 9, kLoopButton.y + 3, 3, 3}, kInk);
}

// Layers go in this order: column backgrounds, beat numbers, pitch names, staff and bar lines,
// notes, cursor, refused-cell cross and scroll bar. Each layer draws over the ones before it.
void DrawStaff(Canvas& canvas, const ViewModel& view) {
    const int last = view.firstBeat + kVisibleBeats - 1;
    for (int beat = view.firstBeat; beat <= last; ++beat) {
        const Rect column{BeatLeftX(beat, view.firstBeat), kStaffTop, kBeatWidth, kStaffHeight};
        // On the same column, the playing beat's colour wins over the selection.
        if (beat == view.playingBeat) {
            canvas.Fill(column, kPlaying);
        } else if (view.selection && beat >= view.selection->first && beat <= view.selection->last) {
            canvas.Fill(column, kSelection);
        }
        if (beat % 4 == 0 || beat == view.cursor.beat) {
            canvas.Text(column.x + 1, kBeatNumberTop, std::to_string(beat),
                        beat == view.cursor.beat ? kCursorColour : kInk);
        }
    }
    for (int pitch = kLowestStaffPitch; pitch <= kHighestStaffPitch; ++pitch) {
        canvas.Text(2, PitchCentreY(pitch) - 3, PitchName(pitch), pitch % 2 == 0 ? kInk : kFaint);
    }
    // A treble staff: lines E4 G4 B4 D5 F5 (pitches 4..12), a ledger line for C4.
    for (int pitch = 4; pitch <= 12; pitch += 2) {
        canvas.HLine(kStaffLeft, PitchCentreY(pitch), kStaffArea.w, kStaffLine);
    }
    for (int beat = view.firstBeat; beat <= last; ++beat) {
        // The ledger line is drawn per beat and inset 6 pixels on each side, so it breaks between
        // columns.
        canvas.HLine(BeatLeftX(beat, view.firstBeat) + 6, PitchCentreY(2), kBeatWidth - 12, kFaint);
        if (beat % 4 == 0) {
            // Bar lines run from the centre of pitch 12 to the centre of pitch 4: 8 rows of 10
            // pixels plus one, so 81 pixels.
            canvas.VLine(BeatLeftX(beat, view.firstBeat), PitchCentreY(12), PitchCentreY(4) - PitchCentreY(12) + 1,
                         kBarLine);
        }
    }
    if (last == kLastBeat) {
        const int x = BeatLeftX(last + 1, view.firstBeat) - 1;
        canvas.VLine(x - 3, PitchCentreY(12), PitchCentreY(4) - PitchCentreY(12) + 1, kBarLine);
        canvas.Fill({x - 1, PitchCentreY(12), 2, PitchCentreY(4) - PitchCentreY(12) + 1}, kBarLine);
    }
    for (int beat = view.firstBeat; beat <= last; ++beat) {
        const BeatNotes& notes = view.song->notes[static_cast<std::size_t>(beat)];
        for (int slot = 0; slot < kSlotsPerBeat; ++slot) {
            const NoteSlot& note = notes[static_cast<std::size_t>(slot)];
            if (IsStaffNote(note)) {
                const Rect icon = NoteIconRect(beat, note.pitch, slot, view.firstBeat);
                DrawInstrumentIcon(canvas, icon.x, icon.y, note.instrument, kVoiceColours[slot]);
            }
        }
    }
    const Cursor cursor = view.cursor;
    if (cursor.beat >= view.firstBeat && cursor.beat <= last) {
        const Rect cell{BeatLeftX(cursor.beat, view.firstBeat), PitchCentreY(cursor.pitch) - kPitchRowHeight / 2,
                        kBeatWidth, kPitchRowHeight};
        canvas.Frame(cell, kCursorColour);
    }
    if (view.refusedCell && view.refusedCell->beat >= view.firstBeat && view.refusedCell->beat <= last) {
        const int x = BeatLeftX(view.refusedCell->beat, view.firstBeat);
        const int y = PitchCentreY(view.refusedCell->pitch) - kPitchRowHeight / 2;
        // Two 10-pixel diagonals across the middle of the 30-pixel column cross to form an X on
        // the refused cell.
        for (int i = 0; i < kPitchRowHeight; ++i) {
            canvas.Plot(x + 10 + i, y + i, kCursorColour);
            canvas.Plot(x + 19 - i, y + i, kCursorColour);
        }
    }
    // Where the screen lies in the song, and the beat being heard.
    canvas.Fill(kScrollBar, kButton);
    // The thumb's position and width are beats scaled to the bar's width, so its size stays the
    // same while scrolling moves it.
    canvas.Fill({kScrollBar.x + view.firstBeat * kScrollBar.w / kBeatsPerSong, kScrollBar.y,
                 kVisibleBeats * kScrollBar.w / kBeatsPerSong, kScrollBar.h},
                kFaint);
    if (view.playingBeat >= 0) {
        canvas.VLine(kScrollBar.x + view.playingBeat * kScrollBar.w / kBeatsPerSong, kScrollBar.y, kScrollBar.h,
                     kCursorColour);
    }
}

void DrawLegend(Canvas& canvas) {
    const int y = kScrollBar.y + kScrollBar.h + 8;
    int x = canvas.Text(kStaffLeft, y, "Voices:", kInk) + kGlyphAdvance;
    static constexpr std::array<const char*, 3> kVoiceNames = {"A", "B", "C"};
    for (int voice = 0; voice < kSlotsPerBeat; ++voice) {
        canvas.Frame({x, y - 1, kIconWidth, kIconHeight - 1}, kVoiceColours[voice]);
        x = canvas.Text(x + kIconWidth + 2, y, kVoiceNames[static_cast<std::size_t>(voice)], kInk) + kGlyphAdvance * 2;
    }
    canvas.Text(x + kGlyphAdvance * 2, y, "F1 keys  a-o instrument  Enter place  Space play", kFaint);
}

void DrawStatus(Canvas& canvas, const ViewModel& view) {
    canvas.HLine(0, kStatusTop - 2, kCanvasWidth, kFaint);
    std::string status = view.dirty ? "* " : "  ";
    status += view.fileName.empty() ? "(new song)" : Printable(view.fileName);
    status += "  beat " + std::to_string(view.cursor.beat) + " " + PitchName(view.cursor.pitch);
    if (!view.message.empty()) {
        status += "  " + Printable(view.message);
    }
    // At most 512 / 6 - 1 = 84 characters, so the text ends by x 506, inside the canvas.
    canvas.Text(2, kStatusTop, status.substr(0, kCanvasWidth / kGlyphAdvance - 1), kInk);
    if (!view.prompt.empty()) {
        canvas.Fill({0, kPromptTop - 2, kCanvasWidth, 11}, kPanel);
        const int end = canvas.Text(2, kPromptTop, Printable(view.prompt), kCursorColour);
        canvas.VLine(end, kPromptTop, 7, kCursorColour);
    }
}

void DrawHelp(Canvas& canvas) {
    const Rect box{8, 12, kCanvasWidth - 16, kCanvasHeight - 26};
    canvas.Fill(box, kPanel);
    canvas.Frame(box, kInk);
    int row = 0;
    for (const ActionBinding& binding : ActionTable()) {
        if (binding.keys.empty()) {
            continue;
        }
        const int x = box.x + 6;
        // Rows are 8 pixels apart, one less than kLineHeight. Descriptions start 23 glyphs, 138
        // pixels, to the right of the keys, and bindings without keys take no row.
        const int y = box.y + 5 + row * (kLineHeight - 1);
        canvas.Text(x, y, binding.keys, kCursorColour);
        canvas.Text(x + 23 * kGlyphAdvance, y, binding.does, kInk);
        ++row;
    }
}

}  // namespace

std::string PitchName(int pitch) { return IsStaffPitch(pitch) ? std::string(StaffNoteName(pitch)) : "?"; }

std::string TempoText(std::uint8_t tempo) {
    std::array<char, 64> text{};
    // snprintf cuts the text at 63 characters and always terminates the buffer.
    std::snprintf(text.data(), text.size(), "%u (%.1f bpm, %.2f s a pass)", unsigned{tempo}, BeatsPerMinute(tempo),
                  SecondsPerPass(tempo));
    return text.data();
}

// The background fill wipes the previous frame. view.song must not be null, since the header and
// the staff dereference it.
void DrawView(const ViewModel& view, Canvas& canvas) {
    canvas.Fill({0, 0, canvas.width(), canvas.height()}, kBackground);
    DrawHeader(canvas, view);
    DrawPalette(canvas, view);
    DrawStaff(canvas, view);
    DrawLegend(canvas);
    DrawStatus(canvas, view);
    if (view.help) {
        DrawHelp(canvas);
    }
}

}  // namespace melvo::editor
