/*
 * Builds a Score from our song, one column per beat, and formats a writer's counts as the closing
 * lines of an export.
 */
#include "community/song_to_score.hpp"

#include "community/staff_names.hpp"
#include "formats/text_field.hpp"

namespace melvo::community {

Score SongToScore(const SongRecord& song) {
    Score score;
    score.title = FieldText(song.title);
    score.author = FieldText(song.author);
    score.columnsPerMinute = ColumnsPerMinute(song.tempo);
    // Sizing to every beat keeps empty beats as empty columns, so column indices stay equal to
    // beat numbers.
    score.columns.resize(song.notes.size());
    for (std::size_t beat = 0; beat < song.notes.size(); ++beat) {
        for (const NoteSlot& slot : song.notes[beat]) {
            if (slot.IsEmptyPair()) {
                continue;
            }
            ScoreNote note;
            // Our pitch 1 becomes staffStep 0, whatever range the byte holds.
            note.staffStep = static_cast<int>(slot.pitch) - 1;
            note.instrument = IsInstrument(slot.instrument) ? slot.instrument : -1;
            note.sourceName = note.instrument >= 0 ? std::string(OurInstrumentName(note.instrument))
                                                   : "instrument byte " + std::to_string(slot.instrument);
            score.columns[beat].notes.push_back(std::move(note));
        }
    }
    return score;
}

// The notes-written line always appears; each left-out line appears only when its count is above
// zero.
std::string ExportSummary(const WrittenSong& written, std::string_view format) {
    std::string summary = std::to_string(written.notes) + " notes written as " + std::string(format) + "\n";
    if (written.offStaff > 0) {
        summary += std::to_string(written.offStaff) + " left out: off the staff of " + std::string(format) + "\n";
    }
    if (written.otherInstrument > 0) {
        summary += std::to_string(written.otherInstrument) + " left out: instrument byte outside 0..14\n";
    }
    if (written.beyondRoom > 0) {
        summary += std::to_string(written.beyondRoom) + " left out: beyond the room of " + std::string(format) + "\n";
    }
    return summary;
}

}  // namespace melvo::community
