/*
 * Builds synthetic save states for every emulator and container the tests read, all around one
 * work-RAM image. MarioPaintWram makes that image from filler, with the note words at 0x9E4 and
 * the song fields up to 0xC34 set, or with that area zeroed to stand for another game.
 * Per-emulator builders lay the image out in their own format, and the wrapper builders take any
 * built bytes, so kinds nest the way EveryStateKind lists them, each with the emulator and form a
 * decoder must report. All filler comes from Fill, so every build is identical from run to run.
 */
#include "tests/states/state_fixtures.hpp"

#include <algorithm>
#include <string_view>

#include "formats/byte_io.hpp"
#include "states/music_data.hpp"
#include "states/zlib_streams.hpp"
#include "tests/support/corpus.hpp"

namespace melvo::test {
namespace {

// Where the note words begin in the work RAM.
constexpr std::size_t kNotes = 0x9E4;

void Put(ByteVector& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
void Put(ByteVector& out, const ByteVector& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
// Little-endian, like every multi-byte field built here except the long Snes9x length.
void Put16(ByteVector& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(ByteVector& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}
// Appends count filler bytes (i * 31 + seed) % 253, so values stay within 0 to 252; with seed 7
// they begin 7, 38, 69.
void Fill(ByteVector& out, std::size_t count, std::uint8_t seed) {
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>((i * 31 + seed) % 253));
    }
}

// A block is a three-letter name, a colon, the length, a colon, then the data. Up to 999999 bytes
// the length is six zero-padded decimal digits, so 48 bytes give CPU:000048:; longer data gets :--
// followed by four big-endian length bytes.
ByteVector Snes9xBlock(std::string_view name, const ByteVector& data) {
    ByteVector out;
    Put(out, name);
    if (data.size() > 999999) {
        Put(out, ":--");
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(data.size() >> shift));
        }
        Put(out, ":");
    } else {
        std::string digits = std::to_string(data.size());
        Put(out, ":" + std::string(6 - digits.size(), '0') + digits + ":");
    }
    Put(out, data);
    return out;
}

ByteVector Filled(std::size_t count, std::uint8_t seed) {
    ByteVector out;
    Fill(out, count, seed);
    return out;
}

ByteVector Zlib(const ByteVector& bytes) { return states::Deflate(bytes, states::StreamWrapper::Zlib, 6); }

}  // namespace

// Every slot starts as the empty word FF DF, pitch byte first, at (beat * 3 + slot) * 2. Four
// slots are then set to the cases the game reads specially: a plain note, a note with 0x20 set in
// the instrument byte, an empty FF FF, and a word with bit 15 set.
ByteVector GameNoteWords() {
    ByteVector words;
    for (int i = 0; i < kBeatsPerSong * kSlotsPerBeat; ++i) {
        words.push_back(0xFF);
        words.push_back(0xDF);
    }
    auto set = [&](int beat, int slot, std::uint8_t pitch, std::uint8_t instrument) {
        words[static_cast<std::size_t>((beat * 3 + slot) * 2)] = pitch;
        words[static_cast<std::size_t>((beat * 3 + slot) * 2 + 1)] = instrument;
    };
    set(0, 0, 3, 0x05);
    set(1, 1, 7, 0x25);
    set(2, 2, 0xFF, 0xFF);
    set(3, 0, 0x04, 0x8A);
    return words;
}

// The rip of GameNoteWords: only the first two slots are notes, and the second has its 0x20 bit
// cleared (0x25 reads as 5); the other slots keep the array's value-initialised NoteSlot, which
// the rip must match.
std::array<BeatNotes, kBeatsPerSong> GameNotesRipped() {
    std::array<BeatNotes, kBeatsPerSong> notes{};
    notes[0][0] = NoteSlot{3, 5};
    notes[1][1] = NoteSlot{7, 5};
    return notes;
}

