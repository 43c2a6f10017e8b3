/*
 * Converts a parsed Standard MIDI File into a song in stages. CollectNotes merges the channel
 * events of all tracks by tick and records each note-on with the program its channel had at that
 * moment. VoicePriority filters and ranks the notes by --voices, and NearestStep places each one
 * on a grid beat counted from the start bar or from the first note. BestTranspose picks an octave
 * shift when none is given, and MapKey or DrumForKey gives each note its pitch and instrument. For
 * each beat the candidates are sorted by RanksBefore and the first kSlotsPerBeat are kept; every
 * note not placed is counted under one DropReason.
 */
#include "midi/midi_to_song.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "midi/general_midi.hpp"
#include "midi/staff_keys.hpp"
#include "music/tempo.hpp"

namespace melvo::midi {
namespace {

// Ten octaves each way is a shift of up to 120 semitones, enough to move any key across the whole
// 0..127 range.
constexpr int kOctaveSearch = 10;  // octaves tried each way for the best shift

// One note-on, with what the file says about its source at that moment.
struct SourceNote {
    std::uint32_t tick = 0;
    int track = 0;  // 0-based
    std::uint8_t channel = 0;
    std::uint8_t key = 0;
    // The program of the note's channel at its tick; it is 0 until a program change is seen.
    std::uint8_t program = 0;
    // Decided by channel alone, so a percussion note's program is never used.
    bool IsDrum() const { return channel == kPercussionChannel; }
};

// Channel events of all tracks in time order (file order within a tick),
// so a program change reaches the notes after it whichever track holds it.
std::vector<SourceNote> CollectNotes(const SmfFile& file) {
    struct Timed {
        const SmfEvent* event;
        int track;
    };
    std::vector<Timed> timed;
    for (std::size_t t = 0; t < file.tracks.size(); ++t) {
        for (const auto& event : file.tracks[t].events) {
            if (event.IsChannelMessage()) {
                timed.push_back({&event, static_cast<int>(t)});
            }
        }
    }
    // Tracks are appended in order and the sort is stable, so within a tick events keep file
    // order, with earlier tracks first. A program change therefore reaches a same-tick note only
    // if it comes before that note in this order.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const Timed& a, const Timed& b) { return a.event->tick < b.event->tick; });
    // All 16 channels start at program 0. A program change in any track changes its channel for
    // the notes of every track that follow.
    std::array<std::uint8_t, 16> programs{};
    std::vector<SourceNote> notes;
    for (const auto& [event, track] : timed) {
        if (event->Kind() == kProgramChange) {
            programs[event->Channel()] = event->data1;
        } else if (event->Kind() == kNoteOn && event->data2 > 0) {
            notes.push_back({event->tick, track, event->Channel(), event->data1, programs[event->Channel()]});
        }
    }
    return notes;
}

// The first meta event of `type` with at least `size` bytes, earliest in
// time, the earlier track on a tie.
const SmfEvent* FirstMeta(const SmfFile& file, std::uint8_t type, std::size_t size) {
    const SmfEvent* first = nullptr;
    for (const auto& track : file.tracks) {
        for (const auto& event : track.events) {
            // The size check skips a short event instead of reading past its payload. The strict
            // `<` keeps the first event found at an equal tick.
            if (event.status == kMetaEvent && event.data1 == type && event.payload.size() >= size &&
                (first == nullptr || event.tick < first->tick)) {
                first = &event;
            }
        }
    }
    return first;
}

std::uint32_t FirstTempo(const SmfFile& file) {
    const SmfEvent* tempo = FirstMeta(file, kMetaTempo, 3);
    if (tempo == nullptr) {
        return kDefaultMicrosecondsPerQuarter;
    }
    // The tempo is 24 bits, big-endian, in microseconds per quarter. For example, bytes 07 A1 20
    // give 500000, which is 120 quarters a minute.
    return (static_cast<std::uint32_t>(tempo->payload[0]) << 16) |
           (static_cast<std::uint32_t>(tempo->payload[1]) << 8) | tempo->payload[2];
}

// A length in ticks as a fraction, so that steps such as a sixteenth at 90
// ticks per quarter stay exact.
struct Ticks {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
};

// gridTicks wins when set. Otherwise the step is a whole note divided by the note value, kept as
// an unreduced fraction: at 96 ticks per quarter, an eighth is {384, 8}, or 48 ticks. The max
// guards against division by a note value of zero or less.
Ticks GridStep(const SmfFile& file, const ImportSettings& settings) {
    if (settings.gridTicks) {
        return {std::max<std::int64_t>(1, *settings.gridTicks), 1};
    }
    return {4 * static_cast<std::int64_t>(file.ticksPerQuarter), std::max(1, settings.gridNoteValue)};
}

// The first time signature sets the bar; 4/4 when there is none.
Ticks BarLength(const SmfFile& file) {
    // payload[0] is the numerator and payload[1] the power of two of the denominator. For 6/8 at
    // 480 ticks per quarter, the bar is {6*4*480, 8} = 1440 ticks. A zero numerator or an exponent
    // above 6 falls back to 4/4.
    const std::int64_t quarter = file.ticksPerQuarter;
    const SmfEvent* signature = FirstMeta(file, kMetaTimeSignature, 2);
    if (signature == nullptr || signature->payload[0] == 0 || signature->payload[1] > 6) {
        return {4 * quarter, 1};
    }
    return {std::int64_t{signature->payload[0]} * 4 * quarter, std::int64_t{1} << signature->payload[1]};
}

// Rounds toward negative infinity, whereas `/` truncates: -3/2 gives -2, not -1. This is what
// makes a note slightly before the start get a negative step.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The grid step nearest to `tick` (halfway goes to the later step), counted
// from `start`; negative before it.
std::int64_t NearestStep(std::uint32_t tick, Ticks start, Ticks step) {
    // Both fractions are brought to the common denominator start.den*step.den, and
    // floor((2*offset+unit)/(2*unit)) equals floor(offset/unit + 1/2). For example, with a step of
    // {384,8} (48 ticks), start {0,1} and tick 72: offset = 576, unit = 384, and floor(1536/768) =
    // 2, so 1.5 steps rounds up to 2.
    const std::int64_t offset =
        (static_cast<std::int64_t>(tick) * start.denominator - start.numerator) * step.denominator;
    const std::int64_t unit = step.numerator * start.denominator;
    return FloorDivide(2 * offset + unit, 2 * unit);
}

struct KeyMapping {
    std::optional<std::uint8_t> pitch;
    DropReason reason = DropReason::OffStaff;
};

// Unless dropSharps is set, a black key is lowered one semitone to the white key below. PitchOfKey
// then decides whether the key is on the staff, and an empty pitch is reported as OffStaff.
KeyMapping MapKey(int key, bool dropSharps) {
    if (IsBlackKey(key)) {
        if (dropSharps) {
            return {std::nullopt, DropReason::SharpOrFlat};
        }
        --key;
    }
    return {PitchOfKey(key), DropReason::OffStaff};
}

// With an empty list every note gets priority 0. Otherwise the priority is the index of the first
// entry that matches, and a lower index ranks higher. Tracks and channels are compared counting
// from 1. A note matching no entry gets nullopt and is dropped.
std::optional<std::size_t> VoicePriority(const SourceNote& note, const std::vector<VoiceSource>& voices) {
    if (voices.empty()) {
        return 0;
    }
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const bool matches = voices[i].kind == VoiceSource::Kind::Track ? voices[i].number == note.track + 1
                                                                        : voices[i].number == note.channel + 1;
        if (matches) {
            return i;
        }
    }
    return std::nullopt;
}

// The octave shift that puts the most of `notes` on the staff; on a tie the
// smallest shift, upwards before downwards.
int BestTranspose(const std::vector<const SourceNote*>& notes, bool dropSharps) {
    int best = 0;
    int bestCount = -1;
    // The shifts are tried in the order 0, +12, -12, +24, -24, and so on, and the strict `>` keeps
    // the earliest on a tie. With no pitched notes every count is 0, so the result is 0. An octave
    // shift never turns a white key black, so dropSharps drops the same notes at every shift.
    for (int distance = 0; distance <= kOctaveSearch; ++distance) {
        for (const int octaves : {distance, -distance}) {
            const int count = static_cast<int>(std::count_if(notes.begin(), notes.end(), [&](const SourceNote* note) {
                return MapKey(note->key + 12 * octaves, dropSharps).pitch.has_value();
            }));
            if (count > bestCount) {
                best = 12 * octaves;
                bestCount = count;
            }
        }
    }
    return best;
}

// Tries all 256 tempo bytes and keeps the one whose SamplesPerBeat is closest. The strict `<`
// keeps the lowest byte on a tie.
std::uint8_t NearestTempoByte(double samplesPerStep) {
    std::uint8_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int tempo = 0; tempo <= 255; ++tempo) {
        const double distance = std::abs(SamplesPerBeat(static_cast<std::uint8_t>(tempo)) - samplesPerStep);
        if (distance < bestDistance) {
            best = static_cast<std::uint8_t>(tempo);
            bestDistance = distance;
        }
    }
    return best;
}

