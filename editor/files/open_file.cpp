/*
 * Opens a path through the suite's file services, limited to the song kinds the editor
 * understands. Content is sniffed first, then the extension, and an unclaimed file falls back to
 * the song reader. A success becomes an OpenedFile, with a SourceKind that decides how saving
 * treats it and a status-line summary. A failure goes through Refusal, which may turn a missing
 * song path into a fresh song.
 */
#include "editor/files/open_file.hpp"

#include <array>

#include "platform/user_directories.hpp"
#include "services/open_file.hpp"

namespace melvo::editor {
namespace {

using services::FileKind;

// Every kind of song the editor opens; a file that none of them claims is
// read as a song file, whose reader names what is wrong.
constexpr std::array kEditorKinds = {FileKind::Song, FileKind::Midi, FileKind::SongText, FileKind::Community,
                                     FileKind::Module};

// Song files, and the kinds the editor never asks for, map to SongFile.
SourceKind SourceOf(FileKind kind) {
    switch (kind) {
        case FileKind::Midi:
            return SourceKind::Midi;
        case FileKind::SongText:
            return SourceKind::SongText;
        case FileKind::Community:
            return SourceKind::OtherProgram;
        case FileKind::Module:
            return SourceKind::Module;
        case FileKind::Song:
        case FileKind::Bank:
        case FileKind::SaveState:
            break;
    }
    return SourceKind::SongFile;
}

std::variant<OpenedFile, OpenFailure> Refusal(const std::string& path, const services::OpenFailure& failure) {
    const std::string extension = community::LowerExtension(path);
    switch (failure.problem) {
        case services::OpenProblem::NotFound:
            // Only a missing path ending in .mvs, or with no extension, becomes a new song, and
            // only when nothing exists there on disk. For example, a missing "tune.mvs" opens
            // empty, while a missing "tune.mid" is an error.
            if ((extension == "mvs" || extension.empty()) && !platform::PathExists(path)) {
                return OpenedFile{NewSong(), SourceKind::NewSong, "new song"};
            }
            break;
        case services::OpenProblem::TooLarge:
            // Replaces the service's message with the size limit in words.
            return OpenFailure{path + ": larger than 64 MiB, too large to open"};
        case services::OpenProblem::NotRecognised:
        case services::OpenProblem::Broken:
            break;
    }
    // The other problems pass on the service's own "PATH: reason" text.
    return OpenFailure{failure.message};
}

}  // namespace

SongRecord NewSong() { return EmptySong(kDefaultTempo); }

std::variant<OpenedFile, OpenFailure> OpenAnyFile(const std::string& path) {
    const auto opened =
        services::OpenFile(path, {kEditorKinds, services::SniffBy::ContentThenExtension, FileKind::Song});
    if (const auto* failure = std::get_if<services::OpenFailure>(&opened)) {
        return Refusal(path, *failure);
    }
    const auto& song = std::get<services::OpenedSong>(std::get<services::OpenedFile>(opened));
    std::string summary = song.summary;
    if (song.from == FileKind::Song) {
        // For example, version 1 gives "song file version 1, saved as version 2", and version 2
        // gives "song file version 2". Other kinds keep the service's summary.
        summary =
            "song file version " + std::to_string(song.version) + (song.version == 1 ? ", saved as version 2" : "");
    }
    return OpenedFile{song.song, SourceOf(song.from), summary};
}

}  // namespace melvo::editor
