/*
 * Checks conversion between songs and MIDI. SongToMidi turns a SongRecord of 96 beats, each with
 * up to three note slots, into a format 1 SmfFile with a tempo and title track and one track per
 * instrument. MidiToSong places a file's note-ons back onto beats using ImportSettings and counts
 * what it drops by DropReason. Round trips go through EncodeSmf and ParseSmf, as a saved file
 * would. The last tests read files written by the mido Python library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "midi/general_midi.hpp"
#include "midi/midi_to_song.hpp"
#include "midi/smf_file.hpp"
#include "midi/song_to_midi.hpp"
#include "player/song_file.hpp"
#include "tests/examples/demo_songs.hpp"
#include "tests/support/test_support.hpp"

namespace melvo::midi {
namespace {

// Exported files give each song beat one quarter note, so beat b starts at tick b * kQuarter.
constexpr std::uint32_t kQuarter = kExportTicksPerQuarter;

SongRecord SongWith(std::uint8_t tempo, const std::vector<std::tuple<int, int, NoteSlot>>& notes) {
    // Slots not named in the triples stay as EmptySong leaves them.
    SongRecord song = EmptySong(tempo);
    for (const auto& [beat, slot, note] : notes) {
        song.notes[static_cast<std::size_t>(beat)][static_cast<std::size_t>(slot)] = note;
    }
    return song;
}

struct Note {
    std::uint32_t on = 0;
    std::uint32_t off = 0;
    std::uint8_t channel = 0;
    std::uint8_t key = 0;
    friend bool operator==(const Note&, const Note&) = default;
};

// Pairs each note-on of a track with the first later note-off of its key.
std::vector<Note> NotesOf(const SmfTrack& track) {
    std::vector<Note> notes;
    for (std::size_t i = 0; i < track.events.size(); ++i) {
        const SmfEvent& on = track.events[i];
        // Velocity 0 is not the start of a note. off stays 0 when no note-off of the key follows,
        // and only kNoteOff events close a note.
        if (on.Kind() != kNoteOn || on.data2 == 0) {
            continue;
        }
        Note note{on.tick, 0, on.Channel(), on.data1};
        for (std::size_t j = i + 1; j < track.events.size(); ++j) {
            const SmfEvent& off = track.events[j];
            if (off.Kind() == kNoteOff && off.Channel() == on.Channel() && off.data1 == on.data1) {
                note.off = off.tick;
                break;
            }
        }
        notes.push_back(note);
    }
    return notes;
}

std::vector<SmfEvent> EventsOfKind(const SmfTrack& track, std::uint8_t status, std::uint8_t metaType = 0) {
    std::vector<SmfEvent> found;
    for (const auto& event : track.events) {
        // A meta event matches on its type in data1. Other events match on Kind(), which drops the
        // channel, so a channel message matches on any channel.
        if ((status == kMetaEvent ? event.status == kMetaEvent && event.data1 == metaType : event.Kind() == status)) {
            found.push_back(event);
        }
    }
    return found;
}

TEST(SongToMidi, TempoIsTheBeatLengthToTheMicrosecond) {
    const std::vector<std::pair<std::uint8_t, std::uint32_t>> cases = {
        {150, 124453},  // 3983 samples
        {255, 73522},   // 2353 samples
        {60, 307649},   // 9846 samples
        {1, 9374141},   // 300010 samples
        {0, 18747969},  // 600010 samples: more than a tempo event holds
    };
    for (const auto& [tempo, microseconds] : cases) {
        EXPECT_EQ(MicrosecondsPerBeat(tempo), microseconds) << int{tempo};
        const MidiExport result = SongToMidi(SongWith(tempo, {}));
        const auto tempos = EventsOfKind(result.file.tracks.at(0), kMetaEvent, kMetaTempo);
        ASSERT_EQ(tempos.size(), 1u);
        // A tempo event holds three bytes, so byte 0's beat length is written clamped and
        // tempoClamped reports it.
        const std::uint32_t written = std::min(microseconds, kMaxMicrosecondsPerQuarter);
        // The tempo payload is big-endian.
        EXPECT_EQ(tempos[0].payload, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(written >> 16),
                                                                static_cast<std::uint8_t>(written >> 8),
                                                                static_cast<std::uint8_t>(written)}));
        EXPECT_EQ(result.tempoClamped, tempo == 0);
    }
}

TEST(SongToMidi, StaffPitchesAreTheNaturalsFromB3ToG5) {
    const std::array<std::uint8_t, 13> keys = {59, 60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79};
    std::vector<std::tuple<int, int, NoteSlot>> notes;
    for (std::uint8_t pitch = 1; pitch <= 13; ++pitch) {
        // Pitch p goes on beat 2p, so pitch 1 (key 59) starts at tick 2 * kQuarter.
        notes.push_back({2 * pitch, 0, NoteSlot{pitch, 6}});
    }
    const MidiExport result = SongToMidi(SongWith(100, notes));
    ASSERT_EQ(result.file.tracks.size(), 2u);
    const auto played = NotesOf(result.file.tracks[1]);
    ASSERT_EQ(played.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(played[i].key, keys[i]);
        EXPECT_EQ(played[i].on, 2 * (i + 1) * kQuarter);
    }
}

// Each instrument used gets a track of its own, named, with its program,
// on its own channel, never the percussion channel.
TEST(SongToMidi, OneTrackPerInstrumentOnItsOwnChannel) {
    std::vector<std::tuple<int, int, NoteSlot>> notes;
    for (int instrument = 14; instrument >= 0; --instrument) {
        notes.push_back({instrument, 0, NoteSlot{5, static_cast<std::uint8_t>(instrument)}});
    }
    SongRecord song = SongWith(100, notes);
    song.title = MakeTextField("All of them");
    const MidiExport result = SongToMidi(song);
    EXPECT_EQ(result.file.format, 1);
    EXPECT_EQ(result.file.ticksPerQuarter, kQuarter);
    // The tempo and title track plus all fifteen instrument tracks.
    ASSERT_EQ(result.file.tracks.size(), 16u);
    EXPECT_EQ(EventsOfKind(result.file.tracks[0], kMetaEvent, kMetaTrackName).at(0).payload,
              (std::vector<std::uint8_t>{'A', 'l', 'l', ' ', 'o', 'f', ' ', 't', 'h', 'e', 'm'}));
    EXPECT_TRUE(NotesOf(result.file.tracks[0]).empty());
    std::vector<std::uint8_t> channels;
    for (std::uint8_t instrument = 0; instrument < 15; ++instrument) {
        const SmfTrack& track = result.file.tracks[instrument + 1u];
        const auto name = EventsOfKind(track, kMetaEvent, kMetaTrackName).at(0).payload;
        EXPECT_EQ(std::string(name.begin(), name.end()), InstrumentPrograms()[instrument].name);
        const auto programs = EventsOfKind(track, kProgramChange);
        ASSERT_EQ(programs.size(), 1u);
        EXPECT_EQ(programs[0].data1, InstrumentPrograms()[instrument].program);
        const auto played = NotesOf(track);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].on, instrument * kQuarter);
        EXPECT_EQ(played[0].channel, programs[0].Channel());
        channels.push_back(played[0].channel);
    }
    std::sort(channels.begin(), channels.end());
    EXPECT_EQ(std::unique(channels.begin(), channels.end()), channels.end());
    EXPECT_EQ(std::count(channels.begin(), channels.end(), kPercussionChannel), 0);
}

// A note sounds until the next beat with any occupied slot, as the player
// cuts its voices there, also for a note that cannot be written; a slot that
// the player takes for empty does not cut.
TEST(SongToMidi, NotesLastUntilTheNextOccupiedBeat) {
    // Trace: the 59 and 71 of beat 0 end at beat 3, and the 79 ends at beat 5, where pitch 14 cuts
    // without being written. The empty pair at beat 7 neither cuts nor counts. The note with
    // instrument 15 at beat 9 is left out. Both 64s run from beat 10 to 95, and the last note ends
    // at the end of the song, beat 96.
    const SongRecord song = SongWith(100, {
                                              {0, 0, NoteSlot{1, 0}},
                                              {0, 2, NoteSlot{8, 0}},
                                              {3, 1, NoteSlot{13, 0}},
                                              {5, 0, NoteSlot{14, 0}},     // off the staff: left out, but cuts
                                              {7, 0, NoteSlot{255, 222}},  // the player's empty slot
                                              {9, 0, NoteSlot{3, 15}},     // no such instrument
                                              {10, 0, NoteSlot{4, 0}},
                                              {10, 1, NoteSlot{4, 0}},  // the same note twice
                                              {95, 0, NoteSlot{2, 0}},
                                          });
    const MidiExport result = SongToMidi(song);
    EXPECT_EQ(result.notesWritten, 6);
    EXPECT_EQ(result.notesLeftOut, 2);
    EXPECT_EQ(ExportSummary(result),
              "wrote 6 notes on 1 instrument tracks; left out 2 (off the staff or not one of the 15 instruments)\n");
    const std::vector<Note> expected = {
        {0, 3 * kQuarter, 0, 59},
        {0, 3 * kQuarter, 0, 71},
        {3 * kQuarter, 5 * kQuarter, 0, 79},
        {10 * kQuarter, 95 * kQuarter, 0, 64},
        {10 * kQuarter, 95 * kQuarter, 0, 64},
        {95 * kQuarter, 96 * kQuarter, 0, 60},
    };
    EXPECT_EQ(NotesOf(result.file.tracks.at(1)), expected);
}

TEST(SongToMidi, ARepeatedKeyEndsBeforeItStartsAgain) {
    const MidiExport result = SongToMidi(SongWith(100, {{0, 0, NoteSlot{6, 2}}, {1, 0, NoteSlot{6, 2}}}));
    // Encoding and parsing checks the order the events end up in within the file.
    const auto parsed = ParseSmf(EncodeSmf(result.file));
    ASSERT_TRUE(std::holds_alternative<SmfFile>(parsed));
    std::vector<std::uint8_t> atBeatOne;
    for (const auto& event : std::get<SmfFile>(parsed).tracks.at(1).events) {
        if (event.tick == kQuarter && event.IsChannelMessage()) {
            atBeatOne.push_back(event.Kind());
        }
    }
    EXPECT_EQ(atBeatOne, (std::vector<std::uint8_t>{kNoteOff, kNoteOn}));
}

// ---- import ----

SmfEvent On(std::uint32_t tick, std::uint8_t channel, std::uint8_t key) {
    // Velocity 100, so NotesOf and import treat it as a sounding note.
    return SmfEvent{tick, static_cast<std::uint8_t>(kNoteOn | channel), key, 100, {}};
}
SmfEvent Program(std::uint32_t tick, std::uint8_t channel, std::uint8_t program) {
    return SmfEvent{tick, static_cast<std::uint8_t>(kProgramChange | channel), program, 0, {}};
}
SmfEvent Meta(std::uint32_t tick, std::uint8_t type, std::vector<std::uint8_t> payload) {
    return SmfEvent{tick, kMetaEvent, type, 0, std::move(payload)};
}

SmfFile FileOf(std::vector<SmfTrack> tracks, std::uint16_t ticksPerQuarter = 96) {
    SmfFile file;
    // Format is left at the SmfFile default.
    file.ticksPerQuarter = ticksPerQuarter;
    file.tracks = std::move(tracks);
    return file;
}

// The notes of a beat in a fixed order, for comparing without slot order.
std::vector<NoteSlot> BeatOf(const SongRecord& song, int beat) {
    std::vector<NoteSlot> notes;
    for (const NoteSlot& slot : song.notes[static_cast<std::size_t>(beat)]) {
        if (!slot.IsEmptyPair()) {
            notes.push_back(slot);
        }
    }
    std::sort(notes.begin(), notes.end(), [](const NoteSlot& a, const NoteSlot& b) {
        return std::pair(a.pitch, a.instrument) < std::pair(b.pitch, b.instrument);
    });
    return notes;
}

// Lets a captureless lambda build the settings inline in a braced case table.
ImportSettings Settings(void (*change)(ImportSettings&)) {
    ImportSettings settings;
    change(settings);
    return settings;
}

struct GridCase {
    std::string name;
    ImportSettings settings;
    std::vector<int> beats;  // of the notes at the ticks below, -1 before the start, 96 after beat 95
};

// Notes at ticks 100, 123, 124, 300, 5000 and 100 + 96 * 48; 96 ticks a quarter, 3/4 time.
TEST(MidiToSong, PlacesEachNoteOnItsNearestGridStep) {
    // Trace of the default eighth grid from the first note, 48 ticks a step. Tick 123 is 23/48 of
    // a step and rounds to 0, and 124 is exactly half a step and rounds to 1. Tick 300 is 4.17
    // steps, giving 4. 5000 lands on 102 and the last tick on 96, both after beat 95. From bar 2
    // of 3/4, the grid starts at tick 288, so tick 300 lands on beat 0.
    const std::vector<std::uint32_t> ticks = {100, 123, 124, 300, 5000, 100 + 96 * 48};
    SmfTrack track;
    // In SMF the second byte is a power of two, so this is 3/4.
    track.events.push_back(Meta(0, kMetaTimeSignature, {3, 2, 24, 8}));
    for (const std::uint32_t tick : ticks) {
        track.events.push_back(On(tick, 0, 60));
    }
    const SmfFile file = FileOf({track});
    const std::vector<GridCase> cases = {
        {"eighths from the first note", {}, {0, 0, 1, 4, 102, 96}},
        {"quarters", Settings([](ImportSettings& s) { s.gridNoteValue = 4; }), {0, 0, 0, 2, 51, 48}},
        {"sixteenths", Settings([](ImportSettings& s) { s.gridNoteValue = 16; }), {0, 1, 1, 8, 204, 192}},
        {"30 ticks", Settings([](ImportSettings& s) { s.gridTicks = 30; }), {0, 1, 1, 7, 163, 154}},
        {"from bar 1", Settings([](ImportSettings& s) { s.startBar = 1; }), {2, 3, 3, 6, 104, 98}},
        {"from bar 2, bars of 3/4", Settings([](ImportSettings& s) { s.startBar = 2; }), {-1, -1, -1, 0, 98, 92}},
    };
    for (const auto& c : cases) {
        const ImportResult result = MidiToSong(file, c.settings);
        int before = 0;
        int after = 0;
        std::vector<int> placed;
        for (const int beat : c.beats) {
            // The expected counts are derived from the beats listed for the case.
            before += beat < 0 ? 1 : 0;
            after += beat >= 96 ? 1 : 0;
            if (beat >= 0 && beat < 96) {
                placed.push_back(beat);
            }
        }
        EXPECT_EQ(result.Dropped(DropReason::BeforeStart), before) << c.name;
        EXPECT_EQ(result.Dropped(DropReason::AfterLastBeat), after) << c.name;
        EXPECT_EQ(result.placed, static_cast<int>(placed.size())) << c.name;
        for (const int beat : placed) {
            // Only occupancy is checked, as several notes land on beat 0 in most cases.
            EXPECT_FALSE(BeatOf(result.song, beat).empty()) << c.name << " beat " << beat;
        }
    }
}

struct KeyCase {
    int key;
    bool dropSharps;
    int pitch;  // 0: dropped
    DropReason reason;
};

TEST(MidiToSong, MapsKeysToStaffPitches) {
    // A sharp or flat falls to the natural below: 61 to C (2), 63 to D (3), 70 to A4 (7), 80 to G5
    // (13). 58 would fall to A3, below the staff.
    const std::vector<KeyCase> cases = {
        {59, false, 1, {}},
        {60, false, 2, {}},
        {61, false, 2, {}},
        {63, false, 3, {}},
        {79, false, 13, {}},
        {80, false, 13, {}},
        {70, false, 7, {}},
        {58, false, 0, DropReason::OffStaff},
        {57, false, 0, DropReason::OffStaff},
        {81, false, 0, DropReason::OffStaff},
        {61, true, 0, DropReason::SharpOrFlat},
        {80, true, 0, DropReason::SharpOrFlat},
        {77, true, 12, {}},
    };
    for (const auto& c : cases) {
        ImportSettings settings;
        // Transpose 0 turns off the octave shift that default settings choose.
        settings.transpose = 0;
        settings.dropSharps = c.dropSharps;
        const ImportResult result = MidiToSong(FileOf({{{On(0, 0, static_cast<std::uint8_t>(c.key))}}}), settings);
        if (c.pitch == 0) {
            EXPECT_EQ(result.placed, 0) << c.key;
            EXPECT_EQ(result.Dropped(c.reason), 1) << c.key;
        } else {
            EXPECT_EQ(BeatOf(result.song, 0), (std::vector<NoteSlot>{{static_cast<std::uint8_t>(c.pitch), 0}}))
                << c.key;
        }
    }
}

TEST(MidiToSong, ShiftsByTheOctavesThatPutMostNotesOnTheStaff) {
    // C2 D2 E2 F2 and a C7: two octaves up place four, the C7 falls off.
    const SmfFile low = FileOf({{{On(0, 0, 36), On(48, 0, 38), On(96, 0, 40), On(144, 0, 41), On(192, 0, 96)}}});
    // 36 + 24 = 60, so the four notes become pitches 2 to 5 on beats 0 to 3. The C7, at 96 + 24 =
    // 120, is off the staff.
    ImportResult result = MidiToSong(low, {});
    EXPECT_EQ(result.transpose, 24);
    EXPECT_EQ(result.placed, 4);
    EXPECT_EQ(result.Dropped(DropReason::OffStaff), 1);
    EXPECT_EQ(BeatOf(result.song, 0), (std::vector<NoteSlot>{{2, 0}}));
    EXPECT_EQ(BeatOf(result.song, 3), (std::vector<NoteSlot>{{5, 0}}));
    // Tempo byte 74 matches TempoTitleAndAuthor's 500000 us a quarter, with no tempo event in this
    // file.
    EXPECT_EQ(ImportSummary(result),
              "placed 4 notes (transposed +24 semitones, tempo byte 74)\n"
              "dropped 0 before the start, 0 after beat 95, 0 beyond three in a beat, 1 off the staff, "
              "0 sharps or flats, 0 outside --voices\n");

    // Notes that fit both unshifted and an octave up stay where they are.
    const SmfFile fits = FileOf({{{On(0, 0, 60), On(48, 0, 67)}}});
    EXPECT_EQ(MidiToSong(fits, {}).transpose, 0);

    // A given transposition is taken as it is.
    ImportSettings down;
    down.transpose = -12;
    result = MidiToSong(fits, down);
    EXPECT_EQ(result.placed, 0);
    // 60 - 12 = 48 and 67 - 12 = 55 are both below key 59, the lowest on the staff.
    EXPECT_EQ(result.Dropped(DropReason::OffStaff), 2);
}

TEST(MidiToSong, KeepsTheHighestThreeOrTheNamedVoicesFirst) {
    // One beat: a low drum, three low notes on channel 1 (track 1), two high on channel 2 (track 2).
    const SmfFile file = FileOf({
        {{On(0, 9, 38), On(0, 0, 60), On(0, 0, 62), On(0, 0, 64)}},
        {{On(0, 1, 77), On(0, 1, 79)}},
    });
    ImportSettings settings;
    settings.transpose = 0;
    ImportResult result = MidiToSong(file, settings);
    EXPECT_EQ(result.placed, 3);
    EXPECT_EQ(result.Dropped(DropReason::BeyondThree), 3);
    // Ranking is by MIDI key, so the drum at key 38 is dropped with 60 and 62, though it would sit
    // at staff pitch 5.
    EXPECT_EQ(BeatOf(result.song, 0), (std::vector<NoteSlot>{{4, 0}, {12, 0}, {13, 0}}));

    settings.voices = {{VoiceSource::Kind::Channel, 10}, {VoiceSource::Kind::Track, 1}};
    result = MidiToSong(file, settings);
    EXPECT_EQ(result.Dropped(DropReason::OutsideVoices), 2);
    EXPECT_EQ(result.Dropped(DropReason::BeyondThree), 1);
    // Named voices take priority in list order: the drum (5, 11) comes first, then track 1 from
    // its highest note, 64 and 62. Key 60 is dropped as beyond three, and track 2's two notes fall
    // outside --voices.
    EXPECT_EQ(BeatOf(result.song, 0), (std::vector<NoteSlot>{{3, 0}, {4, 0}, {5, 11}}));
}

TEST(MidiToSong, ChoosesInstrumentsFromProgramsAndPercussion) {
    const SmfFile file = FileOf({
        {{Program(0, 2, 73), On(0, 2, 60), On(0, 9, 36), On(0, 9, 42), Program(48, 2, 30), On(48, 2, 60), On(96, 9, 38),
          On(96, 9, 50), On(96, 3, 60)}},
        {{Program(10, 3, 52)}},  // another track's program change reaches the note after it
    });
    ImportSettings settings;
    settings.transpose = 0;
    const ImportResult result = MidiToSong(file, settings);
    // Percussion keys on channel 10 choose both pitch and instrument. Program 73 on channel 2
    // gives instrument 3 for key 60.
    EXPECT_EQ(BeatOf(result.song, 0), (std::vector<NoteSlot>{{1, 10}, {2, 3}, {8, 14}}));
    // The program change at tick 48 applies from its own tick on.
    EXPECT_EQ(BeatOf(result.song, 1), (std::vector<NoteSlot>{{2, 1}}));
    // Channel 3's program comes from a change at tick 10 on the other track, so program changes
    // follow the channel across tracks.
    EXPECT_EQ(BeatOf(result.song, 2), (std::vector<NoteSlot>{{2, 13}, {5, 11}, {7, 10}}));

    settings.instrument = 7;
    const ImportResult one = MidiToSong(file, settings);
    // A set instrument replaces every chosen one, drums included, while pitches stay.
    EXPECT_EQ(BeatOf(one.song, 0), (std::vector<NoteSlot>{{1, 7}, {2, 7}, {8, 7}}));
}

// Each instrument's program reads back as the instrument; the others land
// in their family.
TEST(GeneralMidi, ProgramsReadBackAsTheirInstruments) {
    for (std::uint8_t instrument = 0; instrument < kInstrumentCount; ++instrument) {
        // Each instrument's own program must map back to that instrument.
        EXPECT_EQ(InstrumentForProgram(InstrumentPrograms()[instrument].program), instrument);
    }
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> others = {
        {1, 0},  {5, 12}, {11, 7}, {19, 2}, {29, 1},  {33, 1},  {40, 9},   {46, 1},   {53, 13},
        {60, 5}, {65, 4}, {75, 3}, {81, 8}, {91, 13}, {100, 9}, {116, 10}, {125, 14},
    };
    for (const auto& [program, instrument] : others) {
        EXPECT_EQ(InstrumentForProgram(program), instrument) << int{program};
    }
}

TEST(MidiToSong, TempoTitleAndAuthor) {
    // 500000 us a quarter, eighths: 250000 us, 8001 samples; tempo byte 74 gives 8010.
    SmfFile file = FileOf({{{Meta(0, kMetaTrackName, {'F', 'i', 'r', 's', 't'}),
                             Meta(0, kMetaTempo, {0x07, 0xA1, 0x20}), Meta(500, kMetaTempo, {0x01, 0x00, 0x00})}},
                           {{Meta(0, kMetaTrackName, {'S', 'e', 'c'}), On(0, 0, 60)}}});
    // Without settings, the title comes from the first track's name; author and bank name stay
    // empty.
    ImportResult result = MidiToSong(file, {});
    EXPECT_EQ(result.song.tempo, 74);
    EXPECT_EQ(FieldText(result.song.title), "First");
    EXPECT_EQ(FieldText(result.song.author), "");
    EXPECT_EQ(FieldText(result.song.bankName), "");

    ImportSettings settings;
    settings.gridNoteValue = 4;  // 16002 samples: byte 37 gives 15799, 36 gives 16226
    settings.title = std::string(40, 'x');
    settings.author = "Me";
    result = MidiToSong(file, settings);
    // The byte whose sample count is nearest wins: 15799 is 203 away from 16002 and 16226 is 224
    // away.
    EXPECT_EQ(result.song.tempo, 37);
    // The title is cut to 32 characters.
    EXPECT_EQ(FieldText(result.song.title), std::string(32, 'x'));
    EXPECT_EQ(FieldText(result.song.author), "Me");
    settings.tempo = 200;
    // A tempo set in the settings is used as given.
    EXPECT_EQ(MidiToSong(file, settings).song.tempo, 200);

    // Without the tempo at tick 0 the first tempo is the one at tick 500:
    // 65536 us a quarter, eighths far shorter than byte 255's.
    file.tracks[0].events.erase(file.tracks[0].events.begin() + 1);
    // The shortest beat on offer, byte 255, is the nearest.
    EXPECT_EQ(MidiToSong(file, {}).song.tempo, 255);
}

// ---- round trips ----

ImportSettings RoundTripSettings() {
    // The grid starts at tick 0 rather than at the first note, so songs whose first note is not on
    // beat 0 keep their beats.
    ImportSettings settings;
    settings.gridNoteValue = 4;
    settings.startBar = 1;
    return settings;
}

SongRecord ThroughMidi(const SongRecord& song) {
    // The file goes through bytes and back, so the reader sees what a saved file holds.
    const auto parsed = ParseSmf(EncodeSmf(SongToMidi(song).file));
    EXPECT_TRUE(std::holds_alternative<SmfFile>(parsed));
    return MidiToSong(std::get<SmfFile>(parsed), RoundTripSettings()).song;
}

// What comes back: the same notes on the same beats and the tempo byte and
// title; slots within a beat may be in another order, the author and bank
// name are empty.
void ExpectSameMusic(const SongRecord& original, const SongRecord& back) {
    for (int beat = 0; beat < kBeatsPerSong; ++beat) {
        EXPECT_EQ(BeatOf(back, beat), BeatOf(original, beat)) << "beat " << beat;
    }
    EXPECT_EQ(back.tempo, original.tempo);
    EXPECT_EQ(back.title, original.title);
}

TEST(MidiRoundTrip, EveryTempoByteComesBack) {
    for (int tempo = 0; tempo <= 255; ++tempo) {
        // The note at beat 4 also checks that the start is not moved to the first note. Byte 0
        // must come back too, though its tempo event was clamped on export.
        const SongRecord song = SongWith(static_cast<std::uint8_t>(tempo), {{4, 1, NoteSlot{7, 9}}});
        EXPECT_EQ(ThroughMidi(song).tempo, tempo);
    }
}

TEST(MidiRoundTrip, FullBeatsLowHighAndRepeatedNotesComeBack) {
    // Covers a full beat, the lowest and highest pitches, the same note twice on beat 50, and the
    // last beat, 95.
    SongRecord song = SongWith(123, {{0, 0, NoteSlot{1, 12}},
                                     {0, 1, NoteSlot{13, 12}},
                                     {0, 2, NoteSlot{7, 12}},
                                     {1, 2, NoteSlot{6, 3}},
                                     {50, 0, NoteSlot{4, 11}},
                                     {50, 1, NoteSlot{4, 11}},
                                     {95, 0, NoteSlot{9, 14}},
                                     {95, 2, NoteSlot{2, 0}}});
    song.title = MakeTextField("Round");
    ExpectSameMusic(song, ThroughMidi(song));
}

class DemoSongRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(DemoSongRoundTrip, SameNotesOnTheSameBeats) {
    const auto loaded = ParseSongFile(test::ReadFile(test::DemoSongPath(GetParam(), ".mvs")));
    ASSERT_TRUE(std::holds_alternative<SongRecord>(loaded));
    const SongRecord& song = std::get<SongRecord>(loaded);
    // Every demo song must export without leaving a note out.
    EXPECT_EQ(SongToMidi(song).notesLeftOut, 0);
    ExpectSameMusic(song, ThroughMidi(song));
}

INSTANTIATE_TEST_SUITE_P(Examples, DemoSongRoundTrip, testing::ValuesIn(test::kDemoSongs), [](const auto& param) {
    std::string name = param.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// ---- files written by python3-mido (tests/midi/data/make_mido_fixtures.py) ----

SmfFile MidoFile(const std::string& name) {
    const auto parsed = ParseSmf(test::ReadFile(std::string(MELVO_SOURCE_DIR) + "/tests/midi/data/" + name));
    if (const auto* error = std::get_if<SmfError>(&parsed)) {
        // Records a failure and returns an empty file, so the checks that follow fail instead of
        // crashing.
        ADD_FAILURE() << name << ": byte " << error->offset << ": " << error->message;
        return {};
    }
    return std::get<SmfFile>(parsed);
}

TEST(MidoFiles, Format0ScaleWithRunningStatus) {
    const SmfFile file = MidoFile("mido-scale-format0.mid");
    EXPECT_EQ(file.format, 0);
    ImportSettings quarters;
    quarters.gridNoteValue = 4;
    const ImportResult result = MidiToSong(file, quarters);
    EXPECT_EQ(result.placed, 8);
    EXPECT_EQ(result.transpose, 0);
    for (int beat = 0; beat < 8; ++beat) {
        // The eight notes of the scale become pitches 2 to 9 on beats 0 to 7, each with instrument
        // 3.
        EXPECT_EQ(BeatOf(result.song, beat), (std::vector<NoteSlot>{{static_cast<std::uint8_t>(beat + 2), 3}}));
    }
    // The same byte that 500000 us a quarter gives on a quarter-note grid in TempoTitleAndAuthor.
    EXPECT_EQ(result.song.tempo, 37);
    EXPECT_EQ(FieldText(result.song.title), "Mido Scale");
    // Eighths: the notes land on every other beat.
    const ImportResult eighths = MidiToSong(file, {});
    EXPECT_EQ(BeatOf(eighths.song, 14), (std::vector<NoteSlot>{{9, 3}}));
    EXPECT_EQ(BeatOf(eighths.song, 13), (std::vector<NoteSlot>{}));
}

TEST(MidoFiles, Format1ChordsStringsAndDrums) {
    const SmfFile file = MidoFile("mido-band-format1.mid");
    EXPECT_EQ(file.format, 1);
    ASSERT_EQ(file.tracks.size(), 4u);
    ImportSettings settings;
    settings.gridNoteValue = 4;
    settings.startBar = 1;
    ImportResult result = MidiToSong(file, settings);
    // Beat 0: the C E G C chord, F#4 as F4 on the strings and the bass drum: the three highest pitched kept.
    EXPECT_EQ(BeatOf(result.song, 0), (std::vector<NoteSlot>{{5, 9}, {6, 0}, {9, 0}}));
    EXPECT_EQ(BeatOf(result.song, 1), (std::vector<NoteSlot>{{8, 14}}));  // the hi-hat; the low string off staff
    EXPECT_EQ(BeatOf(result.song, 2), (std::vector<NoteSlot>{{5, 11}, {10, 9}}));  // snare, D5 strings
    EXPECT_EQ(BeatOf(result.song, 3), (std::vector<NoteSlot>{{4, 0}, {6, 0}, {9, 0}}));
    EXPECT_EQ(result.placed, 9);
    EXPECT_EQ(result.Dropped(DropReason::BeyondThree), 4);
    EXPECT_EQ(result.Dropped(DropReason::OffStaff), 1);
    // 600000 us a quarter: 19202 samples; tempo byte 31 gives 18760, 30 gives 19364.
    EXPECT_EQ(result.song.tempo, 30);
    EXPECT_EQ(FieldText(result.song.title), "Mido Band");

    settings.voices = {{VoiceSource::Kind::Track, 3}, {VoiceSource::Kind::Channel, 10}};
    settings.startBar = 2;  // bars of 3/4: the second bar is the second chord
    result = MidiToSong(file, settings);
    EXPECT_EQ(result.Dropped(DropReason::OutsideVoices), 8);
    EXPECT_EQ(result.Dropped(DropReason::BeforeStart), 6);
    // Every note is either outside the named voices or before bar 2, so none are placed.
    EXPECT_EQ(result.placed, 0);
}

}  // namespace
}  // namespace melvo::midi
