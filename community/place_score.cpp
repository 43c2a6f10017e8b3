/*
 * Lays one or more scores, in order, onto stretches of 96 columns and fills the chosen stretch (or
 * each one, with split) as a song, counting each note that cannot be kept by its reason.
 * CountStretches and Placer share StartColumn and StretchesOf, so a part is numbered the same way
 * when it is checked and when it is placed. One Placer walks all the scores with a running first
 * stretch, so parts count across the scores as one sequence. PlacementSummary reports the counts.
 */
#include "community/place_score.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "community/staff_names.hpp"

namespace melvo::community {
namespace {

// Steps 0 through this value fit on the staff; PlaceColumn drops any note whose transposed step
// falls outside.
constexpr int kHighestStaffStep = kOurStaffSteps - 1;  // G5, our pitch 13

// An explicit startColumn wins, raised to at least 0. Otherwise the bar, held to 1..kMaxStartBar,
// times the columns per bar (at least 1) gives the column: bar 3 at 4 columns a bar starts at
// column 8.
int StartColumn(const Score& score, const PlaceOptions& options) {
    if (options.startColumn) {
        return std::max(0, *options.startColumn);
    }
    const int bar = std::clamp(options.startBar.value_or(1), 1, kMaxStartBar);
    // A file's metre can be any int; past the last column every start is alike.
    const std::int64_t start = std::int64_t{bar - 1} * std::max(1, score.columnsPerBar);
    // Capping at the largest int keeps the cast in range; such a start lies past every column.
    return static_cast<int>(std::min<std::int64_t>(start, std::numeric_limits<int>::max()));
}

// Stretches of one score from `start`: up to its last column with a note.
int StretchesOf(const Score& score, int start) {
    // Searches from the end for the last column holding any note, mute marks included; -1 when
    // none does.
    int last = -1;
    for (std::size_t c = score.columns.size(); c-- > 0;) {
        if (!score.columns[c].notes.empty()) {
            last = static_cast<int>(c);
            break;
        }
    }
    // A score with no notes from the start on still counts as one stretch, so it still yields a
    // song.
    if (last < start) {
        return 1;
    }
    // Partial stretches count: with 96 beats a stretch, start 0 and a last note at column 100 give
    // 100/96 + 1 = 2.
    return (last - start) / kBeatsPerSong + 1;
}

// Within 0.005 of a whole number prints no decimals, else two: 120.004 gives "120", 150.5 gives
// "150.50".
std::string FormatNumber(double value) {
    char text[32];
    if (std::abs(value - std::round(value)) < 0.005) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.2f", value);
    }
    return text;
}

// made_ runs parallel to placement_.songs and marks which songs are set up, so a later score never
// resets a song.
class Placer {
public:
    Placer(const PlaceOptions& options, Placement& placement) : options_(options), placement_(placement) {}

    void Place(const Score& score, int firstStretch) {
        const int start = StartColumn(score, options_);
        const int stretches = StretchesOf(score, start);
        double tempo = score.columnsPerMinute;  // in effect at the column being placed
        for (std::size_t c = 0; c < score.columns.size(); ++c) {
            const int column = static_cast<int>(c);
            const ScoreColumn& source = score.columns[c];
            const double before = tempo;
            // The tempo is read before the start check, so marks in skipped columns still set the
            // tempo in effect once placing begins.
            tempo = source.tempoMark.value_or(tempo);
            if (column < start) {
                Drop(source, PlaceDrop::BeforeStart);
                continue;
            }
            const int local = (column - start) / kBeatsPerSong;
            const int beat = (column - start) % kBeatsPerSong;
            if (local >= stretches) {
                continue;  // past the last note: tempo marks only
            }
            // Adding firstStretch numbers stretches across all scores, which is what part and the
            // split index refer to.
            const int stretch = firstStretch + local;
            PlacedSong* song = SongFor(score, stretch, tempo);
            if (song == nullptr) {
                // An unchosen stretch below the chosen part counts its notes as before the start,
                // any later one as after the last beat.
                Drop(source, stretch < options_.part - 1 ? PlaceDrop::BeforeStart : PlaceDrop::AfterLastBeat);
                continue;
            }
            // A mark at beat 0 already set the song's tempo when SongFor made it, so only marks
            // inside a stretch count as lost.
            if (beat > 0 && tempo != before) {
                ++placement_.tempoChanges;
            }
            PlaceColumn(source, song->song.notes[static_cast<std::size_t>(beat)]);
        }
        // A chosen stretch with no column of its own (an empty score) still becomes a song.
        for (int s = 0; s < stretches; ++s) {
            // The last tempo read is used; for a score with no columns that is its opening tempo.
            SongFor(score, firstStretch + s, tempo);
        }
    }

private:
    // part counts from 1 and stretches from 0, so part 1 chooses stretch 0.
    bool Chosen(int stretch) const { return options_.split || stretch == options_.part - 1; }

