#include "editor/files/open_file.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "cli/community_import.hpp"
#include "cli/compile_command.hpp"
#include "cli/file_input.hpp"
#include "community/format_reader.hpp"
#include "community/place_score.hpp"
#include "midi/midi_to_song.hpp"
#include "midi/smf_file.hpp"
#include "modconv/module_convert.hpp"
#include "modconv/module_loader.hpp"
#include "modconv/song_image.hpp"
#include "platform/user_directories.hpp"
#include "player/song_file.hpp"

namespace melvo::editor {
namespace {

// Far larger than any file the editor can open; more is refused unread.
constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;
constexpr std::size_t kModuleMagicOffset = 1080;

std::string LowerExtension(const std::string& path) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return "";
    }
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::string_view text) {
    return bytes.size() >= offset + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The first line of a text, without its line end.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::variant<OpenedFile, OpenFailure> OpenSongFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const SongLoadResult result = ParseSongFile(bytes);
    if (const auto* error = std::get_if<SongLoadError>(&result)) {
        return OpenFailure{path + ": " + std::string(SongLoadMessage(*error))};
    }
    const int version = bytes.size() >= 6 && bytes[4] == 1 && bytes[5] == 0 ? 1 : 2;
    return OpenedFile{std::get<SongRecord>(result), SourceKind::SongFile,
                      "song file version " + std::to_string(version) + (version == 1 ? ", saved as version 2" : "")};
}

std::variant<OpenedFile, OpenFailure> OpenMidi(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const midi::SmfParseResult file = midi::ParseSmf(bytes);
    if (const auto* error = std::get_if<midi::SmfError>(&file)) {
        return OpenFailure{path + ": byte " + std::to_string(error->offset) + ": " + error->message};
    }
    const midi::ImportResult result = midi::MidiToSong(std::get<midi::SmfFile>(file), midi::ImportSettings{});
    std::string summary = midi::ImportSummary(result);
    std::replace(summary.begin(), summary.end(), '\n', ';');
    return OpenedFile{result.song, SourceKind::Midi, "MIDI: " + summary.substr(0, summary.size() - 1)};
}

// The reader whose content test knows the file; never by extension alone,
// so that a .txt in the song notation stays song text.
const community::FormatReader* RecognisedCommunityFormat(const community::InputFile& input,
                                                         const community::LoadSibling& load) {
    for (const community::FormatReader& reader : community::FormatReaders()) {
        if (reader.recognises(input, load)) {
            return &reader;
        }
    }
    return nullptr;
}

// The first stretch of 96 beats, as melvo import places it by default.
std::variant<OpenedFile, OpenFailure> OpenCommunitySong(const community::FormatReader& reader,
                                                        const community::InputFile& input,
                                                        const community::LoadSibling& load) {
    const community::ReadResult read = reader.read(std::span(&input, 1), load);
    if (const auto* error = std::get_if<community::ReadError>(&read)) {
        return OpenFailure{input.name + ": " + (error->where.empty() ? "" : error->where + ": ") + error->reason};
    }
    const community::Placement placement =
        community::PlaceScores(std::get<std::vector<community::Score>>(read), community::PlaceOptions{});
    if (placement.songs.empty()) {
        return OpenFailure{input.name + ": holds no song"};
    }
    std::string summary = community::PlacementSummary(placement);
    std::replace(summary.begin(), summary.end(), '\n', ';');
    return OpenedFile{placement.songs.front().song, SourceKind::OtherProgram,
                      std::string(reader.name) + ": " + summary.substr(0, summary.size() - 1)};
}

std::variant<OpenedFile, OpenFailure> OpenSongText(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const auto compiled =
        cli::CompileSongText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (const auto* mistakes = std::get_if<std::vector<std::string>>(&compiled)) {
        const std::size_t more = mistakes->size() - 1;
        return OpenFailure{mistakes->front() + (more > 0 ? " (and " + std::to_string(more) + " more)" : "")};
    }
    const SongFileImage& image = std::get<SongFileImage>(compiled);
    return OpenedFile{std::get<SongRecord>(ParseSongFile(image)), SourceKind::SongText, "compiled from song text"};
}

std::variant<OpenedFile, OpenFailure> OpenModule(const std::string& path) {
    ModuleRecord module;
    std::string lines;
    if (LoadModule(module, path, lines) != kModuleLoaded) {
        // modmelvo's own lines: the reader's last word, then its verdict.
        std::string reason = lines;
        while (!reason.empty() && reason.back() == '\n') {
            reason.pop_back();
        }
        reason = reason.substr(reason.find_last_of('\n') == std::string::npos ? 0 : reason.find_last_of('\n') + 1);
        return OpenFailure{reason + " Couldn't load amigamod " + path + "!"};
    }
    SongImage image;
    InitSongImage(image);
    std::string warnings;
    ConvertModule(module, image, warnings);
    image.song.title = MakeTextField(ModuleNameText(module), kModuleNameSize);
    const auto dropped = std::count(warnings.begin(), warnings.end(), '\n');
    return OpenedFile{
        image.song, SourceKind::Module,
        "module: " + FirstLine(lines.substr(lines.find("Detected") == std::string::npos ? 0 : lines.find("Detected"))) +
            " " + std::to_string(dropped) + " warnings"};
}

}  // namespace

SongRecord NewSong() { return EmptySong(kDefaultTempo); }

std::variant<OpenedFile, OpenFailure> OpenAnyFile(const std::string& path) {
    const std::string extension = LowerExtension(path);
    const std::optional<std::vector<std::uint8_t>> bytes = cli::ReadFilePrefix(path, kMaxInputBytes + 1);
    if (!bytes) {
        if ((extension == ".mvs" || extension.empty()) && !platform::PathExists(path)) {
            return OpenedFile{NewSong(), SourceKind::NewSong, "new song"};
        }
        return OpenFailure{path + ": file not found"};
    }
    if (bytes->size() > kMaxInputBytes) {
        return OpenFailure{path + ": larger than 64 MiB, too large to open"};
    }
    if (StartsWith(*bytes, 0, "melv")) {
        return OpenSongFile(path, *bytes);
    }
    if (StartsWith(*bytes, 0, "MThd") || extension == ".mid" || extension == ".midi") {
        return OpenMidi(path, *bytes);
    }
    const community::InputFile input{path, *bytes, false};
    const community::LoadSibling load = cli::SiblingLoader(path);
    if (const community::FormatReader* reader = RecognisedCommunityFormat(input, load)) {
        return OpenCommunitySong(*reader, input, load);
    }
    if (extension == ".mod" || StartsWith(*bytes, kModuleMagicOffset, "M.K.") ||
        StartsWith(*bytes, kModuleMagicOffset, "8CHN")) {
        return OpenModule(path);
    }
    if (extension == ".txt") {
        return OpenSongText(path, *bytes);
    }
    return OpenSongFile(path, *bytes);  // its reader names what is wrong
}

}  // namespace melvo::editor
