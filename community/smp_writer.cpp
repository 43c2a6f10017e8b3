/*
 * Turns a Score into Super Mario Paint song text. The header holds the tempo to six decimals,
 * columnsPerBar over 4, EXT 0 and an empty SOUNDSET. Each column that has at least one writable
 * note becomes a line "bar:beat,NOTE…,VOL: n" ending in CR LF. Notes are skipped and counted in
 * the WrittenSong when their instrument is not one of ours, or when they are off the program's
 * staff or muted.
 */
#include "community/smp_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "community/staff_names.hpp"

namespace melvo::community {
namespace {

constexpr std::array<std::string_view, kInstrumentCount> kSmpInstruments = {
    "MARIO", "MUSHROOM", "YOSHI", "STAR",  "FLOWER", "GAMEBOY", "DOG",  "CAT",
    "PIG",   "SWAN",     "FACE",  "PLANE", "BOAT",   "CAR",     "HEART"};

// The program's 29 staff positions run C2 (0) .. C6 (28); our B3 is its B2.
constexpr int kPositionOfOurLowest = 6;
constexpr int kHighestPosition = 28;
constexpr std::string_view kLetters = "CDEFGAB";
constexpr int kLowestOctave = 2;
constexpr int kDefaultVolume = 96;
constexpr int kLoudestVolume = 127;

// For example, position 14 becomes "C4" and position 6 becomes "B2".
std::string PositionName(int position) {
    return std::string(1, kLetters[static_cast<std::size_t>(position % 7)]) +
           std::to_string(kLowestOctave + position / 7);
}

std::string FixedSix(double value) {
    std::array<char, 64> text{};
    // std::to_chars ignores the locale, so the decimal point is always '.'.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 6);
    return std::string(text.data(), result.ptr);
}

}  // namespace

WrittenSong WriteSmpSong(const Score& score) {
    WrittenSong written;
    written.text = "TEMPO: " + FixedSix(score.columnsPerMinute) +
                   ", EXT: 0, TIME: " + std::to_string(score.columnsPerBar) + "/4, SOUNDSET: \r\n";
    // Guards the bar arithmetic below against a zero or negative bar length, although the header
    // still prints columnsPerBar as it is.
    const int perBar = score.columnsPerBar > 0 ? score.columnsPerBar : 4;
    for (std::size_t index = 0; index < score.columns.size(); ++index) {
        const ScoreColumn& column = score.columns[index];
        std::string line;
        int volume = kDefaultVolume;
        for (const ScoreNote& note : column.notes) {
            const int position = note.staffStep + kPositionOfOurLowest;
            // The instrument is checked first, so a note that is both foreign and off the staff
            // counts only as otherInstrument.
            if (!IsInstrument(note.instrument)) {
                ++written.otherInstrument;
                continue;
            }
            if (position < 0 || position > kHighestPosition || note.mute) {
                ++written.offStaff;
                continue;
            }
            line += "," + std::string(kSmpInstruments[static_cast<std::size_t>(note.instrument)]) + " " +
                    PositionName(position);
            line += note.accidental == Accidental::Sharp ? "#" : note.accidental == Accidental::Flat ? "b" : "";
            if (note.volume) {
                // Maps a percentage back to 0..127; for example, 76 gives (76×127+50)/100 = 97.
                // The column's one VOL: comes from the last note that has a volume, or 96 when
                // none does.
                volume = (*note.volume * kLoudestVolume + 50) / 100;
            }
            ++written.notes;
        }
        if (line.empty()) {
            continue;
        }
        const int number = static_cast<int>(index);
        // The inverse of the reader's bar arithmetic; for example, index 9 with 4 per bar gives
        // "3:1".
        written.text += std::to_string(number / perBar + 1) + ":" + std::to_string(number % perBar) + line +
                        ",VOL: " + std::to_string(volume) + "\r\n";
    }
    return written;
}

}  // namespace melvo::community
