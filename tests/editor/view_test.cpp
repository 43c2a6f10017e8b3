// The picture: drawn by the view, shown through SDL's software renderer as
// the window shows it, and read back; every pixel painted in an
// instrument's colour must hit-test to a place that holds that instrument.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "editor/core/controller.hpp"
#include "editor/view/app_icon.hpp"
#include "editor/view/instrument_icons.hpp"
#include "editor/view/layout.hpp"
#include "editor/view/pixel_font.hpp"
#include "editor/view/view.hpp"

namespace melvo::editor {
namespace {

NoteSlot Note(int pitch, int instrument) {
    return {static_cast<std::uint8_t>(pitch), static_cast<std::uint8_t>(instrument)};
}

// Every instrument and every voice on screen: three notes a beat where they fit.
SongRecord Busy() {
    SongRecord song = EmptySong(150);
    for (int beat = 0; beat < 32; ++beat) {
        for (int slot = 0; slot < 3; ++slot) {
            // Slot offsets of 0, 4 and 8 (mod 13) keep a beat's three pitches apart within 1 to
            // 13. Over 32 beats, (beat + slot*5) % 15 covers instruments 0 to 14; for example beat
            // 0 gives pitches 1, 5, 9 with instruments 0, 5, 10.
            const int pitch = 1 + (beat * 5 + slot * 4) % 13;
            song.notes[static_cast<std::size_t>(beat)][static_cast<std::size_t>(slot)] =
                Note(pitch, (beat + slot * 5) % 15);
        }
    }
    return song;
}

// The canvas as SDL's software renderer draws it into a surface, read back.
std::vector<Colour> ThroughSdl(const Canvas& canvas) {
    // Surface, texture and readback all use ARGB8888, matching the canvas's 0xAARRGGBB pixels, so
    // the result can be compared value for value.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, canvas.width(), canvas.height(), 32, SDL_PIXELFORMAT_ARGB8888),
        SDL_FreeSurface);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             canvas.width(), canvas.height());
    // The row pitch is width * 4 bytes, which assumes the canvas rows are tightly packed 32-bit
    // pixels.
    SDL_UpdateTexture(texture, nullptr, canvas.pixels().data(), canvas.width() * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    std::vector<Colour> pixels(canvas.pixels().size());
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), canvas.width() * 4);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    return pixels;
}

class ViewPicture : public ::testing::TestWithParam<int> {};  // the first beat shown

TEST_P(ViewPicture, InstrumentColouredPixelsHitWhatHoldsThatInstrument) {
    const SongRecord song = Busy();
    Controller controller(song);
    InputEvent scroll;
    scroll.kind = EventKind::Wheel;
    // Each wheel unit scrolls four beats, as the assertion below checks: 16 needs 4 units and 80
    // needs 20.
    scroll.wheel = GetParam() / 4;
    controller.Handle(scroll);
    const ViewModel view = controller.View();
    ASSERT_EQ(view.firstBeat, GetParam());
    Canvas canvas(kCanvasWidth, kCanvasHeight);
    DrawView(view, canvas);
    const std::vector<Colour> shown = ThroughSdl(canvas);
    ASSERT_EQ(shown, canvas.pixels()) << "the window shows exactly the canvas";

    std::map<Colour, int> instrumentOfColour;
    for (int i = 0; i < kInstrumentCount; ++i) {
        instrumentOfColour[InstrumentColour(i)] = i;
    }
    // A shared colour would merge two instruments in this map, so each colour must be distinct.
    ASSERT_EQ(instrumentOfColour.size(), 15u) << "every instrument has a colour of its own";
    std::map<int, int> pixelsOfInstrument;
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < kCanvasWidth; ++x) {
            // Pixels are row-major, so (x, y) is at y * width + x.
            const auto found = instrumentOfColour.find(shown[static_cast<std::size_t>(y * kCanvasWidth + x)]);
            if (found == instrumentOfColour.end()) {
                continue;
            }
            const int instrument = found->second;
            ++pixelsOfInstrument[instrument];
            const Hit hit = HitTest(x, y, view.firstBeat);
            // Palette buttons are painted in instrument colours too, so such a pixel must hit the
            // button for that same instrument.
            if (hit.kind == HitKind::Control) {
                EXPECT_EQ(hit, Hit::On(Control::Instrument, instrument)) << "palette pixel " << x << "," << y;
                continue;
            }
            ASSERT_EQ(hit.kind, HitKind::StaffCell) << "pixel " << x << "," << y << " of instrument " << instrument;
            // hit.beat is already an absolute beat number with the scroll applied, so it indexes
            // the song directly.
            const BeatNotes& notes = song.notes[static_cast<std::size_t>(hit.beat)];
            EXPECT_TRUE(std::find(notes.begin(), notes.end(), Note(hit.pitch, instrument)) != notes.end())
                << "pixel " << x << "," << y << " shows instrument " << instrument << " but hits beat " << hit.beat
                << " pitch " << hit.pitch;
        }
    }
    // At first beat 80 none of Busy's notes (beats 0 to 31) are on screen, so this count can only
    // be met through the palette buttons.
    EXPECT_EQ(pixelsOfInstrument.size(), 15u) << "all 15 icons are drawn";
}