// Microseconds per step are the microseconds per quarter times the step's ticks over ticks per
// quarter. For example, 500000 µs with a step of {384,8} at 96 ticks per quarter gives
// 500000*384/(8*96) = 250000 µs, which is then converted to output samples.
std::uint8_t TempoByte(const SmfFile& file, Ticks step) {
    const double microseconds = static_cast<double>(FirstTempo(file)) * static_cast<double>(step.numerator) /
                                (static_cast<double>(step.denominator) * file.ticksPerQuarter);
    return NearestTempoByte(microseconds * kOutputRate / 1e6);
}

// Looks only at the first track and its first track-name event, and copies the bytes as they are.
std::string FirstTrackName(const SmfFile& file) {
    if (file.tracks.empty()) {
        return {};
    }
    for (const auto& event : file.tracks.front().events) {
        if (event.status == kMetaEvent && event.data1 == kMetaTrackName) {
            return {event.payload.begin(), event.payload.end()};
        }
    }
    return {};
}

struct Candidate {
    NoteSlot slot;
    std::size_t priority = 0;
    bool drum = false;
    // The note's index in `chosen`, which follows time order. It is unique, so RanksBefore never
    // treats two candidates as equal.
    std::size_t order = 0;
};

// Named voices first in the order named, pitched notes before drums, then
// the highest; file order breaks the last tie.
bool RanksBefore(const Candidate& a, const Candidate& b) {
    if (a.priority != b.priority) {
        return a.priority < b.priority;
    }
    if (a.drum != b.drum) {
        return !a.drum;
    }
    if (a.slot.pitch != b.slot.pitch) {
        return a.slot.pitch > b.slot.pitch;
    }
    return a.order < b.order;
}

}  // namespace

