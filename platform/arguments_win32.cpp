#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/arguments.hpp"
#include "platform/wide_text.hpp"

namespace melvo::platform {

// CommandLineToArgvW splits the wide command line by the rules the C
// runtime uses for argv.
Utf8Arguments::Utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int i = 0; i < count; ++i) {
            texts_.push_back(Utf8(wide[i]));
        }
        LocalFree(wide);
    } else {
        for (int i = 0; i < argc; ++i) {
            texts_.emplace_back(argv[i]);
        }
    }
    PointAtTexts();
}

}  // namespace melvo::platform
