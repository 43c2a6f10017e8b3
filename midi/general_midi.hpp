// How the 15 instruments meet General MIDI: the program each one is written
// with, the instrument each of the 128 programs is read as, and the
// instrument and staff pitch each percussion key is read as.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "music/instruments.hpp"

namespace melvo::midi {

inline constexpr std::uint8_t kPercussionChannel = 9;  // "channel 10" counting from 1

struct InstrumentProgram {
    std::string_view name;  // the track name written for the instrument
    std::uint8_t program;   // General MIDI program, 0..127 (the number users see minus 1)
};

// Indexed by instrument byte 0..14.
const std::array<InstrumentProgram, kInstrumentCount>& InstrumentPrograms();

// The instrument byte (0..14) a program (0..127) is read as. Each of the 15
// programs above gives its own instrument back; the others go to the nearest
// sound by General MIDI family.
std::uint8_t InstrumentForProgram(std::uint8_t program);

struct StaffNote {
    std::uint8_t pitch = 1;       // 1..13
    std::uint8_t instrument = 0;  // 0..14
};

// A key on the percussion channel as one of the drum-like instruments:
// bass drums and toms on the timpani, low to high; hi-hats and cymbals on
// the hi-hat; every other key on the snare drum.
StaffNote DrumForKey(std::uint8_t key);

}  // namespace melvo::midi
