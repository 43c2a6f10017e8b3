// SDL2's events turned into the controller's input events; a pointer event
// carries what lies under it on the picture.
#pragma once

#include <SDL.h>

#include <optional>

#include "editor/core/input_event.hpp"

namespace melvo::editor {

// `firstBeat`: the first beat the staff shows now, for the hit test.
std::optional<InputEvent> TranslateEvent(const SDL_Event& event, int firstBeat);

}  // namespace melvo::editor
