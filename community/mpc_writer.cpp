/*
 * Writes a Score as Mario Paint Composer song text, always with 384 columns, writing the columns
 * past the score's end as bare ':'. Each note that fits becomes an instrument letter and a staff
 * letter. Notes it cannot write are counted in the WrittenSong by reason: other instrument, off
 * the staff or muted, or beyond the room.
 */
#include "community/mpc_writer.hpp"

#include <cmath>

#include "community/staff_names.hpp"

namespace melvo::community {
namespace {

constexpr std::size_t kSongColumns = 384;
constexpr int kNoteFields = 6;
constexpr int kPlayedNotes = 5;   // the sixth field is never played
constexpr int kHighestStep = 15;  // letter a, C6
constexpr char kLoudest = 'q';

// Staff step 0 gives 'p' (B3) and step 15 gives 'a' (C6).
char StaffLetter(int staffStep) { return static_cast<char>('p' - staffStep); }
char InstrumentLetter(int instrument) { return static_cast<char>('a' + instrument); }

}  // namespace

WrittenSong WriteMpcSong(const Score& score) {
    WrittenSong written;
    written.text = score.columnsPerBar == 3 ? "3/4*" : "4/4*";
    for (std::size_t index = 0; index < kSongColumns; ++index) {
        if (index >= score.columns.size()) {
            written.text += ':';
            continue;
        }
        std::string fields;
        int count = 0;
        // A column has one volume letter, so the last written note that carries a volume decides
        // it; with none, the column is loudest.
        char volume = kLoudest;
        for (const ScoreNote& note : score.columns[index].notes) {
            if (!IsInstrument(note.instrument)) {
                ++written.otherInstrument;
            } else if (note.staffStep < 0 || note.staffStep > kHighestStep || note.mute) {
                ++written.offStaff;
            } else if (count == kPlayedNotes) {
                ++written.beyondRoom;
            } else {
                fields += InstrumentLetter(note.instrument);
                fields += StaffLetter(note.staffStep);
                fields += note.accidental == Accidental::Sharp ? "#" : note.accidental == Accidental::Flat ? ";" : "";
                fields += '+';
                if (note.volume) {
                    // Scales 0..100 onto a..q with rounding: volume 50 gives (50*16+50)/100 = 8,
                    // which is 'i'.
                    volume = static_cast<char>('a' + (*note.volume * (kLoudest - 'a') + 50) / 100);
                }
                ++count;
                ++written.notes;
            }
        }
        if (count > 0) {
            // Pads with bare '+' so the column always has six fields; two notes get four more '+'.
            written.text += fields + std::string(static_cast<std::size_t>(kNoteFields - count), '+') + volume;
        }
        written.text += ':';
    }
    for (std::size_t index = kSongColumns; index < score.columns.size(); ++index) {
        written.beyondRoom += static_cast<int>(score.columns[index].notes.size());
    }
    written.text += "\"%" + std::to_string(std::lround(score.columnsPerMinute));
    return written;
}

}  // namespace melvo::community
