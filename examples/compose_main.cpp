// melvo_compose: compiles a song written in the text notation into a
// version-2 song file, e.g. melvo_compose ode-to-joy.txt ode-to-joy.mvs
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "notation/song_notation.hpp"
#include "platform/files.hpp"

// Returns 2 for wrong usage, 1 for any read, compile or write failure, and 0 once the song file is
// written.
int main(int argc, char** argv) {
    using namespace melvo;
    if (argc != 3) {
        std::fputs("usage: melvo_compose <notation.txt> <song.mvs>\n", stderr);
        return 2;
    }
    const std::string source = argv[1];
    const std::string target = argv[2];
    std::ifstream in(source, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The input stream is left failed when the file cannot be opened.
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", source.c_str());
        return 1;
    }
    // This is checked before compiling, so a run that names one file twice never writes to it.
    if (platform::IsSameFile(source, target)) {
        std::fprintf(stderr, "%s: the song would replace its own notation\n", target.c_str());
        return 1;
    }
    const notation::CompileResult result = notation::CompileSong(text.str());
    // Every error is printed, each as file:line:column: message, and nothing is written.
    if (const auto* errors = std::get_if<std::vector<notation::NotationError>>(&result)) {
        for (const notation::NotationError& error : *errors) {
            std::fprintf(stderr, "%s:%d:%d: %s\n", source.c_str(), error.line, error.column, error.message.c_str());
        }
        return 1;
    }
    const SongFileImage image = EncodeSongFileV2(std::get<SongRecord>(result));
    // The song file is written only through WriteFileAtomically; a failed write is reported and
    // gives exit code 1.
    if (!platform::WriteFileAtomically(target, image)) {
        std::fprintf(stderr, "%s: cannot be written\n", target.c_str());
        return 1;
    }
    return 0;
}
