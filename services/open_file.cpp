/*
 * Opens any file the suite reads in one call. OpenFile reads the capped bytes, finds the kind with
 * SniffFile, and sends the input through OpenAs to the opener for that kind. Each opener runs the
 * kind's own parser or converter and returns that kind's OpenedFile alternative or a Broken
 * failure naming the path. A song converted from another format carries a one-line summary,
 * flattened from the converter's report. The request's otherwise kind forces a reader onto an
 * unrecognised file, so that reader's error names the fault.
 */
#include "services/open_file.hpp"

#include <algorithm>

#include "formats/byte_source.hpp"
#include "formats/text_field.hpp"
#include "modconv/module_convert.hpp"
#include "modconv/module_loader.hpp"
#include "modconv/song_image.hpp"
#include "services/failure_text.hpp"
#include "services/file_reading.hpp"
#include "services/song_import.hpp"
#include "services/song_text.hpp"

namespace melvo::services {
namespace {

using Opening = std::variant<OpenedFile, OpenFailure>;

// Every refusal by a reader shares the Broken problem, and only the message tells them apart.
OpenFailure Broken(std::string message) { return OpenFailure{OpenProblem::Broken, std::move(message)}; }

// A summary of several lines as one, for a status line.
std::string OneLine(std::string lines) {
    // "5 notes\n2 dropped\n" becomes "5 notes;2 dropped": trailing newlines are removed first, so
    // no separator is left at the end.
    while (!lines.empty() && lines.back() == '\n') {
        lines.pop_back();
    }
    std::replace(lines.begin(), lines.end(), '\n', ';');
    return lines;
}

Opening OpenSong(const community::InputFile& input) {
    const auto stored = ParseStoredSong(input.bytes);
    if (const auto* error = std::get_if<SongLoadError>(&stored)) {
        return Broken(input.name + ": " + std::string(SongLoadMessage(*error)));
    }
    const StoredSong& song = std::get<StoredSong>(stored);
    // A song file keeps its stored version and has an empty summary.
    return OpenedSong{song.song, FileKind::Song, song.version, ""};
}

Opening OpenBank(const community::InputFile& input) {
    BankLoadResult bank = ParseInstrumentBank(MemoryByteSource(input.bytes));
    if (const auto* error = std::get_if<BankLoadError>(&bank)) {
        return Broken(input.name + ": " + std::string(BankLoadMessage(*error)));
    }
    return std::get<InstrumentBank>(std::move(bank));
}

Opening OpenMidi(const community::InputFile& input) {
    // Converted with the default import settings.
    auto imported = ImportMidi(input.bytes, midi::ImportSettings{});
    if (const auto* error = std::get_if<midi::SmfError>(&imported)) {
        return Broken(input.name + ": byte " + std::to_string(error->offset) + ": " + error->message);
    }
    const auto& result = std::get<midi::ImportResult>(imported);
    // A converted song is always reported as version 2.
    return OpenedSong{result.song, FileKind::Midi, 2, "MIDI: " + OneLine(midi::ImportSummary(result))};
}

// The first stretch of 96 beats, as melvo import places it by default.
Opening OpenCommunitySong(const community::InputFile& input, const community::LoadSibling& load) {
    const community::FormatReader* reader = community::DetectFormat(input, load);
    // The input goes in as a one-element span with default placement options, and only the first
    // placed song is kept.
    const auto imported = ImportCommunity(*reader, std::span(&input, 1), community::PlaceOptions{});
    if (const auto* failure = std::get_if<community::ReadFailure>(&imported)) {
        return Broken(input.name + ": " + FailureText(*failure));
    }
    const auto* placement = std::get_if<community::Placement>(&imported);
    // Any result that is not a Placement is reported the same way as a placement with no songs.
    if (placement == nullptr || placement->songs.empty()) {
        return Broken(input.name + ": holds no song");
    }
    return OpenedSong{placement->songs.front().song, FileKind::Community, 2,
                      std::string(reader->name) + ": " + OneLine(community::PlacementSummary(*placement))};
}

Opening OpenSongText(const community::InputFile& input) {
    const auto compiled = CompileSongText(input.name, community::AsText(input.bytes));
    if (const auto* mistakes = std::get_if<std::vector<std::string>>(&compiled)) {
        // The first mistake is shown and the rest are counted: three mistakes give "first (and 2
        // more)".
        const std::size_t more = mistakes->size() - 1;
        return Broken(mistakes->front() + (more > 0 ? " (and " + std::to_string(more) + " more)" : ""));
    }
    // The compiled image goes back through the song file parser, so song text yields the record a
    // stored song would.
    return OpenedSong{std::get<SongRecord>(ParseSongFile(std::get<SongFileImage>(compiled))), FileKind::SongText, 2,
                      "compiled from song text"};
}

Opening OpenModule(const std::string& path) {
    // The module is loaded again from its path by the module loader; the bytes already read are
    // not used.
    const ModuleLoad load = LoadModuleFile(path);
    if (load.status != ModuleLoadStatus::Loaded) {
        // modmelvo's own words: the reader's last line, then its verdict.
        return Broken(ModuleRefusalLine(load, path) + " Couldn't load amigamod " + path + "!");
    }
    SongImage image;
    InitSongImage(image);
    std::string warnings;
    ConvertModule(load.read.module, image, warnings);
    image.song.title = MakeTextField(ModuleNameText(load.read.module), kModuleNameSize);
    // Each newline in the converter's warnings counts as one warning.
    const auto dropped = std::count(warnings.begin(), warnings.end(), '\n');
    return OpenedSong{image.song, FileKind::Module, 2,
                      "module: Detected a " + std::to_string(load.read.channels) + " channel amigamod. " +
                          std::to_string(dropped) + " warnings"};
}

Opening OpenState(const community::InputFile& input) {
    // The state keeps its raw bytes beside the decoded form.
    auto decoded = states::DecodeState(input.bytes);
    if (const auto* error = std::get_if<states::StateError>(&decoded)) {
        return Broken(input.name + ": " + std::string(StateErrorMessage(error->kind)));
    }
    return StateFile{input.bytes, std::move(std::get<states::DecodedState>(decoded))};
}

Opening OpenAs(FileKind kind, const community::InputFile& input, const community::LoadSibling& load) {
    switch (kind) {
        case FileKind::Song:
            return OpenSong(input);
        case FileKind::Bank:
            return OpenBank(input);
        case FileKind::Midi:
            return OpenMidi(input);
        case FileKind::SongText:
            return OpenSongText(input);
        case FileKind::Community:
            return OpenCommunitySong(input, load);
        case FileKind::Module:
            return OpenModule(input.name);
        case FileKind::SaveState:
            // SaveState breaks to the call below, which also takes any value outside the switch.
            break;
    }
    return OpenState(input);
}

}  // namespace

std::variant<OpenedFile, OpenFailure> OpenFile(const std::string& path, const OpenRequest& request) {
    auto bytes = ReadFilePrefix(path, kMaxInputBytes + 1);
    if (!bytes) {
        return OpenFailure{OpenProblem::NotFound, path + ": file not found"};
    }
    if (bytes->size() > kMaxInputBytes) {
        // The text states 64 MiB, the value of kMaxInputBytes (64 << 20), and must change with it.
        return OpenFailure{OpenProblem::TooLarge, path + ": larger than 64 MiB"};
    }
    const community::InputFile input{path, std::move(*bytes), false};
    const community::LoadSibling load = SiblingLoader(path);
    const auto kind = SniffFile(input, load, request.accepted, request.sniffBy);
    // With no kind found, `otherwise` decides; without one, the file is refused as not recognised.
    if (!kind && !request.otherwise) {
        return OpenFailure{OpenProblem::NotRecognised, path + ": not a file of a kind asked for"};
    }
    return OpenAs(kind ? *kind : *request.otherwise, input, load);
}

}  // namespace melvo::services
