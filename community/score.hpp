// The common in-memory score every community format is read into and written
// from: columns of notes on a diatonic staff, with what the formats hold
// beyond our songs kept so that a conversion can count what it drops.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace melvo::community {

enum class Accidental : std::uint8_t { Natural, Sharp, Flat };

struct ScoreNote {
    int staffStep = 0;  // diatonic steps above B3: 0 = B3 (our pitch 1) .. 12 = G5 (pitch 13); others are off our staff
    Accidental accidental = Accidental::Natural;
    int instrument = 0;         // our instrument 0..14, or -1: one Mario Paint lacks
    std::string sourceName;     // the format's own instrument name or code, for the summary
    std::optional<int> volume;  // 0..100 where the format gives one per note
    bool mute = false;          // a mute / stop-sound mark rather than a note
};

struct ScoreColumn {
    std::vector<ScoreNote> notes;
    std::optional<double> tempoMark;  // a tempo change here, in columns per minute
};

struct Score {
    std::string format;  // e.g. "Super Mario Paint", for the summary
    std::string title;
    std::string author;
    double columnsPerMinute = 0.0;  // the opening tempo
    int columnsPerBar = 4;
    std::vector<ScoreColumn> columns;  // in playing order, any length
    std::vector<std::string>
        extras;  // other things the file holds that a song cannot (for the summary), one short phrase each
};

}  // namespace melvo::community
