/*
 * Draws the song as text for the console. EmptyStaff builds a blank staff with edge marks and a
 * bar line every four beats. BuildStaves writes each note's instrument letter at its pitch's row
 * and its beat's column. DrawStaff puts a cursor line over the current beat, followed by the staff
 * that holds it. DrawHeader formats the song and bank names; nothing here prints.
 */
#include "player/staff.hpp"

#include "formats/text_field.hpp"

namespace melvo {
namespace {

// 2 + 48 - 1 = 49.
inline constexpr int kLastBeatColumn = kFirstBeatColumn + kBeatsPerStaff - 1;  // 49
inline constexpr int kEdgeColumn = kStaffWidth - 1;                            // 52
inline constexpr int kTopLineRow = 1;
inline constexpr int kBottomLineRow = 11;

// Odd rows 1, 3, …, 11 are the staff lines; even rows between them are spaces.
bool IsLineRow(int row) { return row % 2 == 1; }
// Beat 0 (column 2), beat 4 (column 6) and so on are bar columns; column 50, one past the last
// beat, is one too.
bool IsBarColumn(int column) { return (column - kFirstBeatColumn) % 4 == 0; }

// The line and space rows between the edges: "+"/"|" marks in the columns of
// every fourth beat and once more after the last beat.
char InnerCharacter(int row, int column) {
    if (IsLineRow(row)) {
        // The range runs to kLastBeatColumn + 1 so the closing bar at column 50 is drawn; column
        // 51 gets plain line or space.
        return column >= kFirstBeatColumn && column <= kLastBeatColumn + 1 && IsBarColumn(column) ? '+' : '-';
    }
    return column >= kFirstBeatColumn && column <= kLastBeatColumn + 1 && IsBarColumn(column) ? '|' : ' ';
}

// Staff 0 opens on the left and points right into staff 1; staff 1 comes in
// from the left and closes on the right.
char EdgeCharacter(int staff, int row, int column) {
    const bool outerLeft = staff == 0 && column == 0;
    const bool outerRight = staff == 1 && column == kEdgeColumn;
    if (outerLeft || outerRight) {
        if (row == kTopLineRow) {
            return outerLeft ? '/' : '\\';
        }
        if (row == kBottomLineRow) {
            return outerLeft ? '\\' : '/';
        }
        return '|';
    }
    // Inner edges: staff 0's right edge shows '>' and staff 1's left edge '<' on every row between
    // the top and bottom lines.
    return staff == 0 ? '>' : '<';
}

Staff EmptyStaff(int staff) {
    Staff rows{};
    for (int row = 0; row < kStaffRowCount; ++row) {
        StaffRow& text = rows[static_cast<std::size_t>(row)];
        // Rows 0 and 12 lie above the top line and below the bottom line, so only notes fill them.
        const bool blank = row < kTopLineRow || row > kBottomLineRow;
        for (int column = 0; column < kStaffWidth; ++column) {
            char c = ' ';
            if (!blank) {
                c = column == 0 || column == kEdgeColumn ? EdgeCharacter(staff, row, column)
                                                         : InnerCharacter(row, column);
            }
            text[static_cast<std::size_t>(column)] = c;
        }
    }
    return rows;
}

std::string FieldLine(std::string_view label, const TextField& field) {
    std::string line(label);
    line += FieldText(field);
    line += '\n';
    return line;
}

}  // namespace

StaffText BuildStaves(const SongRecord& song) {
    StaffText text;
    text.staves = {EmptyStaff(0), EmptyStaff(1)};
    for (int beat = 0; beat < kBeatsPerSong; ++beat) {
        for (const NoteSlot& note : song.notes[static_cast<std::size_t>(beat)]) {
            // Empty pairs and pitches outside the staff range leave no mark.
            if (note.IsEmptyPair() || note.pitch < kLowestStaffPitch || note.pitch > kHighestStaffPitch) {
                continue;
            }
            Staff& staff = text.staves[static_cast<std::size_t>(beat / kBeatsPerStaff)];
            // The highest staff pitch lands on row 0: pitch 13 gives row 0, pitch 1 gives row 12.
            const int row = kHighestStaffPitch - note.pitch;
            // Beat 50 goes to staff 1, column 2 + 50 % 48 = 4.
            const int column = kFirstBeatColumn + beat % kBeatsPerStaff;
            staff[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                static_cast<char>(static_cast<std::uint8_t>(note.instrument + 'a'));
        }
    }
    return text;
}

HeaderNames NamesOf(const SongRecord& song, const InstrumentBank& bank) {
    return HeaderNames{song.title, song.author, bank.packName, bank.author};
}

std::string DrawHeader(const HeaderNames& names) {
    std::string header = "Melvo Player v1.0\n\n";
    header += FieldLine("Title:      ", names.title);
    header += FieldLine("Author:     ", names.author);
    header += "Samplebank: ";
    header += FieldText(names.packName);
    header += " by ";
    // The empty label keeps the bank author on the same line, after " by ".
    header += FieldLine("", names.bankAuthor);
    header += '\n';
    return header;
}

std::string DrawStaff(const StaffText& staves, int beat) {
    const int column = kFirstBeatColumn + beat % kBeatsPerStaff;
    // Pads with one space per column before the cursor: beat 50 gives four spaces, then '@'.
    std::string text(static_cast<std::size_t>(column), ' ');
    text += "@\n";
    const Staff& staff = staves.staves[beat < kBeatsPerStaff ? 0 : 1];
    for (const StaffRow& row : staff) {
        text.append(row.begin(), row.end());
        text += '\n';
    }
    return text;
}

}  // namespace melvo
