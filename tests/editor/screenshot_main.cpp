// melvoedit_screenshot SONG.mvs OUT.png [SCALE [help]]: the editor's picture
// of a song, as the window shows it after a few edits (with the help overlay
// when asked), written as a PNG.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/core/controller.hpp"
#include "editor/files/open_file.hpp"
#include "editor/files/png_writer.hpp"
#include "editor/view/view.hpp"

int main(int argc, char** argv) {
    using namespace melvo::editor;
    if (argc < 3) {
        std::fputs("usage: melvoedit_screenshot SONG.mvs OUT.png [SCALE [help]]\n", stderr);
        return 2;
    }
    const auto opened = OpenAnyFile(argv[1]);
    if (const auto* failure = std::get_if<OpenFailure>(&opened)) {
        std::fprintf(stderr, "%s\n", failure->message.c_str());
        return 1;
    }
    Controller controller(std::get<OpenedFile>(opened).song);
    controller.SetHasFile(true);
    const std::string path = argv[1];
    controller.SetFileName(path.substr(path.find_last_of('/') + 1));
    // A user at work: an instrument chosen, the cursor moved on, a few beats selected.
    for (const InputEvent& event :
         {InputEvent::KeyPress('c'), InputEvent::KeyPress(kKeyRight), InputEvent::KeyPress(kKeyRight),
          InputEvent::KeyPress(kKeyRight), InputEvent::KeyPress(kKeyUp), InputEvent::KeyPress(kKeyUp),
          InputEvent::KeyPress(kKeyRight, kModShift), InputEvent::KeyPress(kKeyRight, kModShift),
          InputEvent::KeyPress(kKeyRight, kModShift)}) {
        controller.Handle(event);
    }
    if (argc > 4 && std::string(argv[4]) == "help") {
        controller.Handle(InputEvent::KeyPress(kKeyF1));
    }
    controller.SetPlayingBeat(1);
    controller.SetMessage("3 beats selected");
    Canvas canvas(kCanvasWidth, kCanvasHeight);
    DrawView(controller.View(), canvas);
    const int scale = argc > 3 ? std::atoi(argv[3]) : 1;
    if (scale < 1 || scale > 8) {
        return 2;
    }
    const Canvas scaled = ScaledUp(canvas, scale);
    return WritePng(argv[2], scaled.width(), scaled.height(), scaled.pixels()) ? 0 : 1;
}
