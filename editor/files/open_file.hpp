// Opening any file the suite reads as a song for the editor: a song file
// (version 1 or 2), a Standard MIDI File, a song of another composing program,
// a song in the song notation, or an Amiga module, each through the suite's
// services with the default options of melvo import, melvo compile and
// modmelvo. New formats are added to the services' format table.
#pragma once

#include <string>
#include <variant>

#include "formats/song_record.hpp"

namespace melvo::editor {

enum class SourceKind {
    SongFile,      // saving writes back to it
    NewSong,       // the path names no file yet: the first save writes it
    Midi,          // the others are saved as a new song file, never over their source
    OtherProgram,  // a song of another composing program (melvo import's formats)
    SongText,
    Module,
};

struct OpenedFile {
    SongRecord song;
    SourceKind kind = SourceKind::SongFile;
    std::string summary;  // one line for the status line
};

struct OpenFailure {
    std::string message;  // "PATH: reason", the reason as the command-line programs give it
};

// A new song: every slot empty, tempo 150, empty texts.
SongRecord NewSong();

std::variant<OpenedFile, OpenFailure> OpenAnyFile(const std::string& path);

}  // namespace melvo::editor