    // The song of a chosen stretch, made when its first column is met.
    PlacedSong* SongFor(const Score& score, int stretch, double tempo) {
        if (!Chosen(stretch)) {
            return nullptr;
        }
        const auto index = static_cast<std::size_t>(options_.split ? stretch : 0);
        // songs and made_ grow together; any gap stays an empty song until its own stretch is met.
        if (placement_.songs.size() <= index) {
            placement_.songs.resize(index + 1);
            made_.resize(index + 1, false);
        }
        PlacedSong& placed = placement_.songs[index];
        if (!made_[index]) {
            made_[index] = true;
            // Title and author come from the options, else from the score that reaches this song
            // first.
            placed.columnsPerMinute = tempo;
            placed.tempo =
                options_.tempo ? TempoChoice{*options_.tempo, 1.0} : NearestTempoByte(placed.columnsPerMinute);
            placed.song = EmptySong(placed.tempo.byte);
            placed.song.title = MakeTextField(options_.title.value_or(score.title));
            placed.song.author = MakeTextField(options_.author.value_or(score.author));
        }
        return &placed;
    }

    void Count(PlaceDrop reason) { ++placement_.dropped[static_cast<std::size_t>(reason)]; }

    // A mute mark is always counted as Mute, whatever the column's reason.
    void Drop(const ScoreColumn& column, PlaceDrop reason) {
        for (const ScoreNote& note : column.notes) {
            Count(note.mute ? PlaceDrop::Mute : reason);
        }
    }

    // The order of checks decides a note's reason: mute, unknown instrument, off the staff,
    // accidental with dropSharps, then a full beat. Only placed notes take a slot.
    void PlaceColumn(const ScoreColumn& column, BeatNotes& beat) {
        std::size_t used = 0;
        for (const ScoreNote& note : column.notes) {
            if (note.mute) {
                Count(PlaceDrop::Mute);
                continue;
            }
            if (!IsInstrument(note.instrument)) {
                Count(PlaceDrop::OtherInstrument);
                ++placement_.otherInstruments[note.sourceName.empty() ? "?" : note.sourceName];
                continue;
            }
            // Staff step 10 with transpose 2 is step 12, the top, stored as pitch 13; transpose 3
            // drops it.
            const long step = static_cast<long>(note.staffStep) + options_.transpose;
            if (step < 0 || step > kHighestStaffStep) {
                Count(PlaceDrop::OffStaff);
                continue;
            }
            const bool accidental = note.accidental != Accidental::Natural;
            if (accidental && options_.dropSharps) {
                Count(PlaceDrop::SharpOrFlat);
                continue;
            }
            if (used == kSlotsPerBeat) {
                Count(PlaceDrop::BeyondThree);
                continue;
            }
            beat[used++] = {static_cast<std::uint8_t>(step + 1), static_cast<std::uint8_t>(note.instrument)};
            ++placement_.placed;
            placement_.naturalised += accidental ? 1 : 0;
            // A volume below 100 cannot be kept, so it is counted.
            placement_.volumes += note.volume && *note.volume < 100 ? 1 : 0;
        }
    }

    const PlaceOptions& options_;
    Placement& placement_;
    std::vector<bool> made_;
};

}  // namespace

