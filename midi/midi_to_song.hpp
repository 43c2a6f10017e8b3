// A Standard MIDI File as a song: note-ons placed on the 96 beats by a grid,
// keys mapped to staff pitches, programs to instruments.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/song_record.hpp"
#include "midi/smf_file.hpp"

namespace melvo::midi {

inline constexpr std::uint32_t kMaxStartBar = 100000;  // far beyond any real file; keeps the grid sums in 64 bits

// A track (counted from 1 in file order) or a channel (1..16).
struct VoiceSource {
    enum class Kind { Track, Channel };
    Kind kind = Kind::Track;
    int number = 1;
    friend bool operator==(const VoiceSource&, const VoiceSource&) = default;
};

struct ImportSettings {
    // One beat is a grid step: 4 * ticksPerQuarter / gridNoteValue ticks
    // (4 a quarter, 8 an eighth, 16 a sixteenth), or gridTicks when set.
    int gridNoteValue = 8;
    std::optional<std::uint32_t> gridTicks;
    std::optional<std::uint32_t> startBar;   // counted from 1; none: the first note
    std::vector<VoiceSource> voices;         // empty: every note, the highest kept
    std::optional<int> transpose;            // semitones; none: the best octave shift
    bool dropSharps = false;                 // otherwise a black key goes to the natural below
    std::optional<std::uint8_t> instrument;  // 0..14 for every note
    std::optional<std::uint8_t> tempo;       // the tempo byte
    std::optional<std::string> title;        // none: the first track's name
    std::string author;
    friend bool operator==(const ImportSettings&, const ImportSettings&) = default;
};

enum class DropReason { BeforeStart, AfterLastBeat, BeyondThree, OffStaff, SharpOrFlat, OutsideVoices };
inline constexpr std::size_t kDropReasonCount = 6;

struct ImportResult {
    SongRecord song;
    int placed = 0;
    std::array<int, kDropReasonCount> dropped{};  // indexed by DropReason
    int transpose = 0;                            // semitones applied to every pitched note

    int Dropped(DropReason reason) const { return dropped[static_cast<std::size_t>(reason)]; }
};

ImportResult MidiToSong(const SmfFile& file, const ImportSettings& settings);

// The closing lines of the import, each with its line end.
std::string ImportSummary(const ImportResult& result);

}  // namespace melvo::midi
