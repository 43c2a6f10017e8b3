// The song notation: a song file written as text, one header line per field
// and the beats of each voice as words. `melvo text` writes it, `melvo
// compile` and the demo songs' build read it. Any version-2 song file comes
// back byte for byte from the text written for it.
//
//   # a comment runs to the end of its line
//   title  Ode to Joy          text fields: the rest of the line, or quoted:
//   author "Melvo\x01"           "..." with \\, \" and \xHH for any byte
//   bank   default.mvi         optional; default.mvi when left out
//   tempo  74                  0..255; larger is faster
//   voice 1                    1..3: the note slot the following beats fill
//   @flute E5 . E5 F5 | G5 [14,3] ...
//
// After "voice N", each word is one beat of that voice: a staff note from
// B3 to G5 (pitch bytes 1 to 13) on the voice's current instrument, "." for
// an empty slot, or "[P,I]" for any pitch and instrument bytes (0..255).
// "@name" or "@number" sets the voice's instrument (piano, 0, until then);
// "|" is a bar line for the reader and takes no beat. A voice that is named
// must hold exactly 96 beats; a voice that is never named stays empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/song_record.hpp"
#include "music/instruments.hpp"
#include "music/pitch.hpp"

namespace melvo::notation {

struct NotationError {
    int line = 0;    // 1-based
    int column = 0;  // 1-based, in bytes
    std::string message;

    friend bool operator==(const NotationError&, const NotationError&) = default;
};

// The song, or every mistake found, in the order of the text.
using CompileResult = std::variant<SongRecord, std::vector<NotationError>>;

CompileResult CompileSong(std::string_view text);

// The notation of `song`: CompileSong gives back exactly the same record.
std::string SongText(const SongRecord& song);

// The instrument number for a name of the default bank ("piano", "snare", ...)
// or a number 0..14. The notation writes InstrumentName and the staff's
// StaffNoteName ("B3".."G5"), and reads them back with StaffPitch.
std::optional<std::uint8_t> InstrumentNumber(std::string_view word);

// `bytes` as a quoted text of the notation: printable ASCII as it is, '"'
// and '\' after a backslash, every other byte as \xHH. Safe to print
// anywhere, and read back exactly by the notation's text fields.
std::string QuotedText(std::string_view bytes);

}  // namespace melvo::notation
