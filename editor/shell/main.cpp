// melvoedit [FILE]: the song editor's window. Everything but the window
// lives in the session; this file only moves events in and pixels out.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/shell/sdl_events.hpp"
#include "editor/shell/session.hpp"
#include "editor/view/app_icon.hpp"
#include "editor/view/view.hpp"
#include "platform/arguments.hpp"
#include "platform/console.hpp"
#include "platform/user_directories.hpp"

namespace {

// Printed to standard output for --help, and through Complain when there are too many arguments.
constexpr const char* kUsage = "usage: melvoedit [FILE]\n";
// The window opens at twice the canvas size; with integer scaling the picture then fills it
// exactly.
constexpr int kStartScale = 2;

using melvo::editor::Session;

// A message on standard error; when that reaches no one (a desktop start
// on Windows), in a message box as well.
void Complain(const std::string& message, bool messagesReachUser) {
    // Always written to standard error, even when the message box is shown as well.
    melvo::platform::WriteStderr(message);
    if (!messagesReachUser) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "melvoedit", message.c_str(), nullptr);
    }
}

// The delay between recovery copies. MELVOEDIT_RECOVERY_SECONDS is used when strtol reads a
// positive number from it; it stops at the first non-digit, so "15s" gives 15 seconds. "0", "-5"
// or "abc" (read as 0) fall back to kRecoveryInterval.
std::chrono::milliseconds RecoveryInterval() {
    const char* seconds = std::getenv("MELVOEDIT_RECOVERY_SECONDS");
    if (seconds != nullptr) {
        const long value = std::strtol(seconds, nullptr, 10);
        if (value > 0) {
            return std::chrono::seconds(value);
        }
    }
    return melvo::editor::kRecoveryInterval;
}

