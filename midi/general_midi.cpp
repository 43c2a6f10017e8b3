// The General MIDI tables. Program numbers here count from 0.
#include "midi/general_midi.hpp"

#include <algorithm>

namespace melvo::midi {
namespace {

// By family of eight programs: piano, chromatic percussion, organ, guitar,
// bass, strings, ensemble, brass, reed, pipe, synth lead, synth pad, synth
// effects, ethnic, percussive, sound effects.
constexpr std::array<std::uint8_t, 128> kInstrumentOfProgram = {
    0,  0,  0,  0,  12, 12, 0,  0,  // pianos; 4 and 5 electric
    6,  6,  6,  7,  7,  7,  6,  1,  // celesta, glockenspiel, music box, vibraphone, marimba, xylophone, bells, dulcimer
    2,  2,  2,  2,  2,  2,  2,  2,  // organs, accordion, harmonica
    1,  1,  1,  1,  1,  1,  1,  1,  // guitars
    1,  1,  1,  1,  1,  1,  1,  1,  // basses
    9,  9,  9,  9,  9,  1,  1,  10,  // bowed strings; pizzicato and harp plucked; timpani
    9,  9,  9,  9,  13, 13, 13, 9,   // string ensembles, choir and voices, orchestra hit
    5,  5,  5,  5,  5,  5,  5,  5,   // brass
    4,  4,  4,  4,  4,  4,  4,  4,   // reeds
    3,  3,  3,  3,  3,  3,  3,  3,   // pipes
    8,  8,  8,  8,  8,  8,  8,  8,   // synth leads
    9,  9,  9,  13, 9,  9,  13, 9,   // synth pads; choir and halo sung
    9,  9,  9,  9,  9,  9,  9,  9,   // synth effects
    1,  1,  1,  1,  7,  4,  9,  4,   // sitar, banjo, shamisen, koto, kalimba, bagpipe, fiddle, shanai
    6,  6,  7,  7,  10, 10, 11, 14,  // tinkle bell, agogo, steel drums, woodblock, taiko, tom, synth drum, cymbal
    14, 14, 14, 14, 14, 14, 14, 11,  // sound effects: noises; the gunshot a drum hit
};

constexpr std::uint8_t kTimpani = 10;
constexpr std::uint8_t kSnare = 11;
constexpr std::uint8_t kHiHat = 14;

constexpr std::array<std::uint8_t, 2> kBassDrumKeys = {35, 36};
constexpr std::array<std::uint8_t, 6> kTomKeys = {41, 43, 45, 47, 48, 50};  // low floor tom up to high tom
constexpr std::array<std::uint8_t, 10> kCymbalKeys = {42, 44, 46, 49, 51, 52, 53, 55, 57, 59};
constexpr std::uint8_t kSnarePitch = 5;
constexpr std::uint8_t kHiHatPitch = 8;

}  // namespace

const std::array<InstrumentProgram, kInstrumentCount>& InstrumentPrograms() {
    static constexpr std::array<InstrumentProgram, kInstrumentCount> programs = {{
        {"piano", 0},           // Acoustic Grand Piano
        {"guitar", 24},         // Acoustic Guitar (nylon)
        {"organ", 16},          // Drawbar Organ
        {"flute", 73},          // Flute
        {"clarinet", 71},       // Clarinet
        {"trumpet", 56},        // Trumpet
        {"glockenspiel", 9},    // Glockenspiel
        {"marimba", 12},        // Marimba
        {"pulse lead", 80},     // Lead 1 (square)
        {"strings", 48},        // String Ensemble 1
        {"timpani", 47},        // Timpani
        {"snare drum", 118},    // Synth Drum: a drum that keeps the note's pitch
        {"electric piano", 4},  // Electric Piano 1, both halves of the instrument
        {"choir", 52},          // Choir Aahs
        {"hi-hat", 119},        // Reverse Cymbal: the nearest pitched metal noise
    }};
    return programs;
}

std::uint8_t InstrumentForProgram(std::uint8_t program) { return kInstrumentOfProgram[program & 0x7Fu]; }

StaffNote DrumForKey(std::uint8_t key) {
    if (std::find(kBassDrumKeys.begin(), kBassDrumKeys.end(), key) != kBassDrumKeys.end()) {
        return {1, kTimpani};
    }
    if (const auto* tom = std::find(kTomKeys.begin(), kTomKeys.end(), key); tom != kTomKeys.end()) {
        return {static_cast<std::uint8_t>(2 + (tom - kTomKeys.begin())), kTimpani};
    }
    if (std::find(kCymbalKeys.begin(), kCymbalKeys.end(), key) != kCymbalKeys.end()) {
        return {kHiHatPitch, kHiHat};
    }
    return {kSnarePitch, kSnare};
}

}  // namespace melvo::midi
