// How long melvo render takes for one song.
//
//   melvo_render_bench                      a song with three voices on every
//                                           beat and a bank of noise, built here
//   melvo_render_bench SONG.mvs BANK.mvi    that song with that bank
//
// 1. The samples alone: the sequencer's passes and the ring-out, to a sink
//    that keeps nothing.
// 2. The whole command's work for .wav, .flac and .ogg: read the song and the
//    bank, render, encode, write and put the file in place (fsync included).
// Each figure is the median of several runs, in CPU time (the machine may be
// shared) and wall-clock time.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "formats/song_record.hpp"
#include "platform/file_byte_source.hpp"
#include "platform/files.hpp"
#include "player/sequencer.hpp"
#include "player/song_file.hpp"
#include "services/audio_export.hpp"
#include "services/song_render.hpp"

namespace melvo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Three notes on every beat, over all pitches and instruments.
SongRecord BenchSong() {
    SongRecord song = EmptySong(150);
    song.title = MakeTextField("Three voices on every beat");
    song.bankName = MakeTextField("bench.mvi");
    for (std::size_t beat = 0; beat < song.notes.size(); ++beat) {
        for (std::size_t slot = 0; slot < 3; ++slot) {
            const std::size_t n = beat * 3 + slot;
            song.notes[beat][slot] = {static_cast<std::uint8_t>(1 + n % 13), static_cast<std::uint8_t>(n % 15)};
        }
    }
    return song;
}

// Sixteen slots of one second of noise each: the hardest sound to compress.
std::vector<std::uint8_t> BenchBankFile() {
    std::vector<std::uint8_t> file(kBankFirstDataOffset);
    const auto header = EncodeBankHeader(MakeTextField("Bench noise"), MakeTextField("Bench"));
    std::copy(header.begin(), header.end(), file.begin());
    BankTable table{};
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> value(-32768, 32767);
    for (std::size_t slot = 0; slot < kBankSlotCount; ++slot) {
        table[slot] = {2 * kBankSampleRate, kBankBitsPerSample, kBankSampleRate,
                       static_cast<std::uint32_t>(file.size())};
        for (std::uint32_t i = 0; i < kBankSampleRate; ++i) {
            const auto sample = static_cast<std::uint16_t>(value(random));
            file.push_back(static_cast<std::uint8_t>(sample & 0xFF));
            file.push_back(static_cast<std::uint8_t>(sample >> 8));
        }
    }
    const auto encoded = EncodeBankTable(table);
    std::copy(encoded.begin(), encoded.end(), file.begin() + kBankTableOffset);
    return file;
}

struct Timing {
    double cpu = 0;
    double wall = 0;
};

template <typename Work>
Timing Measure(Work work) {
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int run = 0; run < kRuns; ++run) {
        const double cpuStart = CpuSeconds();
        const auto wallStart = Clock::now();
        work();
        const std::chrono::duration<double> elapsed = Clock::now() - wallStart;
        cpu.push_back(CpuSeconds() - cpuStart);
        wall.push_back(elapsed.count());
    }
    return {Median(cpu), Median(wall)};
}

void Print(const char* what, const Timing& timing, double audioSeconds) {
    std::printf("  %-28s CPU %7.1f ms (%5.0fx real time)   wall %7.1f ms\n", what, 1000 * timing.cpu,
                audioSeconds / timing.cpu, 1000 * timing.wall);
}

int Main(int argc, char** argv) {
    if (argc != 1 && argc != 3) {
        std::fputs("usage: melvo_render_bench [SONG.mvs BANK.mvi]\n", stderr);
        return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "melvo-render-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fputs("cannot make a scratch directory\n", stderr);
        return 1;
    }
    const std::filesystem::path scratch(pattern);
    std::string songPath = argc == 3 ? argv[1] : (scratch / "bench.mvs").string();
    std::string bankPath = argc == 3 ? argv[2] : (scratch / "bench.mvi").string();
    if (argc == 1) {
        platform::WriteFileAtomically(songPath, EncodeSongFileV2(BenchSong()));
        platform::WriteFileAtomically(bankPath, BenchBankFile());
    }

    // The samples alone, from the records in memory.
    const services::RenderRequest probe{songPath, (scratch / "probe.wav").string(), bankPath, 1, argv[0]};
    const auto probed = services::RenderSongFile(probe);
    if (const auto* failure = std::get_if<services::RenderFailure>(&probed)) {
        std::fprintf(stderr, "%s\n", failure->message.c_str());
        return 1;
    }
    const double audioSeconds = static_cast<double>(std::get<services::RenderedFile>(probed).samples) / kOutputRate;
    std::printf("Rendering %s with %s: %.2f s of audio (one pass and its ring-out), median of %d runs\n",
                songPath.c_str(), bankPath.c_str(), audioSeconds, kRuns);

    const auto song = TryLoadSongFile(songPath);
    const auto bankFile = platform::RegularFile::Open(bankPath);
    if (!std::holds_alternative<SongRecord>(song) || !bankFile) {
        return 1;
    }
    const BankLoadResult bank = ParseInstrumentBank(platform::FileByteSource(*bankFile));
    if (!std::holds_alternative<InstrumentBank>(bank)) {
        return 1;
    }
    std::int64_t checksum = 0;
    const Timing samplesOnly = Measure([&] {
        services::RenderSong(std::get<SongRecord>(song), std::get<InstrumentBank>(bank), 1,
                             [&](std::span<const std::int16_t> block) {
                                 checksum += block.back();
                                 return true;
                             });
    });
    Print("the samples alone", samplesOnly, audioSeconds);

    for (const char* extension : {".wav", ".flac", ".ogg"}) {
        const services::RenderRequest request{songPath, (scratch / (std::string("out") + extension)).string(), bankPath,
                                              1, argv[0]};
        const Timing timing = Measure([&] { (void)services::RenderSongFile(request); });
        Print((std::string("melvo render to ") + extension).c_str(), timing, audioSeconds);
    }
    std::printf("  [checksum %lld]\n", static_cast<long long>(checksum));
    std::filesystem::remove_all(scratch);
    return 0;
}

}  // namespace
}  // namespace melvo

int main(int argc, char** argv) {
    try {
        return melvo::Main(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        std::fputs("failed\n", stderr);
    }
    return 1;
}
