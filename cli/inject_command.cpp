// melvo inject: a song file's notes and tempo into an emulator's save state.
#include <span>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/output.hpp"
#include "formats/song_record.hpp"
#include "platform/files.hpp"
#include "services/file_reading.hpp"
#include "services/state_file.hpp"
#include "tool/patch_in_place.hpp"

namespace melvo::cli {
namespace {

constexpr std::string_view kName = "inject";

constexpr std::string_view kHelp =
    "usage: melvo inject SONG.mvs STATE [--out NEW]\n"
    "\n"
    "Writes the song's notes and tempo into a Mario Paint save state, with\n"
    "the speed the game derives from that tempo, so that it plays when the\n"
    "state is loaded. Nothing else of the state changes, and it is written\n"
    "back in the form it came in (gzip, rzip, RLE...). With --out the result\n"
    "goes to NEW and STATE is left as it is. The state may come from ZSNES,\n"
    "Snes9x, RetroArch (Snes9x, bsnes and Mesen-S cores), Mesen 2, Mesen-S\n"
    "or bsnes; a ZSNES state is patched in place, all or nothing.\n";

constexpr std::array<OptionSpec, 1> kOptions = {{{"out"}}};

// A ZSNES state is the flat state itself: only its 581 bytes are written.
bool PatchZsnesInPlace(const std::string& path, const states::DecodedState& state,
                       const std::array<std::uint8_t, kNoteBlockSize>& notes, std::uint8_t tempo) {
    std::string whyNot;
    std::optional<platform::RegularFile> file =
        platform::RegularFile::Open(path, platform::FileMode::ReadWrite, whyNot);
    if (!file) {
        return false;
    }
    // Each music write's offset is relative to the music data, so the state's MusicDataOffset is
    // added to turn it into a file offset.
    const auto music = states::MusicWrites(notes, tempo);
    std::vector<FileWrite> writes;
    writes.reserve(music.size());
    for (const states::MusicWrite& write : music) {
        writes.push_back(FileWrite{states::MusicDataOffset(state) + write.offset, write.bytes});
    }
    // PatchAllOrNothing receives every write at once. A false result makes Run report that the
    // file was left as it was.
    return PatchAllOrNothing(*file, std::span<const FileWrite>(writes));
}

int Run(const CommandLine& commandLine) {
    const ParsedArguments& parsed = commandLine.arguments;
    // Exactly SONG and STATE; --out is optional and defaults to STATE itself.
    if (parsed.positionals.size() != 2) {
        return ReportUsage(kName, "expected a song file and a save state");
    }
    const std::string& songPath = parsed.positionals[0];
    const std::string& statePath = parsed.positionals[1];
    const std::string outPath = parsed.Option("out").value_or(statePath);
    // Checked before anything is read, so the song file is never overwritten by the state.
    if (platform::IsSameFile(songPath, outPath)) {
        return Fail(kName, outPath + ": the save state would replace the song it is made from");
    }
    const auto stored = services::ReadSongFile(songPath);
    if (const auto* error = std::get_if<SongLoadError>(&stored)) {
        return Fail(kName, songPath + ": " + std::string(SongLoadMessage(*error)));
    }
    auto read = services::ReadStateFile(statePath);
    if (const auto* error = std::get_if<services::StateReadError>(&read)) {
        return Fail(kName, statePath + ": " + services::StateReadMessage(*error));
    }
    // Only the song's notes and tempo are used; the notes are first packed into the fixed-size
    // note block.
    const SongRecord& song = std::get<services::StoredSong>(stored).song;
    std::array<std::uint8_t, kNoteBlockSize> notes{};
    EncodeNoteBlock(song.notes, notes);
    states::DecodedState& state = std::get<services::StateFile>(read).state;

    // The state is patched in place only when it allows it and no --out was given. Otherwise the
    // whole state is re-encoded and written atomically to outPath.
    const bool inPlace = state.patchInPlace && !parsed.Option("out");
    const bool written = inPlace
                             ? PatchZsnesInPlace(statePath, state, notes, song.tempo)
                             : platform::WriteFileAtomically(outPath, states::InjectState(state, notes, song.tempo));
    if (!written) {
        return Fail(kName, outPath + ": cannot be written; it is left as it was");
    }
    return kExitSuccess;
}

}  // namespace

const Command& InjectCommand() {
    static const Command command{kName, "write a song file into an emulator's save state", kHelp, Run, kOptions};
    return command;
}

}  // namespace melvo::cli