// Uses the same start and stretch count as Placer::Place, so a part within this total names a
// stretch that exists.
int CountStretches(const std::vector<Score>& scores, const PlaceOptions& options) {
    int total = 0;
    for (const Score& score : scores) {
        total += StretchesOf(score, StartColumn(score, options));
    }
    return total;
}

Placement PlaceScores(const std::vector<Score>& scores, const PlaceOptions& options) {
    Placement placement;
    // With no scores the format is empty and no song is placed.
    placement.format = scores.empty() ? std::string() : scores.front().format;
    placement.sources = static_cast<int>(scores.size());
    placement.stretches = CountStretches(scores, options);
    Placer placer(options, placement);
    int firstStretch = 0;
    for (const Score& score : scores) {
        placer.Place(score, firstStretch);
        firstStretch += StretchesOf(score, StartColumn(score, options));
        // Extras are gathered without duplicates, in the order first met.
        for (const std::string& extra : score.extras) {
            if (std::find(placement.extras.begin(), placement.extras.end(), extra) == placement.extras.end()) {
                placement.extras.push_back(extra);
            }
        }
    }
    return placement;
}

std::string PlacementSummary(const Placement& placement) {
    const auto count = [&placement](PlaceDrop reason) { return std::to_string(placement.Dropped(reason)); };
    const std::string songs = placement.sources > 1 ? " of " + std::to_string(placement.sources) + " songs" : "";
    std::string text = "read a " + placement.format + songs + ": " + std::to_string(placement.stretches) +
                       (placement.stretches == 1 ? " stretch" : " stretches") + " of 96 beats\n";
    std::string bytes;
    std::string speeds;
    for (const PlacedSong& song : placement.songs) {
        bytes += (bytes.empty() ? "" : ", ") + std::to_string(song.tempo.byte);
        speeds += (speeds.empty() ? "" : ", ") + FormatNumber(song.columnsPerMinute);
    }
    text += "placed " + std::to_string(placement.placed) + " notes (tempo byte " + bytes + " for " + speeds +
            " columns a minute)\n";
    for (const PlacedSong& song : placement.songs) {
        if (song.tempo.slowdown > 1.0) {
            text += "the tempo of " + FormatNumber(song.columnsPerMinute) +
                    " columns a minute is faster than any tempo byte: byte " + std::to_string(song.tempo.byte) +
                    " plays it " + FormatNumber(song.tempo.slowdown) + " times slower\n";
        }
    }
    std::string others;
    // The map keeps names sorted, so they appear alphabetically with their counts, e.g. " (a 2, b
    // 5)".
    for (const auto& [name, notes] : placement.otherInstruments) {
        others += (others.empty() ? " (" : ", ") + name + " " + std::to_string(notes);
    }
    if (!others.empty()) {
        others += ")";
    }
    text += "dropped " + count(PlaceDrop::BeforeStart) + " before the start, " + count(PlaceDrop::AfterLastBeat) +
            " after beat 95, " + count(PlaceDrop::BeyondThree) + " beyond three in a beat, " +
            count(PlaceDrop::OffStaff) + " off the staff, " + count(PlaceDrop::SharpOrFlat) + " sharps or flats, " +
            count(PlaceDrop::OtherInstrument) + " on instruments Mario Paint lacks" + others + ", " +
            count(PlaceDrop::Mute) + " mute notes\n";
    text += "lost " + std::to_string(placement.naturalised) + " sharps and flats (played natural), the volume of " +
            std::to_string(placement.volumes) + " notes, " + std::to_string(placement.tempoChanges) +
            " tempo changes\n";
    if (!placement.extras.empty()) {
        std::string extras;
        for (const std::string& extra : placement.extras) {
            extras += (extras.empty() ? "" : ", ") + extra;
        }
        text += "also lost: " + extras + "\n";
    }
    // The hint appears only when several stretches exist but one song was placed.
    if (placement.stretches > 1 && placement.songs.size() == 1) {
        text += "the song holds " + std::to_string(placement.stretches) +
                " stretches of 96 beats: --part N takes another, --split takes them all\n";
    }
    return text;
}

}  // namespace melvo::community
