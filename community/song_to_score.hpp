// Our song as a score, for the writers of the other programs' formats, and
// what a writer reports of it: the notes it wrote and those it left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "community/score.hpp"
#include "community/tempo_mapping.hpp"
#include "formats/song_record.hpp"

namespace melvo::community {

// Every non-empty slot of the 96 beats as a note, in slot order: staffStep
// is pitch − 1 whatever the pitch byte holds, instrument the byte when it
// is one of our 15 and −1 otherwise, with the byte in sourceName. The
// writers decide what of that their program can show.
Score SongToScore(const SongRecord& song);

struct WrittenSong {
    std::string text;         // the file's contents
    int notes = 0;            // notes written
    int offStaff = 0;         // left out: a pitch off the program's staff
    int otherInstrument = 0;  // left out: an instrument byte outside 0..14
    int beyondRoom = 0;       // left out: beyond the columns or the notes a column the program holds
};

// The export's closing lines, each with its line end.
std::string ExportSummary(const WrittenSong& written, std::string_view format);

}  // namespace melvo::community
