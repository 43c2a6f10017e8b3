// Opening any file the suite reads: told by the format table, then read by
// its own core with the default options of melvo import, melvo compile and
// modmelvo.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "formats/song_record.hpp"
#include "player/bank_file.hpp"
#include "services/file_formats.hpp"
#include "services/state_file.hpp"

namespace melvo::services {

// A song, whatever file it was made from.
struct OpenedSong {
    SongRecord song;
    FileKind from = FileKind::Song;
    int version = 2;      // as stored, for a song file
    std::string summary;  // for a song made from another file, one line on how
};

// What a file holds. Grows with the documents the suite knows.
using OpenedFile = std::variant<OpenedSong, InstrumentBank, StateFile>;

enum class OpenProblem {
    NotFound,       // no regular file at the path
    TooLarge,       // more than kMaxInputBytes
    NotRecognised,  // none of the kinds asked for
    Broken,         // of a known kind, but its reader refuses it
};

struct OpenFailure {
    OpenProblem problem = OpenProblem::NotFound;
    std::string message;  // for Broken: "PATH: reason", as the programs give it
};

struct OpenRequest {
    std::span<const FileKind> accepted;  // the kinds the program opens
    SniffBy sniffBy = SniffBy::ContentThenExtension;
    std::optional<FileKind> otherwise;  // the kind a file nothing tells is read as, whose reader names the fault
};

std::variant<OpenedFile, OpenFailure> OpenFile(const std::string& path, const OpenRequest& request);

}  // namespace melvo::services