// Without marioPaint, bytes 0x9E4 to 0xC33 are zeroed and nothing else is set. Otherwise the note
// words go in first and the fields after: 0x310 at 0xC24, 0 at 0xC26, the tempo as a 16-bit word
// with a zero high byte, its increment, 0 at 0xC2E and 1 at 0xC32.
ByteVector MarioPaintWram(const ByteVector& noteWords, std::uint8_t tempo, bool marioPaint) {
    ByteVector wram = Filled(states::kWramSize, 7);
    if (!marioPaint) {
        std::fill(wram.begin() + kNotes, wram.begin() + 0xC34, std::uint8_t{0});
        return wram;
    }
    std::copy(noteWords.begin(), noteWords.end(), wram.begin() + kNotes);
    WriteU16le(wram, 0xC24, 0x310);
    WriteU16le(wram, 0xC26, 0);
    WriteU16le(wram, 0xC28, tempo);
    // Tempo 0x50 gives 94 * 0x323819 = 0x1270992E; the product is taken modulo 2^32.
    WriteU32le(wram, 0xC2A, (tempo + 14u) * 0x323819u);
    WriteU32le(wram, 0xC2E, 0);
    WriteU16le(wram, 0xC32, 1);
    return wram;
}

// After the 26-character signature, 0x1A and a version byte, filler runs up to 0xC13, where the
// work RAM begins; 65536 + 2000 more bytes follow it.
ByteVector ZsnesState(const ByteVector& wram, bool v143) {
    ByteVector out;
    Put(out, v143 ? "ZSNES Save State File V143" : "ZSNES Save State File V0.6");
    out.push_back(0x1A);
    out.push_back(v143 ? 0x8F : 0x3C);
    Fill(out, 0xC13 - out.size(), 1);  // registers
    Put(out, wram);
    Fill(out, 65536 + 2000, 2);  // VRAM and what follows
    return out;
}

// Version 1 writes the #!snes9x magic, a 0x10000-byte SRA block and APU as its last block; other
// versions write #!s9xsnp with four digits, so 7 gives #!s9xsnp:0007. From version 12 on, NAM
// holds 8 bytes in place of a path. hugeBlockFirst puts a 1000001-byte block ahead of RAM, so the
// long length form comes first.
ByteVector Snes9xStream(const ByteVector& wram, int version, bool hugeBlockFirst) {
    ByteVector out;
    if (version == 1) {
        Put(out, "#!snes9x:0001\n");
    } else {
        std::string digits = std::to_string(version);
        Put(out, "#!s9xsnp:" + std::string(4 - digits.size(), '0') + digits + "\n");
    }
    if (version >= 12) {
        Put(out, Snes9xBlock("NAM", ByteVector{'R', 'e', 'm', 'o', 'v', 'e', 'd', 0}));
    } else {
        Put(out, Snes9xBlock("NAM", test::BytesOf("C:\\Games\\Mario Paint (Japan, USA).sfc")));
    }
    if (hugeBlockFirst) {
        Put(out, Snes9xBlock("BIG", Filled(1000001, 9)));
    }
    Put(out, Snes9xBlock("CPU", Filled(48, 3)));
    Put(out, Snes9xBlock("REG", Filled(16, 4)));
    Put(out, Snes9xBlock("PPU", Filled(2649, 5)));
    Put(out, Snes9xBlock("DMA", Filled(152, 6)));
    Put(out, Snes9xBlock("VRA", Filled(65536, 7)));
    Put(out, Snes9xBlock("RAM", wram));
    Put(out, Snes9xBlock("SRA", Filled(version == 1 ? 0x10000 : 0x20000, 8)));
    Put(out, Snes9xBlock("FIL", Filled(32768, 9)));
    Put(out, Snes9xBlock(version == 1 ? "APU" : "SND", Filled(1000, 10)));
    return out;
}

ByteVector Gzip(const ByteVector& bytes) { return states::Deflate(bytes, states::StreamWrapper::Gzip, 9); }

// The layout is the 8-byte magic, the chunk size, and the decoded size as two 32-bit words (the
// high one 0 here), then every chunk of at most chunkSize input bytes, zlib-packed behind its
// packed length. With chunks of 65536, a 150000-byte input gives chunks of 65536, 65536 and 18928.
ByteVector Rzip(const ByteVector& bytes, std::uint32_t chunkSize) {
    ByteVector out;
    Put(out, std::string_view("#RZIPv\x01#", 8));
    Put32(out, chunkSize);
    Put32(out, static_cast<std::uint32_t>(bytes.size()));
    Put32(out, 0);
    for (std::size_t at = 0; at < bytes.size(); at += chunkSize) {
        const ByteVector chunk(
            bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(at + chunkSize, bytes.size())));
        const ByteVector packed = Zlib(chunk);
        Put32(out, static_cast<std::uint32_t>(packed.size()));
        Put(out, packed);
    }
    return out;
}

