// Writes the starting corpus of every fuzz target: small, valid and
// nearly-valid files of each format, built from the suite's own encoders.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/bank_layout.hpp"
#include "formats/byte_io.hpp"
#include "formats/plain_wav.hpp"
#include "formats/song_record.hpp"
#include "fuzz/state_seeds.hpp"
#include "midi/smf_file.hpp"
#include "midi/song_to_midi.hpp"
#include "notation/song_notation.hpp"

namespace {

namespace fs = std::filesystem;
using ByteVector = std::vector<std::uint8_t>;

// Creates the target's directory and any missing parents, then writes the bytes in binary mode,
// truncating a seed left by an earlier run.
void Save(const fs::path& directory, const std::string& name, const ByteVector& bytes) {
    fs::create_directories(directory);
    std::ofstream out(directory / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Fills every third beat in all of its slots, so the seeds hold many notes and also empty beats
// between them. The first value runs 1..13 and the second 0..14; for example, beat 3, slot 1 gives
// 1 + 4 % 13 = 5 and (1 + 1) % 15 = 2.
melvo::SongRecord DemoSong() {
    melvo::SongRecord song = melvo::EmptySong(200);
    song.title = melvo::MakeTextField("Seed");
    song.author = melvo::MakeTextField("Melvo");
    song.bankName = melvo::MakeTextField("default.mvi");
    for (int beat = 0; beat < melvo::kBeatsPerSong; beat += 3) {
        for (int slot = 0; slot < melvo::kSlotsPerBeat; ++slot) {
            song.notes[static_cast<std::size_t>(beat)][static_cast<std::size_t>(slot)] = melvo::NoteSlot{
                static_cast<std::uint8_t>(1 + (beat + slot) % 13), static_cast<std::uint8_t>((beat / 3 + slot) % 15)};
        }
    }
    return song;
}

ByteVector SongV2() {
    const auto image = melvo::EncodeSongFileV2(DemoSong());
    return ByteVector(image.begin(), image.end());
}

ByteVector TextBytes(const std::string& text) { return ByteVector(text.begin(), text.end()); }

// A song that needs the notation's quoted texts and raw slots.
melvo::SongRecord AwkwardSong() {
    melvo::SongRecord song = DemoSong();
    song.title = melvo::MakeTextField(std::string("\x1b\"#\\\0x", 6));
    song.notes[1][0] = melvo::NoteSlot{0, 200};
    song.notes[2][2] = melvo::NoteSlot{255, 0};
    return song;
}

// Keeps the header and the 64 bytes after it, marks the copy as version 1, and appends everything
// from the V2 notes offset on. Any bytes that sit between those two points in a V2 file are left
// out.
ByteVector SongV1() {
    ByteVector v2 = SongV2();
    ByteVector v1(v2.begin(), v2.begin() + melvo::kFileHeaderSize + 64);
    v1[melvo::kHeaderVersionOffset] = 1;
    v1.insert(v1.end(), v2.begin() + static_cast<std::ptrdiff_t>(melvo::kFileNotesOffsetV2), v2.end());
    return v1;
}

// Each slot holds 8 + 3·slot 16-bit samples laid end to end after kBankFirstDataOffset, so slot 2
// holds 14 samples and declares 28 bytes. A nonzero lengthBonus makes every declared length larger
// than the data actually stored.
ByteVector Bank(std::uint32_t lengthBonus) {
    melvo::BankTable table{};
    melvo::ByteWriter data;
    for (std::size_t slot = 0; slot < melvo::kBankSlotCount; ++slot) {
        const std::size_t samples = 8 + slot * 3;
        table[slot] =
            melvo::BankTableEntry{static_cast<std::uint32_t>(samples * 2) + lengthBonus, 16, melvo::kBankSampleRate,
                                  static_cast<std::uint32_t>(melvo::kBankFirstDataOffset + data.size())};
        for (std::size_t i = 0; i < samples; ++i) {
            data.U16le(static_cast<std::uint16_t>((i * 4099 + slot * 77) & 0xFFFF));
        }
    }
    const auto prefix = melvo::EncodeBankPrefix(melvo::MakeTextField("Seeds"), melvo::MakeTextField("Melvo"), table);
    return melvo::ByteWriter().Append(prefix).Append(data.bytes()).bytes();
}

// An Amiga module: 1084-byte header, then `patterns` patterns of 64 rows.
ByteVector Module(const char* magic, int channels, std::vector<std::uint8_t> order) {
    // The pattern count is one more than the highest order entry, so every pattern that the order
    // table names is present.
    const std::uint8_t patternCount = static_cast<std::uint8_t>(1 + *std::max_element(order.begin(), order.end()));
    // Each pattern is 64 rows of 4 bytes per channel, so "M.K." with order {0, 1, 0} gives 2
    // patterns and 1084 + 2·256·4 = 3132 bytes.
    ByteVector bytes(1084 + static_cast<std::size_t>(patternCount) * 256 * static_cast<std::size_t>(channels), 0);
    const std::string name = "seed module";
    std::copy(name.begin(), name.end(), bytes.begin());
    bytes[950] = static_cast<std::uint8_t>(order.size());
    std::copy(order.begin(), order.end(), bytes.begin() + 952);
    std::copy(magic, magic + 4, bytes.begin() + 1080);
    static constexpr std::array<std::uint16_t, 8> kPeriods = {428, 381, 339, 320, 285, 254, 226, 453};
    // Only every third cell gets a note, so the patterns mix notes with empty cells.
    for (std::size_t cell = 0; cell < static_cast<std::size_t>(patternCount) * 64 * static_cast<std::size_t>(channels);
         cell += 3) {
        const std::uint16_t period = kPeriods[cell % kPeriods.size()];
        // cell % 16 gives samples 1..16, so sample 16 puts its bit in byte 0's high nibble.
        const auto sample = static_cast<std::uint8_t>(1 + cell % 16);
        // The sample number is split into a high nibble in byte 0 and a low nibble in the top of
        // byte 2, and the period takes the rest of byte 0 and all of byte 1. Cell 0 gives sample 1
        // and period 428 (0x1AC), which is written as 0x01, 0xAC, 0x10.
        const std::size_t at = 1084 + cell * 4;
        bytes[at] = static_cast<std::uint8_t>((sample & 0xF0) | (period >> 8));
        bytes[at + 1] = static_cast<std::uint8_t>(period & 0xFF);
        bytes[at + 2] = static_cast<std::uint8_t>((sample & 0x0F) << 4);
    }
    return bytes;
}

// A plain 44-byte-header PCM WAV file.
ByteVector Wav(std::size_t samples) {
    std::vector<std::int16_t> values(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        // The ramp passes through uint16 so that it wraps: i = 33 gives 33000, which becomes a
        // negative sample.
        values[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(i * 1000));
    }
    return melvo::EncodePlainWav(values);
}

// A save state: "ZSNE", then the song's notes at 5623 and its tempo at 6203.
ByteVector SaveState(std::size_t length) {
    ByteVector bytes(length, 0);
    std::copy_n("ZSNE", 4, bytes.begin());
    const ByteVector song = SongV2();
    for (std::size_t i = 0; i < melvo::kNoteBlockSize && 5623 + i < length; ++i) {
        bytes[5623 + i] = song[melvo::kFileNotesOffsetV2 + i];
    }
    if (length > 6203) {
        bytes[6203] = song[melvo::kFileTempoOffsetV2];
    }
    return bytes;
}

// The rip and inject target reads a 2-byte little-endian length, that many
// bytes of song file, and the rest as the save state.
ByteVector SongAndState(const ByteVector& song, const ByteVector& state) {
    // The song size goes in as low byte then high byte, matching the little-endian length that the
    // rip and inject target reads first.
    ByteVector bytes = {static_cast<std::uint8_t>(song.size() & 0xFF), static_cast<std::uint8_t>(song.size() >> 8)};
    bytes.insert(bytes.end(), song.begin(), song.end());
    bytes.insert(bytes.end(), state.begin(), state.end());
    return bytes;
}

// The export of the demo song: format 1, a tempo track and one track per instrument.
ByteVector ExportedMidi() { return melvo::midi::EncodeSmf(melvo::midi::SongToMidi(DemoSong()).file); }

// Format 0 as other programs write it: running status, note-ons of velocity
// 0 as note-offs, system exclusive, text and time signature, drums on channel 10.
ByteVector RunningStatusMidi() {
    const ByteVector track = {
        0x00, 0xFF, 0x03, 0x04, 'S',  'e',  'e',  'd',  0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, 0x00,
        0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xF0, 0x03, 0x7E, 0x01, 0xF7, 0x00, 0xC0, 0x49, 0x00, 0x90,
        0x3C, 0x50, 0x30, 0x3C, 0x00, 0x00, 0x3E, 0x50, 0x30, 0x3E, 0x00, 0x00, 0x99, 0x24, 0x64, 0x00, 0x2A,
        0x64, 0x30, 0x24, 0x00, 0x00, 0xFF, 0x01, 0x01, 'x',  0x00, 0x2A, 0x00, 0x00, 0xFF, 0x2F, 0x00,
    };
    // The track length is written only in the last byte of its size field, so the track bytes must
    // stay under 256.
    ByteVector bytes = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                        1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())};
    bytes.insert(bytes.end(), track.begin(), track.end());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    // The program takes exactly one argument, and a wrong count exits with 2 after printing the
    // usage line. Each seed directory is named after the fuzz target that reads it.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <output directory>\n");
        return 2;
    }
    const fs::path root = argv[1];
    Save(root / "fuzz_song_reader", "v2.mvs", SongV2());
    Save(root / "fuzz_song_reader", "v1.mvs", SongV1());
    Save(root / "fuzz_song_reader", "header-only.mvs", {'m', 'e', 'l', 'v', 3, 0, 0});
    Save(root / "fuzz_song_notation", "song.txt", TextBytes(melvo::notation::SongText(DemoSong())));
    Save(root / "fuzz_song_notation", "awkward.txt", TextBytes(melvo::notation::SongText(AwkwardSong())));
    Save(root / "fuzz_bank_playback", "exact.mvi", Bank(0));
    // Every slot of this bank claims 36 bytes more than it holds.
    Save(root / "fuzz_bank_playback", "overlong.mvi", Bank(36));
    Save(root / "fuzz_module_convert", "mk.mod", Module("M.K.", 4, {0, 1, 0}));
    // The order {1, 0} still gives two patterns, here 1084 + 2·256·8 = 5180 bytes for eight
    // channels.
    Save(root / "fuzz_module_convert", "8chn.mod", Module("8CHN", 8, {1, 0}));
    Save(root / "fuzz_wav_import", "plain.wav", Wav(64));
    // A WAV file with no samples at all.
    Save(root / "fuzz_wav_import", "tiny.wav", Wav(0));
    // A 6204-byte state is just long enough to hold the tempo byte at 6203.
    Save(root / "fuzz_rip_inject", "v2-full.bin", SongAndState(SongV2(), SaveState(6204)));
    // This 100-byte state ends before the notes offset, so it is paired with a version 1 song.
    Save(root / "fuzz_rip_inject", "v1-short.bin", SongAndState(SongV1(), SaveState(100)));
    Save(root / "fuzz_smp_song", "song.txt",
         TextBytes("TEMPO: 400.000000, EXT: 2, TIME: 3/4, SOUNDSET: soundset3.sf2\r\n"
                   "1:0,MARIO C4,YOSHI E4#,COIN G3bm1,VOL: 96\r\n2:2,HEART B2,STAR C6X,BOO A3,VOL: 127\r\n"
                   "40:1,DOG F4m2,CAT D5B,VOL: 5\r\n"));
    // Here the tempo is written with a decimal comma.
    Save(root / "fuzz_smp_song", "old-comma.txt", TextBytes("TEMPO: 812,500000, EXT: 0, TIME: 6/8\n1:0,PIG G4\n"));
    // The zero byte marks where the fuzz target splits the input. Because the song starts with
    // "TEMPO", the listed names are looked up as NAME.txt.
    Save(root / "fuzz_smp_arrangement", "arrangement.txt",
         TextBytes(std::string("one\r\ntwo*\r\n", 11) + '\0' + "TEMPO: 100.0, EXT: 0, TIME: 4/4\n1:0,CAR D4\n"));
    // This song does not start with "TEMPO", so the names are looked up with the "]MarioPaint.txt"
    // ending instead.
    Save(root / "fuzz_smp_arrangement", "mpc.txt",
         TextBytes(std::string("a\nb\n", 4) + '\0' + "4/4*ak+bh#++++++q:++++++q:pa17+qe;++++k:\"%358"));
    Save(root / "fuzz_mpc_text", "song.txt", TextBytes("4/4*ak+bh#+cp+dd+ea+fb+q:++++++q::pa17+qe;+rc+sm++++k:\"%358"));
    Save(root / "fuzz_mpc_text", "three.txt", TextBytes("3/4*ap++++++a:%1200"));
    // Layout byte, tempo 3.0 as a float, then two sprites: frame, x, y, note, set, sound, sign, used.
    Save(root / "fuzz_mpc_ds", "type0.bin",
         ByteVector{0, 0x00, 0x00, 0x40, 0x40, 3, 25, 124, 2, 0, 3, 1, 1, 17, 217, 30, 12, 0, 17, 0xFF, 1});
    // The first byte 3 picks the fourth layout, where the fuzz target copies the tempo into every
    // page. Each of these seeds is 1 + 4 + 16 bytes.
    Save(root / "fuzz_mpc_ds", "type2.bin",
         ByteVector{3, 0x00, 0x00, 0x40, 0x40, 3, 57, 14, 2, 0, 3, 0, 1, 1, 89, 131, 2, 0, 19, 0, 1});
    Save(root / "fuzz_marioseq_json", "song.json",
         TextBytes(R"({"loop":false,"notes":[["TEMPO=300",773,140,3648],[8],["TEMPO=200",1290],[],[3850]],)"
                   R"("end":4,"tempo":"370","beats":3})"));
    // Here the end lies past the five columns, and the tempo is a number instead of the quoted
    // string used in song.json.
    Save(root / "fuzz_marioseq_json", "long.json",
         TextBytes(R"({"notes":[[1],[2],[3],[4],[5]],"end":99,"tempo":900})"));
    Save(root / "fuzz_msq", "song.msq",
         TextBytes("SCORE=0D11F69000A\r\nTEMPO=314\r\nLOOP=FALSE\r\nEND=3\r\nTIME44=FALSE\r\n"));
    // The second SCORE= makes the fuzz target read a second numbered piece. That piece uses
    // CR-only line ends and the one-letter T and F values.
    Save(root / "fuzz_msq", "two.msq",
         TextBytes("SCORE=00D1000\nTEMPO=200\nLOOP=TRUE\nEND=97\nTIME44=TRUE\n"
                   "SCORE=00C2000\rTEMPO=300\rLOOP=T\rEND=2\rTIME44=F\r"));
    Save(root / "fuzz_score_link", "link.txt",
         TextBytes("https://example.org/?S=0D11F69000A&T=120&L=f&E=3&B=t&TIME44=TRUE\n"));
    Save(root / "fuzz_ams", "song.mss",
         TextBytes("<?xml version=\"1.0\"?>\n<MarioSequencerSong tempo=\"300\" measure=\"3\">\n<channelconfig/>\n"
                   "<chord volume=\"8\"><mario>CB-d</mario><xtoad>B</xtoad><coin>A</coin></chord><chord/>\n"
                   "<chord volume=\"16\"><speedmark tempo=\"450\"/><bookmark/><heart>+i</heart></chord>\n"
                   "</MarioSequencerSong>\n"));
    Save(root / "fuzz_midi_import", "exported.mid", ExportedMidi());
    Save(root / "fuzz_midi_import", "running-status.mid", RunningStatusMidi());
    const ByteVector exported = ExportedMidi();
    // Keeps only the first 100 bytes of the export, so the reader meets a file that stops partway.
    Save(root / "fuzz_midi_import", "truncated.mid", ByteVector(exported.begin(), exported.begin() + 100));
    // Editor events: a few notes placed by keys, then by a drag, then undone.
    Save(root / "fuzz_editor_events", "keys.bin",
         {0, 'c', 0, 0, 0, 13, 0, 0, 0, 129, 0, 0, 0, 13, 0, 0, 1, '=', 0, 0, 0, 'z', 0, 2});
    Save(root / "fuzz_editor_events", "drag.bin",
         {2, 20, 120, 0, 3, 60, 120, 0, 3, 90, 110, 0, 4, 90, 110, 0, 2, 200, 20, 0});
    melvo::fuzz::SaveStateSeeds(root);
    return 0;
}
