/*
 * Pure edits on a SongRecord's 96 beats of note slots, plus the tempo byte. Each edit checks its
 * arguments first and returns a refusal without writing. Edits that could fail partway (Transpose,
 * ChangeInstrument) work on a copy and assign it back only at the end, so a refused edit never
 * leaves the song half changed. Insertions share ShiftOn, which reports how many notes fell off
 * the end.
 */
#include "editor/core/song_edits.hpp"

#include <algorithm>

namespace melvo::editor {
namespace {

bool BeatInSong(int beat) { return beat >= 0 && beat <= kLastBeat; }

BeatNotes EmptyBeat() { return BeatNotes{}; }

// Counts notes in beats first..last inclusive. When first is greater than last, it counts nothing.
int NotesIn(const SongRecord& song, int first, int last) {
    int count = 0;
    for (int beat = first; beat <= last; ++beat) {
        count += NoteCount(song.notes[static_cast<std::size_t>(beat)]);
    }
    return count;
}

// Moves beats at..95 on by `count`, dropping what passes 95, and empties the gap.
int ShiftOn(SongRecord& song, int at, int count) {
    // This count must happen before the shift, because the shift overwrites the beats it counts.
    // For example, at=90 with count=3 counts beats 93..95, the three that will pass 95. At=94 with
    // count=5 counts beats 94..95 only, since max picks at.
    const int pushedOut = NotesIn(song, std::max(at, kBeatsPerSong - count), kLastBeat);
    // The copy runs from the end backward, so each source beat is read before anything writes over
    // it. When at+count passes 95, the loop does nothing.
    for (int beat = kLastBeat; beat >= at + count; --beat) {
        song.notes[static_cast<std::size_t>(beat)] = song.notes[static_cast<std::size_t>(beat - count)];
    }
    // The min keeps the emptied gap inside the song when at+count passes 96.
    for (int beat = at; beat < std::min(at + count, kBeatsPerSong); ++beat) {
        song.notes[static_cast<std::size_t>(beat)] = EmptyBeat();
    }
    return pushedOut;
}

bool ValidRange(BeatRange range) {
    return BeatInSong(range.first) && BeatInSong(range.last) && range.first <= range.last;
}

// Whether the beat plays one instrument twice on one pitch.
bool HasTwin(const BeatNotes& beat) {
    // Compares every pair of slots. Empty pairs are skipped, so two empty slots never count as a
    // twin.
    for (std::size_t a = 0; a < beat.size(); ++a) {
        for (std::size_t b = a + 1; b < beat.size(); ++b) {
            if (!beat[a].IsEmptyPair() && beat[a] == beat[b]) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::string_view RefusalText(EditRefusal refusal) {
    switch (refusal) {
        case EditRefusal::None:
            return "";
        case EditRefusal::BeatFull:
            return "this beat already holds three notes";
        case EditRefusal::SameNoteThere:
            return "this instrument is already on this pitch";
        case EditRefusal::NothingThere:
            return "no note there";
        case EditRefusal::OffStaff:
            return "a note would leave the staff";
        case EditRefusal::TempoAtLimit:
            return "the tempo is at its limit";
        case EditRefusal::NothingSelected:
            return "nothing selected";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

int NoteCount(const BeatNotes& beat) {
    return static_cast<int>(
        std::count_if(beat.begin(), beat.end(), [](const NoteSlot& n) { return !n.IsEmptyPair(); }));
}

// Any out-of-range argument, even a bad instrument, is reported as OffStaff.
EditResult PlaceNote(SongRecord& song, int beat, int pitch, int instrument) {
    if (!BeatInSong(beat) || !IsStaffPitch(pitch) || !IsInstrument(instrument)) {
        return {EditRefusal::OffStaff};
    }
    BeatNotes& notes = song.notes[static_cast<std::size_t>(beat)];
    const NoteSlot note{static_cast<std::uint8_t>(pitch), static_cast<std::uint8_t>(instrument)};
    // The whole slot is compared, pitch and instrument together. A different instrument on the
    // same pitch is still allowed.
    if (std::find(notes.begin(), notes.end(), note) != notes.end()) {
        return {EditRefusal::SameNoteThere};
    }
    const auto free = std::find_if(notes.begin(), notes.end(), [](const NoteSlot& n) { return n.IsEmptyPair(); });
    if (free == notes.end()) {
        return {EditRefusal::BeatFull};
    }
    *free = note;
    return {};
}

// Any instrument at that pitch qualifies. The pitch is not range-checked, so an off-staff pitch
// simply finds nothing.
EditResult EraseNote(SongRecord& song, int beat, int pitch) {
    if (!BeatInSong(beat)) {
        return {EditRefusal::NothingThere};
    }
    BeatNotes& notes = song.notes[static_cast<std::size_t>(beat)];
    // The scan runs from the last slot backward, so the highest-indexed match goes first.
    for (auto slot = notes.rbegin(); slot != notes.rend(); ++slot) {
        if (!slot->IsEmptyPair() && slot->pitch == pitch) {
            *slot = NoteSlot{};
            return {};
        }
    }
    return {EditRefusal::NothingThere};
}

EditResult InsertBeat(SongRecord& song, int beat) {
    if (!BeatInSong(beat)) {
        return {EditRefusal::NothingSelected};
    }
    // Shifts by one and reports whether beat 95's notes were lost. For example, inserting at 95
    // empties beat 95 and counts its notes.
    return {EditRefusal::None, ShiftOn(song, beat, 1)};
}

EditResult DeleteBeat(SongRecord& song, int beat) {
    if (!BeatInSong(beat)) {
        return {EditRefusal::NothingSelected};
    }
    for (auto b = static_cast<std::size_t>(beat); b < kLastBeat; ++b) {
        song.notes[b] = song.notes[b + 1];
    }
    // Nothing is pushed out, so notesPushedOut stays 0.
    song.notes[kLastBeat] = EmptyBeat();
    return {};
}

EditResult Transpose(SongRecord& song, BeatRange range, int steps) {
    if (!ValidRange(range)) {
        return {EditRefusal::NothingSelected};
    }
    // The copy keeps the song untouched when a later note would leave the staff. For example, a
    // note on pitch 12 moved +2 reaches 14, and the song is refused as it was.
    SongRecord moved = song;
    for (int beat = range.first; beat <= range.last; ++beat) {
        for (NoteSlot& note : moved.notes[static_cast<std::size_t>(beat)]) {
            // Slots that are not staff notes keep their pitch.
            if (!IsStaffNote(note)) {
                continue;
            }
            const int pitch = note.pitch + steps;
            if (!IsStaffPitch(pitch)) {
                return {EditRefusal::OffStaff};
            }
            note.pitch = static_cast<std::uint8_t>(pitch);
        }
    }
    song = moved;
    return {};
}

EditResult ChangeInstrument(SongRecord& song, BeatRange range, int instrument) {
    if (!ValidRange(range) || !IsInstrument(instrument)) {
        return {EditRefusal::NothingSelected};
    }
    SongRecord changed = song;
    for (int beat = range.first; beat <= range.last; ++beat) {
        BeatNotes& notes = changed.notes[static_cast<std::size_t>(beat)];
        for (NoteSlot& note : notes) {
            if (IsStaffNote(note)) {
                note.instrument = static_cast<std::uint8_t>(instrument);
            }
        }
        // Checked per beat after the change. For example, pitch 5 with instrument 2 and pitch 5
        // with instrument 3 both become instrument 4, which refuses the whole edit.
        if (HasTwin(notes)) {
            return {EditRefusal::SameNoteThere};
        }
    }
    song = changed;
    return {};
}

EditResult ClearBeats(SongRecord& song, BeatRange range) {
    if (!ValidRange(range)) {
        return {EditRefusal::NothingSelected};
    }
    for (int beat = range.first; beat <= range.last; ++beat) {
        song.notes[static_cast<std::size_t>(beat)] = EmptyBeat();
    }
    return {};
}

EditResult ClearSong(SongRecord& song) { return ClearBeats(song, {0, kLastBeat}); }

Clip CopyBeats(const SongRecord& song, BeatRange range) {
    if (!ValidRange(range)) {
        return {};
    }
    // Holds last-first+1 beats, so a one-beat range gives a one-element clip.
    return Clip(song.notes.begin() + range.first, song.notes.begin() + range.last + 1);
}

EditResult PasteOver(SongRecord& song, int at, const Clip& clip) {
    if (clip.empty() || !BeatInSong(at)) {
        return {EditRefusal::NothingSelected};
    }
    // Copying stops at beat 95. For example, a 10-beat clip pasted at 90 writes only its first 6
    // beats.
    for (std::size_t i = 0; i < clip.size() && at + static_cast<int>(i) <= kLastBeat; ++i) {
        song.notes[static_cast<std::size_t>(at) + i] = clip[i];
    }
    return {};
}

EditResult PasteInsert(SongRecord& song, int at, const Clip& clip) {
    if (clip.empty() || !BeatInSong(at)) {
        return {EditRefusal::NothingSelected};
    }
    // The shift never exceeds the song's length, so a longer clip shifts 96 beats at most.
    const int count = static_cast<int>(std::min<std::size_t>(clip.size(), kBeatsPerSong));
    // For example, at=90 with 10 beats counts beats 90..95, moves nothing and empties them.
    // PasteOver then fills 90..95 from the clip's start.
    const int pushedOut = ShiftOn(song, at, count);
    PasteOver(song, at, clip);
    return {EditRefusal::None, pushedOut};
}

EditResult StepTempo(SongRecord& song, int delta) {
    // The sum is taken in int, so 255+1 gives 256 and is caught here instead of wrapping to 0.
    const int tempo = song.tempo + delta;
    if (tempo < 0 || tempo > 255) {
        return {EditRefusal::TempoAtLimit};
    }
    song.tempo = static_cast<std::uint8_t>(tempo);
    return {};
}

// Sets the tempo with no limit check, since every byte value is accepted.
void SetTempo(SongRecord& song, std::uint8_t tempo) { song.tempo = tempo; }

}  // namespace melvo::editor
