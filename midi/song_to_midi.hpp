// A song as a Standard MIDI File: one beat is one quarter note, a tempo
// track first, then one track per instrument the song uses, each on a
// channel of its own.
#pragma once

#include <cstdint>
#include <string>

#include "formats/song_record.hpp"
#include "midi/smf_file.hpp"

namespace melvo::midi {

inline constexpr std::uint16_t kExportTicksPerQuarter = 480;
inline constexpr std::uint8_t kExportVelocity = 100;

struct MidiExport {
    SmfFile file;
    int notesWritten = 0;
    int notesLeftOut = 0;       // occupied slots off the staff or with no instrument 0..14
    int instrumentTracks = 0;   // tracks after the tempo track
    bool tempoClamped = false;  // the beat is longer than a MIDI tempo can say
};

// The length of a beat at `tempo`, to the nearest microsecond: the
// sequencer's samples per beat at its output rate. Tempo 0 gives more than
// the 24 bits of a MIDI tempo event hold.
std::uint32_t MicrosecondsPerBeat(std::uint8_t tempo);

// Each note lasts until the next beat that holds any occupied slot (where
// the player cuts every voice) or until the end of the 96 beats.
MidiExport SongToMidi(const SongRecord& song);

// The one line for standard error, with its line end.
std::string ExportSummary(const MidiExport& result);

}  // namespace melvo::midi
