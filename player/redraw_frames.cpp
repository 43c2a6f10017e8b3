/*
 * Builds the text frames shown while the song plays: the style's clear sequence, a header naming
 * song and bank, the staff drawn at one beat, the exit prompt and, when silent, one more line.
 * RedrawFrame builds a single frame; RedrawFrames masks the names and staves once and keeps a
 * frame for every beat, reusing one header.
 */
#include "player/redraw_frames.hpp"

#include <algorithm>

#include "formats/text_field.hpp"

namespace melvo {
namespace {

TextField ShownField(const TextField& field, bool toTerminal) {
    // Masking works on the field's text and builds a new field from the result.
    return MakeTextField(ForDisplay(FieldText(field), toTerminal));
}

// Texts and letters come from files that strangers share; on a terminal their
// control bytes must not reach it. Masking the inputs rather than the drawn
// text keeps the line ends of the drawing itself.
HeaderNames ShownNames(const SongRecord& song, const InstrumentBank& bank, bool toTerminal) {
    const HeaderNames names = NamesOf(song, bank);
    return HeaderNames{ShownField(names.title, toTerminal), ShownField(names.author, toTerminal),
                       ShownField(names.packName, toTerminal), ShownField(names.bankAuthor, toTerminal)};
}

StaffText ShownStaves(const StaffText& staves, bool toTerminal) {
    StaffText shown = staves;
    for (Staff& staff : shown.staves) {
        for (StaffRow& row : staff) {
            const std::string text = ForDisplay(std::string_view(row.data(), row.size()), toTerminal);
            // The masked text is written over the row from its start, so the row keeps its fixed
            // size.
            std::copy(text.begin(), text.end(), row.begin());
        }
    }
    return shown;
}

std::string AssembleFrame(const std::string& header, const StaffText& staves, int beat, const FrameStyle& style) {
    std::string frame(style.clearSequence);
    frame += header;
    frame += DrawStaff(staves, beat);
    frame += kExitPromptLine;
    if (style.silent) {
        frame += kSilentPlayLine;
    }
    return frame;
}

}  // namespace

std::string RedrawFrame(const SongRecord& song, const InstrumentBank& bank, const StaffText& staves, int beat,
                        const FrameStyle& style) {
    const std::string header = DrawHeader(ShownNames(song, bank, style.toTerminal));
    return AssembleFrame(header, ShownStaves(staves, style.toTerminal), beat, style);
}

RedrawFrames::RedrawFrames(const SongRecord& song, const InstrumentBank& bank, const StaffText& staves,
                           const FrameStyle& style) {
    const std::string header = DrawHeader(ShownNames(song, bank, style.toTerminal));
    const StaffText shownStaves = ShownStaves(staves, style.toTerminal);
    // One frame per beat index, 0 to kBeatsPerSong - 1, all sharing the header and staves masked
    // once above.
    for (int beat = 0; beat < kBeatsPerSong; ++beat) {
        frames_[static_cast<std::size_t>(beat)] = AssembleFrame(header, shownStaves, beat, style);
    }
}

}  // namespace melvo
