// melvoedit_icon SIZE OUT.png: the editor's icon at SIZE pixels (a whole
// multiple of its own size), as a PNG for the desktop. Run by the build.
#include <cstdio>
#include <cstdlib>

#include "editor/files/png_writer.hpp"
#include "editor/view/app_icon.hpp"

int main(int argc, char** argv) {
    using namespace melvo::editor;
    if (argc != 3) {
        std::fputs("usage: melvoedit_icon SIZE OUT.png\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < kAppIconSize || size % kAppIconSize != 0) {
        std::fprintf(stderr, "melvoedit_icon: %s is not a whole multiple of %d\n", argv[1], kAppIconSize);
        return 2;
    }
    const Canvas icon = ScaledUp(DrawAppIcon(), size / kAppIconSize);
    if (!WritePng(argv[2], icon.width(), icon.height(), icon.pixels(), PngChannels::Rgba)) {
        std::fprintf(stderr, "melvoedit_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
