// Writes the sixteen WAV files of the default bank into the directory given.
#include <cstdio>
#include <string>

#include "default-bank/bank_sounds.hpp"
#include "formats/plain_wav.hpp"
#include "platform/files.hpp"

int main(int argc, char** argv) {
    using namespace melvo;
    if (argc != 2) {
        std::fputs("usage: melvo_bank_sounds <directory>\n", stderr);
        return 2;
    }
    const std::string directory = argv[1];
    const auto& sounds = default_bank::BankSounds();
    // Slot i is synthesised, encoded as WAV and written under kWavFileNames[i]; the first write
    // that fails ends the run with 1, and files already written stay in place.
    for (std::size_t slot = 0; slot < sounds.size(); ++slot) {
        const std::string path = directory + platform::kPathSeparator + std::string(kWavFileNames[slot]);
        const auto wav = EncodePlainWav(sounds[slot].synthesise());
        if (!platform::WriteFileAtomically(path, wav)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
