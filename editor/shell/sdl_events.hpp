// SDL2's events turned into the controller's input events.
#pragma once

#include <SDL.h>

#include <optional>

#include "editor/core/input_event.hpp"

namespace melvo::editor {

std::optional<InputEvent> TranslateEvent(const SDL_Event& event);

}  // namespace melvo::editor
