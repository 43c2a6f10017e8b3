// Input events from bytes, four to an event, for the editor's fuzzer and
// its seeds: kind, then two bytes of key or position, then modifiers. A
// pointer event keeps its canvas pixel: what lies there depends on where
// the staff is scrolled when the event comes, as in the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "editor/view/layout.hpp"

namespace melvo::fuzz {

struct EditorEvent {
    editor::InputEvent event;
    bool atPixel = false;  // a pointer event at (x, y), not yet hit-tested
    int x = 0;
    int y = 0;

    // The event as the controller takes it while the staff shows beats firstBeat.. on.
    editor::InputEvent For(int firstBeat) const {
        return atPixel ? editor::PointerEventAt(event.kind, x, y, firstBeat, event.button) : event;
    }
};

inline std::vector<EditorEvent> DecodeEditorEvents(std::span<const std::uint8_t> bytes) {
    using namespace editor;
    std::vector<EditorEvent> events;
    const auto pointer = [&events](EventKind kind, int x, int y, PointerButton button) {
        events.push_back({InputEvent::Pointer(kind, {}, button), true, x, y});
    };
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const int a = bytes[i + 1];
        const int b = bytes[i + 2];
        const unsigned modifiers = bytes[i + 3] & 7u;
        // Positions spread over the canvas and a little beyond it.
        const int x = a * (kCanvasWidth + 20) / 255 - 10;
        const int y = b * (kCanvasHeight + 20) / 255 - 10;
        switch (bytes[i] % 8) {
            case 0:
                events.push_back({InputEvent::KeyPress(a < 128 ? a : kKeyLeft + a % 21, modifiers, false)});
                break;
            case 1:
                events.push_back({InputEvent::KeyPress(a < 128 ? a : kKeyLeft + a % 21, modifiers, true)});
                break;
            case 2:
                pointer(EventKind::PointerDown, x, y,
                        (modifiers & 1) != 0 ? PointerButton::Right : PointerButton::Left);
                break;
            case 3:
                pointer(EventKind::PointerMove, x, y, PointerButton::Left);
                break;
            case 4:
                pointer(EventKind::PointerUp, x, y, PointerButton::Left);
                break;
            case 5:
                events.push_back({InputEvent::Typed(std::string{static_cast<char>(a), static_cast<char>(b)})});
                break;
            case 6: {
                InputEvent wheel;
                wheel.kind = EventKind::Wheel;
                wheel.wheel = a - 128;
                events.push_back({wheel});
                break;
            }
            default: {
                InputEvent close;
                close.kind = EventKind::CloseRequest;
                events.push_back({close});
                break;
            }
        }
    }
    return events;
}

}  // namespace melvo::fuzz
