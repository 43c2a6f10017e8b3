// Staff pitches as MIDI keys: pitch 1 is B3 (key 59), and each pitch is as
// many semitones above it as the sequencer's pitch table says, so the 13
// staff pitches are the naturals from B3 to G5 (key 79).
#pragma once

#include <cstdint>
#include <optional>

#include "formats/suite_numbers.hpp"
#include "music/pitch.hpp"

namespace melvo::midi {

inline constexpr int kKeyOfPitchOne = 59;  // B3

// The key of staff pitch 1..13.
constexpr std::uint8_t KeyOfPitch(std::uint8_t pitch) {
    return static_cast<std::uint8_t>(kKeyOfPitchOne + kPitchTable[pitch] - kPitchTable[kLowestStaffPitch]);
}

// The staff pitch whose key is exactly `key`, if any.
constexpr std::optional<std::uint8_t> PitchOfKey(int key) {
    for (std::uint8_t pitch = kLowestStaffPitch; pitch <= kHighestStaffPitch; ++pitch) {
        if (KeyOfPitch(pitch) == key) {
            return pitch;
        }
    }
    return std::nullopt;
}

// A black key: a sharp or a flat, never on the staff.
constexpr bool IsBlackKey(int key) {
    const int step = ((key % 12) + 12) % 12;
    return step == 1 || step == 3 || step == 6 || step == 8 || step == 10;
}

}  // namespace melvo::midi