INSTANTIATE_TEST_SUITE_P(Scrolled, ViewPicture, ::testing::Values(0, 16, 80));

TEST(ViewPicture, EachNoteIsDrawnWhereItsCellIs) {
    for (int slot = 0; slot < 3; ++slot) {
        for (const int pitch : {1, 7, 13}) {
            SongRecord song = EmptySong(150);
            song.notes[5][static_cast<std::size_t>(slot)] = Note(pitch, 6);
            Controller controller(song);
            Canvas canvas(kCanvasWidth, kCanvasHeight);
            DrawView(controller.View(), canvas);
            // The last argument is the first beat shown, matching the unscrolled view drawn above.
            const Rect icon = NoteIconRect(5, pitch, slot, 0);
            int painted = 0;
            for (int dy = 0; dy < icon.h; ++dy) {
                for (int dx = 0; dx < icon.w; ++dx) {
                    // Only pixels the instrument 6 icon covers are checked. The count of pixels
                    // painted in its colour, which must exceed 30, shows the icon was really drawn
                    // in this cell.
                    if (IconCovers(6, dx, dy)) {
                        EXPECT_EQ(HitTest(icon.x + dx, icon.y + dy, 0), Hit::Cell(5, pitch));
                        painted += canvas.At(icon.x + dx, icon.y + dy) == InstrumentColour(6) ? 1 : 0;
                    }
                }
            }
            EXPECT_GT(painted, 30) << "slot " << slot << " pitch " << pitch;
        }
    }
}

TEST(ViewPicture, ControlsHitWhereTheyAreDrawn) {
    struct Placed {
        Rect rect;
        Hit hit;
    };
    std::vector<Placed> placed = {
        {kPlayButton, Hit::On(Control::Play)},       {kStopButton, Hit::On(Control::Stop)},
        {kLoopButton, Hit::On(Control::Loop)},       {kEraserButton, Hit::On(Control::Eraser)},
        {kTempoUp, Hit::On(Control::TempoUp)},       {kTempoDown, Hit::On(Control::TempoDown)},
        {kTitleField, Hit::On(Control::TitleField)}, {kAuthorField, Hit::On(Control::AuthorField)},
        {kBankField, Hit::On(Control::BankField)},
    };
    for (int i = 0; i < kInstrumentCount; ++i) {
        placed.push_back({PaletteButton(i), Hit::On(Control::Instrument, i)});
    }
    Canvas canvas(kCanvasWidth, kCanvasHeight);
    DrawView(Controller(EmptySong(150)).View(), canvas);
    for (const Placed& control : placed) {
        bool drawn = false;
        for (int y = control.rect.y; y < control.rect.y + control.rect.h; ++y) {
            for (int x = control.rect.x; x < control.rect.x + control.rect.w; ++x) {
                EXPECT_EQ(HitTest(x, y, 0), control.hit) << x << "," << y;
                // A control counts as drawn if any of its pixels differs from the background.
                drawn = drawn || canvas.At(x, y) != kBackground;
            }
        }
        // With an empty song the name fields can be plain background, so they are excused from the
        // drawn check but still must hit-test.
        const bool nameField = control.hit.control == Control::TitleField ||
                               control.hit.control == Control::AuthorField || control.hit.control == Control::BankField;
        EXPECT_TRUE(drawn || nameField) << "control " << static_cast<int>(control.hit.control);
        // Every control that can be hit must have an entry in the action table, or clicking it
        // would do nothing.
        EXPECT_TRUE(ActionForControl(control.hit.control)) << "a control the action table does not know";
    }
    EXPECT_EQ(HitTest(0, 0, 0).kind, HitKind::Nothing);
    EXPECT_EQ(HitTest(kCanvasWidth - 1, kCanvasHeight - 1, 0).kind, HitKind::Nothing);
}

