// Reading an emulator's save state for melvo rip, inject and info.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "states/save_state.hpp"

namespace melvo::services {

struct StateFile {
    std::vector<std::uint8_t> bytes;  // the file as it is on disk
    states::DecodedState state;
};

// Why a state file could not be read: nothing when it cannot be opened.
struct StateReadError {
    std::optional<states::StateError> error;
};

std::variant<StateFile, StateReadError> ReadStateFile(const std::string& path);

// The one-line reason, without the path.
std::string_view StateErrorMessage(states::StateErrorKind kind);
std::string StateReadMessage(const StateReadError& error);

}  // namespace melvo::services
