/*
 * Moves a song's notes and tempo between a save state and a song file. RipSong asks for paths and
 * text, or takes them from the command line, and reads the state's head. RipSongImage then checks
 * its magic and encodes a version-2 song, which is written to the named path. InjectSong opens a
 * song file and an existing state for writing, and PlanInjection checks both headers and collects
 * the notes, the tempo and the derived increment. The state is then patched in place through
 * PatchAllOrNothing. Each failure prints a message and returns the AfterOperation that says where
 * the tool goes next.
 */
#include "tool/save_state_transfer.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "formats/byte_io.hpp"
#include "formats/file_header.hpp"
#include "formats/song_record.hpp"
#include "formats/text_field.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "states/music_data.hpp"

namespace melvo {
namespace {

using platform::FileMode;
using platform::RegularFile;

// `size` bytes from `offset`, zeros where the file ends before them.
std::vector<std::uint8_t> ReadZeroFilled(const RegularFile& file, std::size_t offset, std::size_t size) {
    // The read's count is not needed, because whatever it leaves unread stays zero.
    std::vector<std::uint8_t> bytes(size, 0);
    file.ReadAt(offset, bytes);
    return bytes;
}

// A file that opens as a regular file and holds at least one byte. When
// the system refuses it, `whyNot` says why.
std::optional<RegularFile> OpenNonEmpty(const std::string& path, FileMode mode, std::string& whyNot) {
    std::optional<RegularFile> file = RegularFile::Open(path, mode, whyNot);
    // An empty file is refused like a missing one, even though it did open.
    if (file && file->Size() == 0) {
        return std::nullopt;
    }
    return file;
}

std::optional<RegularFile> OpenNonEmpty(const std::string& path, FileMode mode) {
    std::string whyNot;
    return OpenNonEmpty(path, mode, whyNot);
}

void PrintCouldNotWrite(ToolScreen& screen, const std::string& path) {
    screen.PrintLine("Could not write " + path + ".");
}

}  // namespace

// Versions 1 and 2 each have their own places for notes and tempo. Any other version has none, and
// PlanInjection reports that as incompatible.
std::optional<SongNotesPlace> SongNotesPlaceFor(std::uint16_t version) {
    switch (version) {
        case 1:
            return SongNotesPlace{kFileNotesOffsetV1, kFileTempoOffsetV1};
        case 2:
            return SongNotesPlace{kFileNotesOffsetV2, kFileTempoOffsetV2};
        default:
            return std::nullopt;
    }
}

std::optional<SongFileImage> RipSongImage(Bytes saveStateHead, const TextField& title, const TextField& author,
                                          const TextField& bankName) {
    // Only the magic is checked before the music is taken.
    if (!HasMagicAt(saveStateHead, 0, kStateMagic)) {
        return std::nullopt;
    }
    SongRecord song;
    const states::RippedMusic music = states::RipMusic(saveStateHead, kStateNotesOffset);
    song.notes = music.notes;  // missing bytes read as zero
    song.tempo = music.tempo;
    song.title = title;
    song.author = author;
    song.bankName = bankName;
    // The song is always encoded as version 2, whatever the state holds.
    return EncodeSongFileV2(song);
}

std::variant<InjectPatch, InjectRefusal> PlanInjection(Bytes songHead, Bytes saveStateHead) {
    // The destination is checked first, so when both files are wrong the message is about the
    // state.
    if (!HasMagicAt(saveStateHead, 0, kStateMagic)) {
        return InjectRefusal::DestinationNotState;
    }
    // The injector checks no compression and no length: the magic, then the version.
    const FileHeader header = DecodeFileHeader(songHead);
    if (header.magic != kSongMagic) {
        return InjectRefusal::SourceNotSong;
    }
    InjectPatch patch;
    patch.version = static_cast<std::uint16_t>(header.version);
    const std::optional<SongNotesPlace> place = SongNotesPlaceFor(patch.version);
    if (!place) {
        return InjectRefusal::IncompatibleVersion;
    }
    // InjectSong passes a zero-filled head of kSongFileSizeV2 bytes, so a short song file
    // contributes zeros here.
    for (std::size_t i = 0; i < kNoteBlockSize; ++i) {
        patch.notes[i] = ByteAtOrZero(songHead, place->notesOffset + i);
    }
    patch.tempo = ByteAtOrZero(songHead, place->tempoOffset);
    // The increment is derived from the tempo and stored as four little-endian bytes, which go
    // into the state along with the tempo.
    WriteU32le(patch.increment, 0, states::TempoIncrement(patch.tempo));
    return patch;
}

// InjectSong writes these three through PatchAllOrNothing and ApplyInjection copies them in
// memory, so both change the same bytes.
std::array<StateWrite, 3> InjectionWrites(const InjectPatch& patch) {
    return {StateWrite{kStateNotesOffset, Bytes(patch.notes)}, StateWrite{kStateTempoOffset, Bytes(&patch.tempo, 1)},
            StateWrite{kStateIncrementOffset, Bytes(patch.increment)}};
}

// This is the in-memory form of the patch: the buffer is lengthened with zeros up to each write's
// end before the bytes are copied.
void ApplyInjection(std::vector<std::uint8_t>& saveState, const InjectPatch& patch) {
    for (const StateWrite& write : InjectionWrites(patch)) {
        const std::size_t end = write.offset + write.bytes.size();
        if (saveState.size() < end) {
            saveState.resize(end, 0);
        }
        std::copy(write.bytes.begin(), write.bytes.end(),
                  saveState.begin() + static_cast<std::ptrdiff_t>(write.offset));
    }
}

AfterOperation RipSong(const ToolState& state, ToolScreen& screen) {
    // In a command-line run the answers are the arguments and nothing is read.
    auto answer = [&](const std::string& argument) -> std::optional<std::string> {
        // In command-line mode no answer can be missing, so the EndTool returns below happen only
        // when typed input ends.
        return state.commandLineMode ? std::optional<std::string>(argument) : screen.ReadAnswer();
    };

    screen.Print("ZST Filename: ");
    const std::optional<std::string> statePath = answer(state.stateFileArg);
    if (!statePath) {
        return AfterOperation::EndTool;
    }
    // At this point the state need only open and be non-empty. Its magic is checked after every
    // answer is in.
    std::optional<RegularFile> saveState = OpenNonEmpty(*statePath, FileMode::Read);
    if (!saveState) {
        screen.PrintLine("File not found.");
        return AfterOperation::BackToPrompt;
    }

    screen.PrintLine("Saved music file name? ");
    const std::optional<std::string> songPath = answer(state.songFileArg);
    if (!songPath) {
        return AfterOperation::EndTool;
    }
    screen.PrintLine("SongName?");
    const std::optional<std::string> title = answer(state.songNameArg);
    if (!title) {
        return AfterOperation::EndTool;
    }
    screen.PrintLine("Author?");
    const std::optional<std::string> author = answer(state.authorArg);
    if (!author) {
        return AfterOperation::EndTool;
    }
    screen.PrintLine("Preferred MVI Instrument filename?");
    const std::optional<std::string> bankName = answer(state.bankNameArg);
    if (!bankName) {
        return AfterOperation::EndTool;
    }

    // Only the head up to kStateSongEnd is needed, and the state file is closed before the song is
    // written.
    const std::vector<std::uint8_t> stateHead = ReadZeroFilled(*saveState, 0, kStateSongEnd);
    saveState.reset();
    const std::optional<SongFileImage> image =
        RipSongImage(stateHead, MakeTextField(*title), MakeTextField(*author), MakeTextField(*bankName));
    if (!image) {
        screen.PrintLine("Not a supported ZST file. Aborting.");
        return AfterOperation::BackToMenu;
    }
    // Replacing the save state with the song would lose the state.
    if (platform::IsSameFile(*songPath, *statePath)) {
        PrintCouldNotWrite(screen, *songPath);
        return AfterOperation::BackToMenu;
    }
    if (!platform::WriteFileAtomically(*songPath, *image)) {
        PrintCouldNotWrite(screen, *songPath);
        return AfterOperation::BackToMenu;
    }

    screen.PrintLine("Ripped music data to " + *songPath + ".");
    screen.PrintLine("");
    // A command-line run rips once and ends.
    return state.commandLineMode ? AfterOperation::EndTool : AfterOperation::BackToMenu;
}

AfterOperation InjectSong(ToolScreen& screen) {
    screen.Print("MVS Filename (source): ");
    const std::optional<std::string> songPath = screen.ReadAnswer();
    if (!songPath) {
        return AfterOperation::EndTool;
    }
    const std::optional<RegularFile> song = OpenNonEmpty(*songPath, FileMode::Read);
    if (!song) {
        screen.PrintLine("MVS File not found.");
        return AfterOperation::BackToPrompt;
    }

    screen.Print("ZST Filename (destination):");
    const std::optional<std::string> statePath = screen.ReadAnswer();
    if (!statePath) {
        return AfterOperation::EndTool;
    }
    // Patched in place: the state is never shortened or replaced.
    std::string whyNot;
    // The state is opened for writing now, so one that may not be written is refused before
    // anything is planned.
    std::optional<RegularFile> saveState = OpenNonEmpty(*statePath, FileMode::ReadWrite, whyNot);
    if (!saveState) {
        screen.PrintLine("ZST File not found.");
        // A state that exists but may not be written is "not found" too; the
        // system's reason tells the user which it is.
        if (!whyNot.empty()) {
            platform::WriteStderr("melvotool: " + *statePath + ": " + whyNot + "\n");
        }
        return AfterOperation::BackToPrompt;
    }

    // Four bytes of the state are enough for its magic check, and the song head is zero-filled to
    // the version-2 size.
    const auto plan = PlanInjection(ReadZeroFilled(*song, 0, kSongFileSizeV2), ReadZeroFilled(*saveState, 0, 4));
    if (const auto* refusal = std::get_if<InjectRefusal>(&plan)) {
        switch (*refusal) {
            case InjectRefusal::DestinationNotState:
                screen.PrintLine("Dest is not a ZST file. Aborting.");
                return AfterOperation::BackToPrompt;
            case InjectRefusal::SourceNotSong:
                screen.PrintLine("Source is not a MVS file. Aborting.");
                return AfterOperation::BackToPrompt;
            case InjectRefusal::IncompatibleVersion:
                screen.PrintLine("Incompatible version of MVS file. Aborting.");
                // Unlike the other refusals, an unknown version goes back to the menu.
                return AfterOperation::BackToMenu;
        }
    }
    // Each refusal returned above, so the plan holds a patch here.
    const InjectPatch& patch = std::get<InjectPatch>(plan);

    screen.PrintLine("MVS Version " + std::to_string(patch.version) + " ");
    screen.PrintLine("Injecting...");
    // A short state is lengthened first, the gap reading as zeros. A full
    // disk or a file size limit leaves the state as it was.
    const std::array<StateWrite, 3> writes = InjectionWrites(patch);
    if (!PatchAllOrNothing(*saveState, std::span<const StateWrite>(writes))) {
        PrintCouldNotWrite(screen, *statePath);
        return AfterOperation::BackToMenu;
    }

    screen.PrintLine("Complete.");
    screen.PrintLine("");
    return AfterOperation::BackToMenu;
}

}  // namespace melvo