// A block is a four-character id, a 32-bit length and the data; MEM carries the core's state and
// END closes the list.
ByteVector RetroArchContainer(const ByteVector& core) {
    ByteVector out;
    Put(out, std::string_view("RASTATE\x01", 8));
    auto block = [&](std::string_view id, const ByteVector& data) {
        Put(out, id);
        Put32(out, static_cast<std::uint32_t>(data.size()));
        Put(out, data);
        // (8 - size % 8) % 8 gives 5 bytes 3 bytes of padding and 8 bytes none, since the outer %
        // 8 turns 8 into 0.
        out.resize(out.size() + (8 - data.size() % 8) % 8, 0);
    };
    block("RPLY", Filled(5, 11));
    block("MEM ", core);
    block("ACHV", Filled(12, 12));
    block("END ", {});
    return out;
}

// BST1, the total size, a 16-byte zero-padded version field, a 512-byte description, two setting
// bytes and filler, then the work RAM between filler.
ByteVector BsnesSerializer(const ByteVector& wram, const std::string& version) {
    ByteVector out;
    Put(out, "BST1");
    Put32(out, 0);  // the size, set below
    ByteVector versionField(16, 0);
    std::copy(version.begin(), version.end(), versionField.begin());
    Put(out, versionField);
    ByteVector description(512, 0);
    Put(out, description);
    out.push_back(1);  // synchronize
    out.push_back(0);  // fastPPU
    Fill(out, 20, 13);
    Fill(out, 32768, 14);  // cartridge SRAM
    Fill(out, 86, 15);     // CPU
    Put(out, wram);
    Fill(out, 4000, 16);
    // The size counts the whole serializer, including itself, so it can only be written once
    // everything else is in place.
    WriteU32le(out, 4, static_cast<std::uint32_t>(out.size()));
    return out;
}

// Unlike BsnesSerializer, the word after BST1 stays 0, and a trailing word holds the total length
// counting itself, out.size() + 4 before it is appended.
ByteVector HiganSerializer(const ByteVector& wram) {
    ByteVector out;
    Put(out, "BST1");
    Put32(out, 0);
    Fill(out, 3000, 17);
    Put(out, wram);
    Fill(out, 3000, 18);
    Put32(out, static_cast<std::uint32_t>(out.size() + 4));
    return out;
}

// The RLE written as literal runs only, as an encoder may.
ByteVector BsnesFile(const ByteVector& serializer) {
    ByteVector packed;
    Put32(packed, static_cast<std::uint32_t>(serializer.size()));
    Put32(packed, 0);
    for (std::size_t at = 0; at < serializer.size(); at += 128) {
        const std::size_t count = std::min<std::size_t>(128, serializer.size() - at);
        packed.push_back(static_cast<std::uint8_t>(count - 1));
        packed.insert(packed.end(), serializer.begin() + static_cast<std::ptrdiff_t>(at),
                      serializer.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
    const ByteVector preview = {0x08, 0, 0, 0, 0, 0, 0, 0, 0x84, 0x1F, 0x7C};  // 8 pixels of one colour
    ByteVector out;
    Put32(out, 0x5A220000);
    Put32(out, static_cast<std::uint32_t>(packed.size()));
    Put32(out, static_cast<std::uint32_t>(preview.size()));
    Put(out, packed);
    Put(out, preview);
    return out;
}

// A ZIP with every entry stored: for each entry a local header, its name and data, and a directory
// entry pointing back at that header's offset, then the directory and an end record with the entry
// count twice, the directory's size and its offset.
ByteVector BsnesArchive(const std::vector<std::pair<std::string, ByteVector>>& entries) {
    ByteVector out;
    ByteVector directory;
    for (const auto& entry : entries) {
        const std::string& name = entry.first;
        const ByteVector& data = entry.second;
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = states::Crc32(data);
        // Fields shared by both headers: flags, method, time, date, CRC-32, both sizes (equal,
        // since nothing is compressed), name length and extra length.
        auto common = [&](ByteVector& to) {
            Put16(to, 0);       // flags
            Put16(to, 0);       // stored
            Put16(to, 0x6000);  // time
            Put16(to, 0x5A21);  // date
            Put32(to, crc);
            Put32(to, static_cast<std::uint32_t>(data.size()));
            Put32(to, static_cast<std::uint32_t>(data.size()));
            Put16(to, static_cast<std::uint16_t>(name.size()));
            Put16(to, 0);
        };
        Put32(out, 0x04034B50);
        Put16(out, 10);
        common(out);
        Put(out, name);
        Put(out, data);
        Put32(directory, 0x02014B50);
        Put16(directory, 10);
        Put16(directory, 10);
        common(directory);
        // Comment length, disk number and both attribute fields are zero, and the local header's
        // offset follows them.
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offset);
        Put(directory, name);
    }
    const std::uint32_t directoryAt = static_cast<std::uint32_t>(out.size());
    Put(out, directory);
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint16_t>(entries.size()));
    Put16(out, static_cast<std::uint16_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(directory.size()));
    Put32(out, directoryAt);
    Put16(out, 0);
    return out;
}

