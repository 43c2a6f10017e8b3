// Input as the controller sees it: keys by their own codes, the pointer by
// what it is on, typed text. The shell turns the window system's events
// into these, hit-testing the pointer against the picture it shows.
#pragma once

#include <cstdint>
#include <string>

#include "editor/core/hit.hpp"

namespace melvo::editor {

// A key: printable keys by their unshifted character ('a', '=', '-'),
// the others from 256 up.
enum KeyCode : int {
    kKeyNone = 0,
    kKeyLeft = 256,
    kKeyRight,
    kKeyUp,
    kKeyDown,
    kKeyPageUp,
    kKeyPageDown,
    kKeyHome,
    kKeyEnd,
    kKeyEnter,
    kKeyDelete,
    kKeyBackspace,
    kKeyInsert,
    kKeyEscape,
    kKeyTab,
    kKeyF1,
    kKeyF2,
    kKeyF3,
    kKeyF4,
    kKeyF11,
    kKeyKeypadPlus,
    kKeyKeypadMinus,
};

enum Modifier : unsigned {
    kModNone = 0,
    kModShift = 1,
    kModCtrl = 2,
    kModAlt = 4,
};

enum class EventKind { Key, PointerDown, PointerMove, PointerUp, Text, Wheel, CloseRequest };
enum class PointerButton { Left, Right };

struct InputEvent {
    EventKind kind = EventKind::Key;
    int key = kKeyNone;
    unsigned modifiers = kModNone;
    bool repeat = false;  // a held key's repetition
    Hit hit;              // what the pointer is on
    PointerButton button = PointerButton::Left;
    int wheel = 0;  // steps; positive scrolls toward the song's end
    std::string text;

    static InputEvent KeyPress(int key, unsigned modifiers = kModNone, bool repeat = false) {
        InputEvent event;
        event.key = key;
        event.modifiers = modifiers;
        event.repeat = repeat;
        return event;
    }
    static InputEvent Pointer(EventKind kind, Hit hit, PointerButton button = PointerButton::Left) {
        InputEvent event;
        event.kind = kind;
        event.hit = hit;
        event.button = button;
        return event;
    }
    static InputEvent Typed(std::string text) {
        InputEvent event;
        event.kind = EventKind::Text;
        event.text = std::move(text);
        return event;
    }
};

}  // namespace melvo::editor
