// The editor's changes to a song, each a pure function over a SongRecord.
// A change either applies whole or is refused with a reason; a refused
// change leaves the song exactly as it was.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/song_record.hpp"
#include "music/instruments.hpp"

namespace melvo::editor {

inline constexpr int kLastBeat = kBeatsPerSong - 1;  // 95

enum class EditRefusal {
    None,
    BeatFull,         // the beat already holds three notes
    SameNoteThere,    // that instrument already sounds on that pitch in that beat
    NothingThere,     // no note to remove
    OffStaff,         // a note would leave pitches 1..13
    TempoAtLimit,     // tempo byte already 0 or 255
    NothingSelected,  // the clipboard or the range is empty
};

std::string_view RefusalText(EditRefusal refusal);

// A range of beats, first..last inclusive, both 0..95, first <= last.
struct BeatRange {
    int first = 0;
    int last = 0;
    int size() const { return last - first + 1; }
    friend bool operator==(const BeatRange&, const BeatRange&) = default;
};

using Clip = std::vector<BeatNotes>;  // copied beats, in order

struct EditResult {
    EditRefusal refusal = EditRefusal::None;
    int notesPushedOut = 0;  // notes that an insertion moved past beat 95 and dropped
    bool ok() const { return refusal == EditRefusal::None; }
};

int NoteCount(const BeatNotes& beat);  // slots that are not the empty pair

// The selected instrument in the beat's first free slot.
EditResult PlaceNote(SongRecord& song, int beat, int pitch, int instrument);
// Removes the note at that pitch held in the highest slot (the last placed).
EditResult EraseNote(SongRecord& song, int beat, int pitch);
// A new empty beat at `beat`; later beats move one on and beat 95 is dropped.
EditResult InsertBeat(SongRecord& song, int beat);
// Removes `beat`; later beats move one back and beat 95 becomes empty.
EditResult DeleteBeat(SongRecord& song, int beat);
// Every staff note in the range moves `steps` staff pitches (up when positive).
EditResult Transpose(SongRecord& song, BeatRange range, int steps);
// Every staff note in the range becomes `instrument`.
EditResult ChangeInstrument(SongRecord& song, BeatRange range, int instrument);
// Every slot of the range empty.
EditResult ClearBeats(SongRecord& song, BeatRange range);
EditResult ClearSong(SongRecord& song);
Clip CopyBeats(const SongRecord& song, BeatRange range);
// The clip's beats over beats at..; beats past 95 are left out.
EditResult PasteOver(SongRecord& song, int at, const Clip& clip);
// The clip's beats inserted at `at`; later beats move on, past 95 dropped.
EditResult PasteInsert(SongRecord& song, int at, const Clip& clip);
EditResult StepTempo(SongRecord& song, int delta);
void SetTempo(SongRecord& song, std::uint8_t tempo);

}  // namespace melvo::editor
