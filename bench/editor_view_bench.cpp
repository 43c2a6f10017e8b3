// How much the editor's picture costs.
//
//   melvoedit_view_bench                    drawing a full frame
//   melvoedit_view_bench --idle MELVOEDIT   the CPU that an open, untouched
//                                           window uses (needs Xvfb)
//
// 1. A full frame of the busiest screen (three notes in every beat, a
//    selection, the beat being heard): DrawView alone, then DrawView with
//    the upload and the scaled copy through SDL's software renderer into
//    the largest whole multiple that fits a 3840x2160 screen (7x, 3584x2016).
//    Medians of 200 frames.
// 2. melvoedit started on an X server of its own (Xvfb -displayfd) with the
//    demo song, left alone for 2 s, then its user and system CPU time over
//    10 s from /proc, as a share of one core.
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/core/controller.hpp"
#include "editor/view/view.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace melvo::editor;

melvo::SongRecord Busy() {
    melvo::SongRecord song = melvo::EmptySong(150);
    for (int beat = 0; beat < 96; ++beat) {
        for (int slot = 0; slot < 3; ++slot) {
            song.notes[static_cast<std::size_t>(beat)][static_cast<std::size_t>(slot)] = {
                static_cast<std::uint8_t>(1 + (beat + slot * 4) % 13), static_cast<std::uint8_t>((beat + slot) % 15)};
        }
    }
    return song;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int DrawBench() {
    Controller controller(Busy());
    controller.Handle(InputEvent::KeyPress(kKeyRight, kModShift));
    controller.Handle(InputEvent::KeyPress(kKeyRight, kModShift));
    controller.SetPlayingBeat(5);
    const ViewModel view = controller.View();
    Canvas canvas(kCanvasWidth, kCanvasHeight);
    std::vector<double> drawOnly;
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        DrawView(view, canvas);
        drawOnly.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    constexpr int kScale = 7;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth * kScale, kCanvasHeight * kScale, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "no software renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, kCanvasWidth, kCanvasHeight);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kCanvasWidth, kCanvasHeight);
    std::vector<double> frame;
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        DrawView(view, canvas);
        SDL_UpdateTexture(texture, nullptr, canvas.pixels().data(), kCanvasWidth * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        frame.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("full frame, DrawView only (%dx%d): %.3f ms median\n", kCanvasWidth, kCanvasHeight, Median(drawOnly));
    std::printf("full frame, DrawView + software renderer at %dx (%dx%d): %.3f ms median\n", kScale,
                kCanvasWidth * kScale, kCanvasHeight * kScale, Median(frame));
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return 0;
}

// User plus system CPU time of a process, in clock ticks.
long CpuTicks(pid_t pid) {
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) {
        return 0;
    }
    char buffer[1024] = {};
    const std::size_t length = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    const std::string text(buffer, length);
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) {
            utime = std::stol(field);
        } else if (i == 15) {
            stime = std::stol(field);
        }
    }
    return utime + stime;
}

pid_t Spawn(const std::vector<std::string>& argv, int outFd) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (outFd >= 0) {
            dup2(outFd, 1);
        }
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

int IdleBench(const std::string& editor, const std::string& song) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return 1;
    }
    const pid_t server = Spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x800x24"}, -1);
    close(pipeFds[1]);
    char number[32] = {};
    const ssize_t got = read(pipeFds[0], number, sizeof number - 1);
    close(pipeFds[0]);
    if (got <= 0) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", (":" + std::string(number, std::strcspn(number, "\n"))).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const pid_t app = Spawn({editor, song}, -1);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long before = CpuTicks(app);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const long after = CpuTicks(app);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double share =
        100.0 * static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("idle window: %ld ticks of CPU in %.1f s = %.2f%% of one core\n", after - before, seconds, share);
    kill(app, SIGTERM);
    waitpid(app, nullptr, 0);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--idle") {
        return IdleBench(argv[2], argc >= 4 ? argv[3] : MELVO_EXAMPLES_DIR "/melvo-march.mvs");
    }
    return DrawBench();
}
