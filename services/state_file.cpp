/*
 * Reads a save-state file into memory and decodes it, then turns any failure into a one-line
 * message. The read is capped one byte past the decoded-size limit. That lets a file that is too
 * large be caught before decoding starts. A failed open carries no StateError, and the message
 * functions report that case as a missing file.
 */
#include "services/state_file.hpp"

#include "services/file_reading.hpp"
#include "states/zlib_streams.hpp"

namespace melvo::services {

std::string_view StateErrorMessage(states::StateErrorKind kind) {
    using Kind = states::StateErrorKind;
    switch (kind) {
        case Kind::UnknownKind:
            return "not a save state of ZSNES, Snes9x, RetroArch, Mesen or bsnes";
        case Kind::Truncated:
            return "the save state ends early (cut short?)";
        case Kind::CorruptCompression:
            return "the save state's compressed data is damaged";
        case Kind::TooLarge:
            return "the save state is over 64 MiB when decoded";
        case Kind::BadLayout:
            return "the save state's layout is damaged";
        case Kind::BlockMissing:
            return "the save state holds no work RAM";
        case Kind::NoMusicData:
            return "no Mario Paint music data found in the save state";
        case Kind::SeveralMusicData:
            return "Mario Paint music data found in more than one place of the save state";
        case Kind::NotMarioPaint:
            return "the save state is not of Mario Paint";
        case Kind::SeveralStates:
            return "the archive holds more than one Mario Paint save state; extract the one to use";
    }
    // This is reached only for a kind value outside the cases listed above.
    return "the save state cannot be read";
}

std::string StateReadMessage(const StateReadError& error) {
    // An empty error means the file could not be opened, so no decoding was ever tried.
    return error.error ? std::string(StateErrorMessage(error.error->kind)) : std::string("file not found");
}

std::variant<StateFile, StateReadError> ReadStateFile(const std::string& path) {
    // One byte past the limit tells a file that is too large.
    auto bytes = ReadFilePrefix(path, states::kMaxDecodedSize + 1);
    if (!bytes) {
        return StateReadError{};
    }
    // A file of exactly the limit is read in full and decoded. Reading one byte more marks it too
    // large, reported at the limit's offset.
    if (bytes->size() > states::kMaxDecodedSize) {
        return StateReadError{states::StateError{states::StateErrorKind::TooLarge, states::kMaxDecodedSize}};
    }
    auto decoded = states::DecodeState(*bytes);
    if (const auto* error = std::get_if<states::StateError>(&decoded)) {
        return StateReadError{*error};
    }
    // The raw bytes move into the result only after DecodeState has finished reading them. The
    // file is kept as it was found, next to what was decoded from it.
    return StateFile{std::move(*bytes), std::move(std::get<states::DecodedState>(decoded))};
}

}  // namespace melvo::services
