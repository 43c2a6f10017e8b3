// Input events from bytes, four to an event, for the editor's fuzzer and
// its seeds: kind, then two bytes of key or position, then modifiers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "editor/core/input_event.hpp"
#include "editor/view/layout.hpp"

namespace melvo::fuzz {

inline std::vector<editor::InputEvent> DecodeEditorEvents(std::span<const std::uint8_t> bytes) {
    using namespace editor;
    std::vector<InputEvent> events;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const int a = bytes[i + 1];
        const int b = bytes[i + 2];
        const unsigned modifiers = bytes[i + 3] & 7u;
        // Positions spread over the canvas and a little beyond it.
        const int x = a * (kCanvasWidth + 20) / 255 - 10;
        const int y = b * (kCanvasHeight + 20) / 255 - 10;
        switch (bytes[i] % 8) {
            case 0:
                events.push_back(InputEvent::KeyPress(a < 128 ? a : kKeyLeft + a % 21, modifiers, false));
                break;
            case 1:
                events.push_back(InputEvent::KeyPress(a < 128 ? a : kKeyLeft + a % 21, modifiers, true));
                break;
            case 2:
                events.push_back(InputEvent::Pointer(
                    EventKind::PointerDown, x, y, (modifiers & 1) != 0 ? PointerButton::Right : PointerButton::Left));
                break;
            case 3:
                events.push_back(InputEvent::Pointer(EventKind::PointerMove, x, y));
                break;
            case 4:
                events.push_back(InputEvent::Pointer(EventKind::PointerUp, x, y));
                break;
            case 5:
                events.push_back(InputEvent::Typed(std::string{static_cast<char>(a), static_cast<char>(b)}));
                break;
            case 6: {
                InputEvent wheel;
                wheel.kind = EventKind::Wheel;
                wheel.wheel = a - 128;
                events.push_back(wheel);
                break;
            }
            default: {
                InputEvent close;
                close.kind = EventKind::CloseRequest;
                events.push_back(close);
                break;
            }
        }
    }
    return events;
}

}  // namespace melvo::fuzz