TEST(ViewPicture, TheStaffAndTheScrollBarHitTheBeatsTheyShow) {
    for (const int firstBeat : {0, 32, 80}) {
        // Checks both ends of the visible staff: the left edge of the first beat, and the last
        // pixel column of the beat 15 later, 4 pixels above pitch 13's centre.
        EXPECT_EQ(HitTest(BeatLeftX(firstBeat, firstBeat), PitchCentreY(7), firstBeat), Hit::Cell(firstBeat, 7));
        EXPECT_EQ(HitTest(BeatLeftX(firstBeat + 15, firstBeat) + kBeatWidth - 1, PitchCentreY(13) - 4, firstBeat),
                  Hit::Cell(firstBeat + 15, 13));
    }
    // The scroll bar's leftmost pixel maps to beat 0 and its rightmost to beat 95.
    EXPECT_EQ(HitTest(kScrollBar.x, kScrollBar.y, 0), Hit::Bar(0));
    EXPECT_EQ(HitTest(kScrollBar.x + kScrollBar.w - 1, kScrollBar.y + 1, 0), Hit::Bar(95));
    const InputEvent click =
        PointerEventAt(EventKind::PointerDown, BeatLeftX(83, 80), PitchCentreY(1), 80, PointerButton::Right);
    EXPECT_EQ(click.kind, EventKind::PointerDown);
    EXPECT_EQ(click.hit, Hit::Cell(83, 1)) << "a click lands on the beat shown there";
    EXPECT_EQ(click.button, PointerButton::Right);
}

TEST(AppIcon, IsAnOpaqueTileWithClearCornersShowingThreeInstruments) {
    const Canvas icon = DrawAppIcon();
    ASSERT_EQ(icon.width(), kAppIconSize);
    ASSERT_EQ(icon.height(), kAppIconSize);
    std::set<Colour> colours;
    for (int y = 0; y < kAppIconSize; ++y) {
        for (int x = 0; x < kAppIconSize; ++x) {
            // Only the four corner pixels are transparent (alpha 0); every other pixel must be
            // fully opaque.
            const bool corner = (x == 0 || x == kAppIconSize - 1) && (y == 0 || y == kAppIconSize - 1);
            const Colour alpha = icon.At(x, y) >> 24;
            EXPECT_EQ(alpha, corner ? 0x00u : 0xFFu) << "pixel " << x << "," << y;
            colours.insert(icon.At(x, y));
        }
    }
    for (const int instrument : {0, 1, 2}) {
        EXPECT_TRUE(colours.count(InstrumentColour(instrument))) << "instrument " << instrument;
    }
    EXPECT_TRUE(colours.count(kBackground) && colours.count(kStaffLine));
}

TEST(AppIcon, ScalingMakesEachPixelAWholeBlock) {
    Canvas small(3, 2);
    for (int i = 0; i < 6; ++i) {
        // Six distinct opaque colours, so any pixel copied from the wrong source shows up.
        small.Plot(i % 3, i / 3, 0xFF000000u + static_cast<Colour>(i));
    }
    for (const int factor : {1, 2, 4}) {
        const Canvas big = ScaledUp(small, factor);
        ASSERT_EQ(big.width(), 3 * factor);
        ASSERT_EQ(big.height(), 2 * factor);
        for (int y = 0; y < big.height(); ++y) {
            for (int x = 0; x < big.width(); ++x) {
                // Each pixel of the big canvas must equal the small-canvas pixel at (x / factor, y
                // / factor), so every source pixel fills a whole factor by factor block.
                EXPECT_EQ(big.At(x, y), small.At(x / factor, y / factor)) << factor << ": " << x << "," << y;
            }
        }
    }
}

TEST(ViewText, TempoAndPitchNames) {
    EXPECT_EQ(TempoText(150), "150 (482.1 bpm, 11.95 s a pass)");
    // Tempo 0 is still a valid tempo and has a finite rate and pass length.
    EXPECT_EQ(TempoText(0), "0 (3.2 bpm, 1799.81 s a pass)");
    EXPECT_EQ(PitchName(1), "B3");
    EXPECT_EQ(PitchName(13), "G5");
    // Pitches 1 and 13 are the ends of the staff; 14 is past it and has no name.
    EXPECT_EQ(PitchName(14), "?");
    EXPECT_EQ(Glyph('\x01'), Glyph('?')) << "bytes the font lacks show as '?'";
}

}  // namespace
}  // namespace melvo::editor
