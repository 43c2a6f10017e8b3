// The pitch bytes: the semitones each one plays, the step at which a voice
// reads its sample for them, and the note names of the 13 staff pitches.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/suite_numbers.hpp"

namespace melvo {

// Semitones for each pitch byte 0..15; pitch 1 is the sample's own speed.
inline constexpr std::array<std::int32_t, 16> kPitchTable = {0, 1, 2, 4, 6, 7, 9, 11, 13, 14, 16, 18, 19, 21, 23, 25};

// The read-position step for `semitones`, as the ratio of two pitches 27.5 Hz
// apart by semitone count. Kept in this exact form: the shorter 2^((e-1)/12)
// rounds differently in the last bit for some entries.
double PitchStep(std::int32_t semitones);

inline constexpr int kStaffPitchCount = kHighestStaffPitch - kLowestStaffPitch + 1;  // 13

constexpr bool IsStaffPitch(int pitch) { return pitch >= kLowestStaffPitch && pitch <= kHighestStaffPitch; }

// "B3" .. "G5" for staff pitches 1..13 (the naturals the pitch table gives
// from B3 up); empty for any other byte.
std::string_view StaffNoteName(int pitch);

// The staff pitch a note name "B3" .. "G5" stands for, if any.
std::optional<std::uint8_t> StaffPitch(std::string_view name);

}  // namespace melvo