// A record is a key, a zero byte, a 32-bit length and the value; workRamX shares workRam's prefix,
// so only an exact key match finds the work RAM. After the header words come a zlib screen with
// its sizes, the game name with its length and a flag byte; when the flag is 1, the records follow
// zlib-packed behind their decoded and packed sizes, and when it is 0 they follow as they are.
ByteVector Mesen2State(const ByteVector& wram, bool compressed, std::uint32_t console) {
    ByteVector data;
    auto record = [&](std::string_view key, const ByteVector& value) {
        Put(data, key);
        data.push_back(0);
        Put32(data, static_cast<std::uint32_t>(value.size()));
        Put(data, value);
    };
    record("cpu.a", Filled(2, 19));
    record("memoryManager.masterClock", Filled(8, 20));
    record("memoryManager.workRamX", Filled(100, 21));  // a longer key beginning the same
    record("memoryManager.workRam", wram);
    record("ppu.vram", Filled(65536, 22));

    ByteVector out;
    Put(out, "MSS");
    Put32(out, 0x020101);
    Put32(out, 4);
    Put32(out, console);
    const ByteVector screen = Zlib(Filled(256 * 239 * 4, 23));
    Put32(out, 256 * 239 * 4);
    Put32(out, 256);
    Put32(out, 239);
    Put32(out, 100);
    Put32(out, static_cast<std::uint32_t>(screen.size()));
    Put(out, screen);
    Put32(out, 11);
    Put(out, "Mario Paint");
    out.push_back(compressed ? 1 : 0);
    if (compressed) {
        const ByteVector packed = states::Deflate(data, states::StreamWrapper::Zlib, 1);
        Put32(out, static_cast<std::uint32_t>(data.size()));
        Put32(out, static_cast<std::uint32_t>(packed.size()));
        Put(out, packed);
    } else {
        Put(out, data);
    }
    return out;
}

// The data is a series of blocks, each a 32-bit length and its contents; the memory-manager block
// puts the size word 0x20000 just before the work RAM. The header holds a 40-character string, a
// zero byte, an optional zlib picture with its width and height, and the game name; the data
// always follows zlib-packed, behind its decoded and packed sizes.
ByteVector MesenSState(const ByteVector& wram, bool screen) {
    ByteVector data;
    auto block = [&](const ByteVector& inside) {
        Put32(data, static_cast<std::uint32_t>(inside.size()));
        Put(data, inside);
    };
    block(Filled(300, 24));  // CPU
    ByteVector memoryManager;
    Fill(memoryManager, 40, 25);
    Put32(memoryManager, 0x20000);
    Put(memoryManager, wram);
    Fill(memoryManager, 24, 26);
    block(memoryManager);
    block(Filled(5000, 27));

    ByteVector out;
    Put(out, "MSS");
    Put32(out, 0x000400);
    Put32(out, 8);
    Put(out, "0123456789abcdef0123456789ABCDEF01234567");
    out.push_back(0);  // not a Game Boy
    if (screen) {
        const ByteVector picture = Zlib(Filled(512 * 478 * 4 / 16, 28));
        Put32(out, 512);
        Put32(out, 478);
        Put32(out, static_cast<std::uint32_t>(picture.size()));
        Put(out, picture);
    }
    Put32(out, 11);
    Put(out, "Mario Paint");
    const ByteVector packed = Zlib(data);
    Put32(out, static_cast<std::uint32_t>(data.size()));
    Put32(out, static_cast<std::uint32_t>(packed.size()));
    Put(out, packed);
    return out;
}

