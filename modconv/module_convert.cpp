/*
 * Turns a read module into the composer's song notes. ConvertCell maps one pattern cell to a note
 * slot and flags a sample or note it could not map. ConvertModule walks the played order positions
 * row by row, writing one beat per row and one voice per channel, and appends a warning line for
 * each flagged cell. Rows after the song's last beat are not converted.
 */
#include "modconv/module_convert.hpp"

#include <algorithm>

#include "music/instruments.hpp"

namespace melvo {
namespace {

constexpr std::int32_t kLowestStaffNote = -1;                                                       // B-1
// The last note whose index, note + 1, still falls inside kStaffPitchTable; the lowest note, -1,
// reads index 0.
constexpr std::int32_t kHighestStaffNote = static_cast<std::int32_t>(kStaffPitchTable.size()) - 2;  // G-3

// Sample numbers with rules of their own.
constexpr std::int32_t kSampleOfLowHalf = 13;   // the low half of instrument 12
constexpr std::int32_t kSampleOfHighHalf = 16;  // the high half of instrument 12
// Samples 1..15 play instruments 0..14.
constexpr std::int32_t kLastPlainSample = kInstrumentCount;

// Appends one line such as "Warning: invalid note ignored at pattern 5, row 0, channel 2!"
// followed by a newline; row and channel count from 0.
void AppendWarning(std::string& warnings, const char* what, std::int32_t pattern, std::int32_t row,
                   std::int32_t channel) {
    warnings += "Warning: ";
    warnings += what;
    warnings += " at pattern " + std::to_string(pattern) + ", row " + std::to_string(row) + ", channel " +
                std::to_string(channel) + "!\n";
}

}  // namespace

CellConversion ConvertCell(const NoteCell& cell) {
    CellConversion result;
    // An empty cell gives the default result: no warnings and the default slot.
    if (cell.note == kNoNote) {
        return result;
    }
    const bool inRange = cell.note >= kLowestStaffNote && cell.note <= kHighestStaffNote;
    // The table starts at B-1, note -1.
    std::uint8_t pitch = inRange ? kStaffPitchTable[static_cast<std::size_t>(cell.note - kLowestStaffNote)] : kNoPitch;
    std::int32_t instrument = cell.sampleNumber - 1;

    // Sample 13 keeps instrument 12 but is held below kSplitPitch. Sample 16 moves to
    // kSplitInstrument at kSplitPitch or above, but only for an in-range note. An out-of-range
    // note with sample 16 falls to the next test, so it is flagged as an invalid instrument and
    // then as an invalid note.
    if (cell.sampleNumber == kSampleOfLowHalf) {
        pitch = std::min<std::uint8_t>(pitch, kSplitPitch - 1);
    } else if (cell.sampleNumber == kSampleOfHighHalf && inRange) {
        instrument = kSplitInstrument;
        pitch = std::max(pitch, kSplitPitch);
    } else if (cell.sampleNumber < 1 || cell.sampleNumber > kLastPlainSample) {
        result.instrumentWarning = true;
        instrument = 0;
    }

    // An unmapped pitch leaves the default slot, so this channel's beat stays empty.
    if (pitch == kNoPitch) {
        result.noteWarning = true;
        return result;
    }
    result.slot = NoteSlot{pitch, static_cast<std::uint8_t>(instrument)};
    return result;
}

void ConvertModule(const ModuleRecord& module, SongImage& image, std::string& warnings) {
    // Every beat is cleared first, so channels beyond the pattern's and beats past the module's
    // end stay empty.
    for (BeatNotes& beat : image.song.notes) {
        beat.fill(NoteSlot{});
    }
    // The positions played are the song length, with a negative length counted as 0, capped by
    // both the pattern list and the order list. Patterns are taken by position; the order entry
    // only names the pattern in warnings.
    const auto positions = std::min<std::size_t>(static_cast<std::size_t>(std::max(module.songLength, 0)),
                                                 std::min(module.patterns.size(), module.order.size()));
    std::size_t beat = 0;
    for (std::size_t position = 0; position < positions; ++position) {
        const PatternCopy& pattern = module.patterns[position];
        // Channels past kSlotsPerBeat are dropped without a warning.
        const std::int32_t channels = std::min<std::int32_t>(pattern.channels, kSlotsPerBeat);
        // For example, with 64-row patterns and 96 beats, position 0 fills beats 0..63 and
        // position 1 stops after its row 31.
        for (std::int32_t row = 0; row < pattern.rows; ++row) {
            // Later rows are never looked at, so they never warn.
            if (beat == image.song.notes.size()) {
                return;
            }
            for (std::int32_t channel = 0; channel < channels; ++channel) {
                const CellConversion converted = ConvertCell(pattern.At(row, channel));
                if (converted.instrumentWarning) {
                    AppendWarning(warnings, "invalid instrument value", module.order[position], row, channel);
                }
                if (converted.noteWarning) {
                    AppendWarning(warnings, "invalid note ignored", module.order[position], row, channel);
                }
                image.song.notes[beat][static_cast<std::size_t>(channel)] = converted.slot;
            }
            ++beat;
        }
    }
}

}  // namespace melvo
