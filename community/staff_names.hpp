// Our 15 instruments and 13 staff pitches as the community formats name and
// number them; a score's staffStep 0..12 is our pitch 1..13.
#pragma once

#include <array>
#include <string_view>

#include "music/instruments.hpp"
#include "music/pitch.hpp"

namespace melvo::community {

inline constexpr int kOurStaffSteps = kStaffPitchCount;  // staffStep 0..12

inline constexpr std::array<std::string_view, kInstrumentCount> kOurInstrumentNames = {
    "Mario", "Mushroom", "Yoshi", "Star",  "Flower", "Game Boy", "Dog",  "Cat",
    "Pig",   "Swan",     "Face",  "Plane", "Boat",   "Car",      "Heart"};

inline std::string_view OurInstrumentName(int instrument) {
    return kOurInstrumentNames[static_cast<std::size_t>(instrument)];
}

inline bool IsOnOurStaff(int staffStep) { return staffStep >= 0 && staffStep < kOurStaffSteps; }

}  // namespace melvo::community
