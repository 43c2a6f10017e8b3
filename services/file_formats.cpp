/*
 * Holds the single table that tells the suite's input kinds apart, each row pairing a content test
 * with an extension test. SniffFile walks the table twice. It first runs the content test of every
 * accepted row that has one, in table order. Then, when allowed, it runs each accepted row's
 * extension test against the lower-cased extension. Row order therefore decides the result, since
 * the first accepted match wins in each pass.
 */
#include "services/file_formats.hpp"

#include <algorithm>
#include <array>

#include "formats/file_header.hpp"
#include "modconv/module_reader.hpp"
#include "states/save_state.hpp"

namespace melvo::services {
namespace {

// Compares byte for byte at the offset; a file too short to hold the text does not match, and
// nothing is read past its end.
bool HoldsAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
    return bytes.size() >= offset + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool IsSong(const community::InputFile& input, const community::LoadSibling&) {
    return HoldsAt(input.bytes, 0, "melv");
}
bool IsBank(const community::InputFile& input, const community::LoadSibling&) {
    return HoldsAt(input.bytes, 0, "meli");
}
bool IsMidi(const community::InputFile& input, const community::LoadSibling&) {
    return HoldsAt(input.bytes, 0, "MThd");
}
// The sibling loader is passed through to each reader's own recognises test, and the first reader
// that takes the input is enough.
bool IsCommunitySong(const community::InputFile& input, const community::LoadSibling& load) {
    const auto readers = community::FormatReaders();
    return std::any_of(readers.begin(), readers.end(),
                       [&](const community::FormatReader& reader) { return reader.recognises(input, load); });
}
bool IsModule(const community::InputFile& input, const community::LoadSibling&) {
    // Only these two signatures, at kModuleMagicOffset, mark a module.
    return HoldsAt(input.bytes, kModuleMagicOffset, "M.K.") || HoldsAt(input.bytes, kModuleMagicOffset, "8CHN");
}
// Only a decoder knows a state; one that fails for any other reason than
// the kind is a state of a known emulator, damaged.
bool IsSaveState(const community::InputFile& input, const community::LoadSibling&) {
    // The decoded result is thrown away here, so a save state that is opened is decoded again by
    // its opener.
    const auto decoded = states::DecodeState(input.bytes);
    const auto* error = std::get_if<states::StateError>(&decoded);
    return error == nullptr || error->kind != states::StateErrorKind::UnknownKind;
}

bool SongExtension(std::string_view extension) { return extension == "mvs"; }
bool BankExtension(std::string_view extension) { return extension == "mvi"; }
bool MidiExtension(std::string_view extension) {
    return extension == "mid" || extension == "midi" || extension == "smf";
}
bool TextExtension(std::string_view extension) { return extension == "txt"; }
bool CommunityExtension(std::string_view extension) {
    const auto readers = community::FormatReaders();
    return std::any_of(readers.begin(), readers.end(), [&](const community::FormatReader& reader) {
        return std::find(reader.extensions.begin(), reader.extensions.end(), extension) != reader.extensions.end();
    });
}
bool ModuleExtension(std::string_view extension) { return extension == "mod"; }
// A save state has no extension test, so it is found by its content alone.
bool NoExtension(std::string_view) { return false; }

// SongText has no content test, so song text is found only by ".txt". It sits above Community, so
// the extension pass gives ".txt" to song text before any community reader can claim it.
constexpr std::array kFormats = {
    FileFormat{FileKind::Song, "song file", IsSong, SongExtension},
    FileFormat{FileKind::Bank, "instrument bank", IsBank, BankExtension},
    FileFormat{FileKind::Midi, "Standard MIDI File", IsMidi, MidiExtension},
    FileFormat{FileKind::SongText, "song text", nullptr, TextExtension},
    FileFormat{FileKind::Community, "song of another program", IsCommunitySong, CommunityExtension},
    FileFormat{FileKind::Module, "Amiga module", IsModule, ModuleExtension},
    FileFormat{FileKind::SaveState, "save state", IsSaveState, NoExtension},
};

bool Accepts(std::span<const FileKind> accepted, FileKind kind) {
    return std::find(accepted.begin(), accepted.end(), kind) != accepted.end();
}

}  // namespace

std::span<const FileFormat> FileFormats() { return kFormats; }

std::optional<FileKind> SniffFile(const community::InputFile& input, const community::LoadSibling& load,
                                  std::span<const FileKind> accepted, SniffBy by) {
    for (const FileFormat& format : kFormats) {
        // Rows outside `accepted` are skipped, so a file is never classed as a kind the caller
        // does not take.
        if (format.byContent != nullptr && Accepts(accepted, format.kind) && format.byContent(input, load)) {
            return format.kind;
        }
    }
    const std::string extension = community::LowerExtension(input.name);
    // An argument's own text has no real file name, so its extension is not trusted; a name with
    // no extension also ends the search here.
    if (by == SniffBy::Content || input.isArgument || extension.empty()) {
        return std::nullopt;
    }
    for (const FileFormat& format : kFormats) {
        if (Accepts(accepted, format.kind) && format.byExtension(extension)) {
            return format.kind;
        }
    }
    return std::nullopt;
}

}  // namespace melvo::services
