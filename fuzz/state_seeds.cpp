// Seeds for the save-state fuzzers: a small state of each kind, built as the
// tests build them. Uncompressed states are too large for the fuzzers'
// input limit, so their decoders get the state cut short.
#include "fuzz/state_seeds.hpp"

#include <fstream>

#include "tests/states/state_fixtures.hpp"

namespace melvo::fuzz {
namespace {

namespace fs = std::filesystem;
using test::ByteVector;

// Creates the directory and any missing parents before opening the file, so each seed directory
// appears on its first write. The bytes are written unchanged in binary mode, and any file already
// there under that name is replaced.
void Save(const fs::path& directory, const std::string& name, const ByteVector& bytes) {
    fs::create_directories(directory);
    std::ofstream out(directory / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Takes the first `size` bytes, or the whole vector when it is shorter; the min keeps the end
// iterator inside the vector. For example, a size of 65536 on a 100-byte vector gives all 100
// bytes.
ByteVector Head(const ByteVector& bytes, std::size_t size) {
    return ByteVector(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
}

}  // namespace

// Every seed is built from the same WRAM and the same Snes9x stream, so the decoders start from
// one consistent state in each wrapping. Each target directory gets its own file names.
void SaveStateSeeds(const fs::path& root) {
    const ByteVector wram = test::MarioPaintWram();
    const ByteVector snes9x = test::Snes9xStream(wram, 12);
    const ByteVector bst = test::BsnesFile(test::BsnesSerializer(wram));
    Save(root / "fuzz_save_state", "snes9x.gz", test::Gzip(snes9x));
    Save(root / "fuzz_save_state", "retroarch.state", test::Rzip(test::RetroArchContainer(snes9x)));
    Save(root / "fuzz_save_state", "mesen2.mss", test::Mesen2State(wram));
    Save(root / "fuzz_save_state", "mesens.mss", test::MesenSState(wram, false));
    // The raw Snes9x, RetroArch and bsnes decoders get only the first 65536 bytes. The gzip, rzip
    // and Mesen forms are saved whole.
    Save(root / "fuzz_save_state_snes9x", "head.000", Head(snes9x, 65536));
    Save(root / "fuzz_save_state_gzip", "snes9x.000", test::Gzip(snes9x));
    Save(root / "fuzz_save_state_rzip", "snes9x.state", test::Rzip(snes9x, 4096));
    Save(root / "fuzz_save_state_retroarch", "head.state", Head(test::RetroArchContainer(snes9x), 65536));
    Save(root / "fuzz_save_state_mesen", "mesen2.mss", test::Mesen2State(wram));
    Save(root / "fuzz_save_state_mesen", "mesens.mss", test::MesenSState(wram));
    Save(root / "fuzz_save_state_bsnes", "head.bst", Head(bst, 65536));
    Save(root / "fuzz_save_state_zip", "head.bsz", Head(test::BsnesArchive({{"Quick/Slot 1.bst", bst}}), 65536));
    // A second, tiny archive whose only entry is not a .bst file. It gives the zip reader a small
    // complete archive to start from.
    Save(root / "fuzz_save_state_zip", "small.bsz", test::BsnesArchive({{"a.txt", test::BytesOf("a")}}));
}

}  // namespace melvo::fuzz
