// SDL's events as the shell hands them to the controller: keys by the
// editor's own codes, and a click or a drag with what lies under it on the
// picture scrolled as it is now.
#include <SDL.h>
#include <gtest/gtest.h>

#include "editor/shell/sdl_events.hpp"
#include "editor/view/layout.hpp"

namespace melvo::editor {
namespace {

// A press or release of `button` at (x, y), or a move there with `held` buttons down.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button, Uint32 held = 0) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = held;
    } else {
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

TEST(SdlEvents, PointerEventsCarryWhatTheyHitOnTheScrolledStaff) {
    const int x = BeatLeftX(83, 80) + 2;
    const int y = PitchCentreY(4);
    const auto down = TranslateEvent(Mouse(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_RIGHT), 80);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, EventKind::PointerDown);
    EXPECT_EQ(down->hit, Hit::Cell(83, 4));
    EXPECT_EQ(down->button, PointerButton::Right);
    const auto atStart = TranslateEvent(Mouse(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_LEFT), 0);
    ASSERT_TRUE(atStart);
    EXPECT_EQ(atStart->hit, Hit::Cell(3, 4)) << "the same pixel, another screen";

    const auto play =
        TranslateEvent(Mouse(SDL_MOUSEBUTTONUP, kPlayButton.x + 1, kPlayButton.y + 1, SDL_BUTTON_LEFT), 0);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->kind, EventKind::PointerUp);
    EXPECT_EQ(play->hit, Hit::On(Control::Play));

    const auto drag = TranslateEvent(Mouse(SDL_MOUSEMOTION, x, y, 0, SDL_BUTTON_LMASK), 16);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->kind, EventKind::PointerMove);
    EXPECT_EQ(drag->hit, Hit::Cell(19, 4));
    EXPECT_FALSE(TranslateEvent(Mouse(SDL_MOUSEMOTION, x, y, 0), 0))
        << "a pointer moving with no button held is no gesture";
    EXPECT_FALSE(TranslateEvent(Mouse(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_MIDDLE), 0));
}

TEST(SdlEvents, KeysAndModifiers) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_PLUS;
    key.key.keysym.mod = KMOD_NONE;
    const auto plus = TranslateEvent(key, 0);
    ASSERT_TRUE(plus);
    EXPECT_EQ(plus->key, '=');
    EXPECT_EQ(plus->modifiers, unsigned{kModShift}) << "a key of its own for '+' is Shift+=";
    key.key.keysym.sym = SDLK_z;
    key.key.keysym.mod = KMOD_LCTRL | KMOD_RSHIFT;
    key.key.repeat = 1;
    const auto redo = TranslateEvent(key, 0);
    ASSERT_TRUE(redo);
    EXPECT_EQ(redo->key, 'z');
    EXPECT_EQ(redo->modifiers, unsigned{kModCtrl | kModShift});
    EXPECT_TRUE(redo->repeat);
    key.key.keysym.sym = SDLK_F12;
    EXPECT_FALSE(TranslateEvent(key, 0)) << "a key the editor does not use";
}

}  // namespace
}  // namespace melvo::editor