// Each case gives a name, a builder from work RAM to file, and the emulator and form a decoder
// must report; a form lists its layers from the outside in, as in "rzip, RASTATE container, zlib".
std::vector<StateKindCase> EveryStateKind() {
    return {
        {"ZsnesV143", [](const ByteVector& w) { return ZsnesState(w, true); }, "ZSNES", "uncompressed"},
        {"ZsnesV06", [](const ByteVector& w) { return ZsnesState(w, false); }, "ZSNES", "uncompressed"},
        {"Snes9xGzip", [](const ByteVector& w) { return Gzip(Snes9xStream(w, 7)); }, "Snes9x", "gzip"},
        {"Snes9xPlain", [](const ByteVector& w) { return Snes9xStream(w, 11); }, "Snes9x", "uncompressed"},
        {"Snes9xShortName", [](const ByteVector& w) { return Gzip(Snes9xStream(w, 12)); }, "Snes9x", "gzip"},
        {"Snes9xOld", [](const ByteVector& w) { return Gzip(Snes9xStream(w, 1)); }, "Snes9x", "gzip"},
        {"Snes9xLongBlock", [](const ByteVector& w) { return Snes9xStream(w, 10, true); }, "Snes9x", "uncompressed"},
        {"RetroArchRzipSnes9x", [](const ByteVector& w) { return Rzip(RetroArchContainer(Snes9xStream(w, 12))); },
         "RetroArch with its Snes9x core", "rzip, RASTATE container"},
        {"RetroArchPlainSnes9x", [](const ByteVector& w) { return RetroArchContainer(Snes9xStream(w, 12)); },
         "RetroArch with its Snes9x core", "RASTATE container"},
        {"RetroArchRzipNoContainer", [](const ByteVector& w) { return Rzip(Snes9xStream(w, 11), 65536); }, "Snes9x",
         "rzip"},
        {"RetroArchBsnes", [](const ByteVector& w) { return Rzip(RetroArchContainer(BsnesSerializer(w))); },
         "RetroArch with its bsnes core", "rzip, RASTATE container"},
        {"RetroArchMesenS", [](const ByteVector& w) { return Rzip(RetroArchContainer(MesenSState(w, false))); },
         "RetroArch with its Mesen-S core", "rzip, RASTATE container, zlib"},
        {"PlainBsnesCore", [](const ByteVector& w) { return BsnesSerializer(w); }, "bsnes", "uncompressed"},
        {"Higan", [](const ByteVector& w) { return HiganSerializer(w); }, "bsnes", "uncompressed"},
        {"BsnesFile", [](const ByteVector& w) { return BsnesFile(BsnesSerializer(w)); }, "bsnes", "RLE"},
        {"BsnesHdFile", [](const ByteVector& w) { return BsnesFile(BsnesSerializer(w, "114.2")); }, "bsnes", "RLE"},
        {"BsnesArchive",
         [](const ByteVector& w) {
             return BsnesArchive(
                 {{"Quick/Undo.txt", BytesOf("not a state")}, {"Quick/Slot 1.bst", BsnesFile(BsnesSerializer(w))}});
         },
         "bsnes", "ZIP entry \"Quick/Slot 1.bst\", RLE"},
        {"ArchiveOfAPlainState",
         [](const ByteVector& w) {
             return BsnesArchive({{"a.zst", ZsnesState(w)}});
         },
         "ZSNES", "ZIP entry \"a.zst\""},
        {"Mesen2", [](const ByteVector& w) { return Mesen2State(w); }, "Mesen 2", "zlib"},
        {"Mesen2Plain", [](const ByteVector& w) { return Mesen2State(w, false); }, "Mesen 2", "uncompressed"},
        {"MesenS", [](const ByteVector& w) { return MesenSState(w); }, "Mesen-S", "zlib"},
    };
}

std::filesystem::path CorpusStates() { return CorpusFolder("states"); }

}  // namespace melvo::test
