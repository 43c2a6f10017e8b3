/*
 * Computes the sample-read step for a semitone count and converts between staff pitches and their
 * note names.
 */
#include "music/pitch.hpp"

#include <cmath>

namespace melvo {
namespace {

// From the lowest staff pitch up.
constexpr std::array<std::string_view, kStaffPitchCount> kStaffNoteNames = {"B3", "C4", "D4", "E4", "F4", "G4", "A4",
                                                                            "B4", "C5", "D5", "E5", "F5", "G5"};

}  // namespace

double PitchStep(std::int32_t semitones) {
    const double pitched = 27.5 * std::pow(2.0, semitones / 12.0);
    // Dividing by the one-semitone value makes 1 semitone a step of 1.0, while 13 semitones give
    // 2.0, an octave up.
    const double base = 27.5 * std::pow(2.0, 1 / 12.0);
    return pitched / base;
}

std::string_view StaffNoteName(int pitch) {
    return IsStaffPitch(pitch) ? kStaffNoteNames[static_cast<std::size_t>(pitch - kLowestStaffPitch)]
                               : std::string_view{};
}

std::optional<std::uint8_t> StaffPitch(std::string_view name) {
    for (std::size_t i = 0; i < kStaffNoteNames.size(); ++i) {
        if (name == kStaffNoteNames[i]) {
            // Index i is staff pitch kLowestStaffPitch + i, which undoes StaffNoteName; the match
            // is exact, so "b3" is not found.
            return static_cast<std::uint8_t>(kLowestStaffPitch + i);
        }
    }
    return std::nullopt;
}

}  // namespace melvo