ImportResult MidiToSong(const SmfFile& file, const ImportSettings& settings) {
    ImportResult result;
    const auto drop = [&result](DropReason reason) { ++result.dropped[static_cast<std::size_t>(reason)]; };

    const std::vector<SourceNote> all = CollectNotes(file);
    std::vector<const SourceNote*> chosen;
    std::vector<std::size_t> priorities;
    for (const auto& note : all) {
        // chosen keeps the time order of the notes, and priorities stays parallel to it, index for
        // index.
        if (const auto priority = VoicePriority(note, settings.voices)) {
            chosen.push_back(&note);
            priorities.push_back(*priority);
        } else {
            drop(DropReason::OutsideVoices);
        }
    }

    const Ticks step = GridStep(file, settings);
    Ticks start;
    // With a start bar, the start is the bars before it times the bar length; for example,
    // --start-bar 3 in 4/4 at 480 ticks per quarter starts at 3840. Without one, the first chosen
    // note's tick is the start, so that note lands on beat 0. When no note is chosen, the start
    // stays 0.
    if (settings.startBar) {
        const Ticks bar = BarLength(file);
        const auto bars = static_cast<std::int64_t>(std::clamp<std::uint32_t>(*settings.startBar, 1, kMaxStartBar) - 1);
        start = {bars * bar.numerator, bar.denominator};
    } else if (!chosen.empty()) {
        start = {chosen.front()->tick, 1};
    }

    std::vector<std::int64_t> beats(chosen.size());
    std::vector<const SourceNote*> pitched;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        beats[i] = NearestStep(chosen[i]->tick, start, step);
        // Only pitched notes that fall inside the song's beats vote on the transpose, so notes
        // later dropped for timing cannot pull the shift.
        if (beats[i] >= 0 && beats[i] < kBeatsPerSong && !chosen[i]->IsDrum()) {
            pitched.push_back(chosen[i]);
        }
    }
    // value_or evaluates its argument first, so BestTranspose runs even when a transpose is given;
    // its result is then discarded.
    result.transpose = settings.transpose.value_or(BestTranspose(pitched, settings.dropSharps));

    std::array<std::vector<Candidate>, kBeatsPerSong> perBeat;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const SourceNote& note = *chosen[i];
        // Timing is checked before pitch, so a note that is both before the start and off the
        // staff counts only as BeforeStart.
        if (beats[i] < 0) {
            drop(DropReason::BeforeStart);
            continue;
        }
        if (beats[i] >= kBeatsPerSong) {
            drop(DropReason::AfterLastBeat);
            continue;
        }
        StaffNote staff;
        if (note.IsDrum()) {
            // Drums skip the transpose and the sharp rule. DrumForKey returns a note for every
            // key, so a drum is never dropped as off the staff or as a sharp.
            staff = DrumForKey(note.key);
        } else {
            const KeyMapping mapped = MapKey(note.key + result.transpose, settings.dropSharps);
            if (!mapped.pitch) {
                drop(mapped.reason);
                continue;
            }
            staff = {*mapped.pitch, InstrumentForProgram(note.program)};
        }
        // --instrument replaces the instrument of drums as well; their pitch is kept.
        const std::uint8_t instrument = settings.instrument.value_or(staff.instrument);
        perBeat[static_cast<std::size_t>(beats[i])].push_back(
            {{staff.pitch, instrument}, priorities[i], note.IsDrum(), i});
    }

    result.song = EmptySong(settings.tempo.value_or(TempoByte(file, step)));
    result.song.title = MakeTextField(settings.title.value_or(FirstTrackName(file)));
    result.song.author = MakeTextField(settings.author);
    for (std::size_t beat = 0; beat < perBeat.size(); ++beat) {
        auto& candidates = perBeat[beat];
        // After sorting, the first kSlotsPerBeat candidates fill the beat's slots and each later
        // one counts as BeyondThree. Slots with no candidate stay as EmptySong made them.
        std::sort(candidates.begin(), candidates.end(), RanksBefore);
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            if (k < kSlotsPerBeat) {
                result.song.notes[beat][k] = candidates[k].slot;
                ++result.placed;
            } else {
                drop(DropReason::BeyondThree);
            }
        }
    }
    return result;
}

// A positive shift gets a "+", as in "+12". Zero prints as "0", and a negative shift already
// carries its minus sign.
std::string ImportSummary(const ImportResult& result) {
    const auto count = [&result](DropReason reason) { return std::to_string(result.Dropped(reason)); };
    const std::string shift = (result.transpose > 0 ? "+" : "") + std::to_string(result.transpose);
    return "placed " + std::to_string(result.placed) + " notes (transposed " + shift + " semitones, tempo byte " +
           std::to_string(result.song.tempo) + ")\n" + "dropped " + count(DropReason::BeforeStart) +
           " before the start, " + count(DropReason::AfterLastBeat) + " after beat 95, " +
           count(DropReason::BeyondThree) + " beyond three in a beat, " + count(DropReason::OffStaff) +
           " off the staff, " + count(DropReason::SharpOrFlat) + " sharps or flats, " +
           count(DropReason::OutsideVoices) + " outside --voices\n";
}

}  // namespace melvo::midi
