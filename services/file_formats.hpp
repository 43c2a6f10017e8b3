// The one table of the file formats the suite reads: each told by its
// content first and by its name's extension second. A program names the
// kinds it takes; a new format is one row here and one case in open_file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "community/format_reader.hpp"

namespace melvo::services {

enum class FileKind {
    Song,       // our song file, version 1 or 2
    Bank,       // our instrument bank
    Midi,       // a Standard MIDI File
    SongText,   // a song in the song notation
    Community,  // a song of another Mario Paint composer (community/format_table.cpp)
    Module,     // an Amiga module
    SaveState,  // a Mario Paint save state of an emulator
};

struct FileFormat {
    FileKind kind;
    std::string_view name;  // for messages
    // Nothing to tell it by: the kind has no content test.
    bool (*byContent)(const community::InputFile& input, const community::LoadSibling& load);
    // The extension in lower case, without the dot.
    bool (*byExtension)(std::string_view extension);
};

// Every format, in the order both tests are tried: a strict content test
// above a loose one, and song text's ".txt" above the community formats'.
std::span<const FileFormat> FileFormats();

enum class SniffBy { Content, ContentThenExtension };

// The first of the `accepted` kinds whose content test takes the input;
// then, unless `by` is Content (or the input is an argument's text), the
// first whose extension the input's name carries; else none.
std::optional<FileKind> SniffFile(const community::InputFile& input, const community::LoadSibling& load,
                                  std::span<const FileKind> accepted, SniffBy by = SniffBy::ContentThenExtension);

}  // namespace melvo::services
