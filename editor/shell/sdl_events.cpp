/*
 * Turns SDL2 events into the controller's input events: a quit request, key presses with their
 * modifiers and repeat flag, typed text, left and right button presses and releases, drags and
 * wheel turns, with any other event giving none. Keys go through KeyOf to the editor's own key
 * codes. Pointer positions go through PointerEventAt together with the first beat the staff shows,
 * so the event carries what lies under it.
 */
#include "editor/shell/sdl_events.hpp"

#include <array>
#include <utility>

#include "editor/view/layout.hpp"

namespace melvo::editor {
namespace {

// Named keys are looked up in the table first. Printable keys from space to 'z' pass through as
// their own character code. Any other key gives kKeyNone, which TranslateEvent drops, so the
// controller never sees it.
int KeyOf(SDL_Keycode key) {
    static constexpr std::array<std::pair<SDL_Keycode, int>, 21> kKeys = {{
        {SDLK_LEFT, kKeyLeft},      {SDLK_RIGHT, kKeyRight},   {SDLK_UP, kKeyUp},
        {SDLK_DOWN, kKeyDown},      {SDLK_PAGEUP, kKeyPageUp}, {SDLK_PAGEDOWN, kKeyPageDown},
        {SDLK_HOME, kKeyHome},      {SDLK_END, kKeyEnd},       {SDLK_RETURN, kKeyEnter},
        {SDLK_KP_ENTER, kKeyEnter}, {SDLK_DELETE, kKeyDelete}, {SDLK_BACKSPACE, kKeyBackspace},
        {SDLK_INSERT, kKeyInsert},  {SDLK_ESCAPE, kKeyEscape}, {SDLK_TAB, kKeyTab},
        {SDLK_F1, kKeyF1},          {SDLK_F2, kKeyF2},         {SDLK_F3, kKeyF3},
        {SDLK_F4, kKeyF4},          {SDLK_F11, kKeyF11},       {SDLK_KP_PLUS, kKeyKeypadPlus},
    }};
    for (const auto& [sdl, ours] : kKeys) {
        if (sdl == key) {
            return ours;
        }
    }
    if (key == SDLK_KP_MINUS) {
        return kKeyKeypadMinus;
    }
    if (key == SDLK_PLUS) {
        return '=';  // layouts with a key of its own for '+'
    }
    // SDL keycodes for this range are the characters themselves, so 'a' arrives as 97 whatever the
    // layout's shift state.
    if (key >= SDLK_SPACE && key <= SDLK_z) {
        return static_cast<int>(key);
    }
    return kKeyNone;
}

// Left and right variants of each modifier count alike; other modifiers such as GUI or Caps Lock
// are not passed on.
unsigned ModifiersOf(Uint16 mod) {
    unsigned modifiers = kModNone;
    if ((mod & KMOD_SHIFT) != 0) {
        modifiers |= kModShift;
    }
    if ((mod & KMOD_CTRL) != 0) {
        modifiers |= kModCtrl;
    }
    if ((mod & KMOD_ALT) != 0) {
        modifiers |= kModAlt;
    }
    return modifiers;
}

}  // namespace

std::optional<InputEvent> TranslateEvent(const SDL_Event& event, int firstBeat) {
    switch (event.type) {
        case SDL_QUIT: {
            InputEvent close;
            close.kind = EventKind::CloseRequest;
            return close;
        }
        case SDL_KEYDOWN: {
            const int key = KeyOf(event.key.keysym.sym);
            if (key == kKeyNone) {
                return std::nullopt;
            }
            unsigned modifiers = ModifiersOf(event.key.keysym.mod);
            // Together with KeyOf's mapping of '+' to '=', a dedicated '+' key reaches the
            // controller as Shift plus '=', the way it does on layouts without one.
            if (event.key.keysym.sym == SDLK_PLUS) {
                modifiers |= kModShift;
            }
            return InputEvent::KeyPress(key, modifiers, event.key.repeat != 0);
        }
        case SDL_TEXTINPUT:
            return InputEvent::Typed(event.text.text);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The middle button and any extra buttons produce no event.
            if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) {
                return std::nullopt;
            }
            return PointerEventAt(event.type == SDL_MOUSEBUTTONDOWN ? EventKind::PointerDown : EventKind::PointerUp,
                                  event.button.x, event.button.y, firstBeat,
                                  event.button.button == SDL_BUTTON_LEFT ? PointerButton::Left : PointerButton::Right);
        }
        case SDL_MOUSEMOTION:
            // Motion with no button held is dropped, so only drags reach the controller.
            if (event.motion.state == 0) {
                return std::nullopt;
            }
            return PointerEventAt(EventKind::PointerMove, event.motion.x, event.motion.y, firstBeat);
        case SDL_MOUSEWHEEL: {
            InputEvent wheel;
            wheel.kind = EventKind::Wheel;
            // The wheel is reduced to one step with its sign flipped: scrolling up (y = 3) gives
            // -1, down (y = -2) gives 1, and a purely sideways turn (y = 0) gives 0.
            wheel.wheel = event.wheel.y > 0 ? -1 : event.wheel.y < 0 ? 1 : 0;
            return wheel;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace melvo::editor