// Owns the SDL window, its renderer and its streaming texture. Open must succeed before Present
// and the other methods are used. The destructor frees whatever Open managed to create, in reverse
// order, so a window left half open by a failure is still torn down.
class Window {
public:
    // Stops at the first step that fails, with SDL's error in `reason`. A software renderer is
    // tried only when an accelerated one cannot be created.
    bool Open(std::string& reason) {
        window_ = SDL_CreateWindow("melvoedit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   melvo::editor::kCanvasWidth * kStartScale,
                                   melvo::editor::kCanvasHeight * kStartScale, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) {
            reason = SDL_GetError();
            return false;
        }
        // Below one whole multiple the picture would be cut.
        SDL_SetWindowMinimumSize(window_, melvo::editor::kCanvasWidth, melvo::editor::kCanvasHeight);
        ShowIcon();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_ == nullptr) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_ == nullptr) {
            reason = SDL_GetError();
            return false;
        }
        // Whole multiples of the logical canvas, so every pixel stays square and sharp.
        SDL_RenderSetLogicalSize(renderer_, melvo::editor::kCanvasWidth, melvo::editor::kCanvasHeight);
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        // The texture is as large as the canvas and is filled at 4 bytes per pixel, the same
        // layout ShowIcon hands to SDL.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     melvo::editor::kCanvasWidth, melvo::editor::kCanvasHeight);
        if (texture_ == nullptr) {
            reason = SDL_GetError();
            return false;
        }
        return true;
    }
    ~Window() {
        if (texture_ != nullptr) {
            SDL_DestroyTexture(texture_);
        }
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
    }

    // Uploads the whole canvas on every redraw, with a row pitch of width × 4 bytes. The clear
    // colour fills the bars left around the picture when the window is not an exact multiple of
    // the canvas.
    void Present(const melvo::editor::Canvas& canvas) {
        SDL_UpdateTexture(texture_, nullptr, canvas.pixels().data(), canvas.width() * 4);
        SDL_SetRenderDrawColor(renderer_, 0x30, 0x30, 0x38, 0xFF);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
    // The loop sets the title after every redraw; SDL is only called when the text actually
    // differs.
    void SetTitle(const std::string& title) {
        if (title != title_) {
            title_ = title;
            SDL_SetWindowTitle(window_, title.c_str());
        }
    }
    // The fullscreen state is kept here instead of being read back from SDL. Each call flips
    // between desktop fullscreen and a normal window.
    void ToggleFullscreen() {
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    // Text input is turned on or off only when it differs from what is wanted, so SDL_TEXTINPUT
    // events arrive only while the controller wants typed text.
    void FollowTextWanted(bool wanted) {
        if (wanted != (SDL_IsTextInputActive() == SDL_TRUE)) {
            wanted ? SDL_StartTextInput() : SDL_StopTextInput();
        }
    }

private:
    // The taskbar's and the window switcher's picture on X11 and Windows
    // (Wayland desktops take it from the desktop entry); SDL copies the
    // pixels. Without it the system's default shows: not worth stopping for.
    void ShowIcon() {
        const melvo::editor::Canvas icon =
            melvo::editor::ScaledUp(melvo::editor::DrawAppIcon(), melvo::editor::kWindowIconScale);
        // This copy must outlive the surface, because SDL_CreateRGBSurfaceWithFormatFrom borrows
        // the pixels instead of owning them; it is freed only after SDL_FreeSurface.
        std::vector<melvo::editor::Colour> pixels = icon.pixels();  // SDL asks for writable pixels
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon.width(), icon.height(), 32,
                                                                  icon.width() * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface != nullptr) {
            SDL_SetWindowIcon(window_, surface);
            SDL_FreeSurface(surface);
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::string title_;
    bool fullscreen_ = false;
};

// Window events after which the picture must be drawn again even though nothing in the session
// changed.
bool PictureEvent(const SDL_Event& event) {
    return event.type == SDL_WINDOWEVENT &&
           (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESTORED);
}

// Starts SDL and opens the window, then loops: draw when needed, wait for events up to the
// session's next tick, hand them on, then tick. SDL_Quit comes after the inner scope, so the
// session (with its sound) and the window are destroyed first.
int Run(const std::string& path, const char* argv0, bool messagesReachUser) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        Complain(std::string("melvoedit: cannot open a window: ") + SDL_GetError() + "\n", messagesReachUser);
        return 1;
    }
    int status = 0;
    {
        Window window;
        std::string reason;
        if (!window.Open(reason)) {
            Complain("melvoedit: cannot open a window: " + reason + "\n", messagesReachUser);
            SDL_Quit();
            return 1;
        }
        SDL_StopTextInput();  // typed text only while a name is being edited
        melvo::editor::SessionOptions options;
        options.programPath = argv0;
        options.recoveryDirectory = melvo::platform::RecoveryDirectory();
        options.recoveryInterval = RecoveryInterval();
        Session session(path, options);
        melvo::editor::Canvas canvas(melvo::editor::kCanvasWidth, melvo::editor::kCanvasHeight);
        // Starts true so the first picture is shown before any event arrives.
        bool redraw = true;
        bool running = true;
        while (running) {
            if (redraw) {
                melvo::editor::DrawView(session.View(), canvas);
                window.Present(canvas);
                window.SetTitle(session.WindowTitle());
                window.FollowTextWanted(session.controller().WantsText());
                redraw = false;
            }
            // Sleeps until something happens: no redraw and no work while idle.
            const auto wait = session.TimeUntilTick(Session::Clock::now());
            SDL_Event event;
            // A zero result means the wait ran out with no event, and only the tick below runs.
            // Otherwise every queued event is drained with SDL_PollEvent before the next draw, so
            // a burst of mouse motion costs a single redraw.
            if (SDL_WaitEventTimeout(&event, static_cast<int>(wait.count())) != 0) {
                do {
                    if (PictureEvent(event)) {
                        redraw = true;
                    } else if (event.type == SDL_DROPFILE) {
                        // SDL allocates the dropped file's name; it is freed once Drop has copied
                        // it into a std::string.
                        session.Drop(event.drop.file);
                        SDL_free(event.drop.file);
                        redraw = true;
                    } else if (const auto input =
                                   melvo::editor::TranslateEvent(event, session.controller().firstBeat())) {
                        // Once Handle returns false, `running` stays false and the drain ends at
                        // that event.
                        running = session.Handle(*input) && running;
                        redraw = true;
                    }
                } while (running && SDL_PollEvent(&event) != 0);
            }
            // fullscreenToggled clears its flag as it reads it, so each request toggles the window
            // exactly once.
            if (session.fullscreenToggled()) {
                window.ToggleFullscreen();
            }
            // Runs on every turn, whether the wait ended by an event or by the timeout; a change
            // it reports, such as a new playing beat, forces a redraw.
            redraw = session.Tick(Session::Clock::now()) || redraw;
        }
    }
    SDL_Quit();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // SDL's own main is not used: the arguments are made UTF-8 here, as SDL
    // gives every other name (a dropped file, typed text).
    melvo::platform::Utf8Arguments utf8(argc, argv);
    argc = utf8.Count();
    argv = utf8.Values();
    // When this is false, Complain shows a message box as well as writing to standard error.
    const bool messagesReachUser = melvo::platform::ConnectMessagesToParentConsole();
    if (argc > 2) {
        Complain(kUsage, messagesReachUser);
        return 2;
    }
    // --help and -h print the usage to standard output and exit with 0, while too many arguments
    // exit with 2.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    melvo::platform::InstallExitSignalHandlers();
    // An empty path starts a new song without a file.
    return Run(argc == 2 ? argv[1] : "", argv[0], messagesReachUser);
}
