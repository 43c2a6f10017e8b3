// How fast the player's real-time path runs.
//
//   melvo_player_bench                 every figure, medians of several runs
//   melvo_player_bench --no-callgrind  the same without instruction counts
//
// 1. Per song: the notes' runs (memory and build time), then NextSample and
//    RenderSamples filling the same 4096-sample buffers from the same song
//    in the same run, as multiples of real time, after a check that both
//    give the same samples over a whole loop of the song. Where valgrind is
//    installed, callgrind counts the instructions per sample of each, which
//    unlike the times do not depend on what else the machine runs.
// 2. The runs of a worst case: every beat different bank slots and pitches,
//    at the slowest tempo, where notes ring longest.
// 3. FillAudioBuffer: one 4096-sample buffer (128 ms of sound) that holds two
//    redraws, the frames written to /dev/null with the player's own writer.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/console.hpp"
#include "platform/program_path.hpp"
#include "player/audio_fill.hpp"
#include "player/bank_file.hpp"
#include "player/sequencer.hpp"
#include "player/song_file.hpp"
#include "player/staff.hpp"

namespace melvo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kBufferSamples = 4096;  // what the audio device asks for at a time

// Slots of noise, `seconds` long each: one second of noise, repeated. One
// second is long enough to sound through a whole beat even at the highest
// pitch, so three voices sound all the time.
InstrumentBank NoiseBank(int seconds) {
    InstrumentBank bank;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> value(-32768, 32767);
    for (SampleSlot& slot : bank.slots) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds) * kOutputRate);
        for (std::size_t i = 0; i < kOutputRate; ++i) {
            samples[i] = static_cast<std::int16_t>(value(random));
        }
        for (std::size_t i = kOutputRate; i < samples.size(); ++i) {
            samples[i] = samples[i - kOutputRate];
        }
        slot.data = std::move(samples);
        slot.count = static_cast<std::uint32_t>(slot.data.size());
    }
    bank.packName = MakeTextField("Bench Pack");
    bank.author = MakeTextField("Bench");
    return bank;
}

// Three notes on every beat, over all pitches and instruments.
SongRecord ThreeVoiceSong(std::uint8_t tempo) {
    SongRecord song = EmptySong(tempo);
    song.title = MakeTextField("Three voices on every beat");
    song.author = MakeTextField("Bench");
    for (std::size_t beat = 0; beat < song.notes.size(); ++beat) {
        for (std::size_t slot = 0; slot < 3; ++slot) {
            const std::size_t n = beat * 3 + slot;
            song.notes[beat][slot] = {static_cast<std::uint8_t>(1 + n % 13), static_cast<std::uint8_t>(n % 15)};
        }
    }
    return song;
}

// Every (bank slot, pitch) pair that a note can reach, three different ones
// on every beat, at the slowest tempo: the most the runs can need.
SongRecord WorstCaseSong() {
    std::vector<NoteSlot> pairs;
    for (int instrument = 0; instrument < kInstrumentCount; ++instrument) {
        for (std::size_t pitch = 0; pitch < kPitchTable.size(); ++pitch) {
            pairs.push_back({static_cast<std::uint8_t>(pitch), static_cast<std::uint8_t>(instrument)});
        }
    }
    SongRecord song = EmptySong(0);
    song.title = MakeTextField("Every beat other slots and pitches");
    for (std::size_t n = 0; n < std::size_t{kBeatsPerSong} * kSlotsPerBeat; ++n) {
        song.notes[n / kSlotsPerBeat][n % kSlotsPerBeat] = pairs[n % pairs.size()];
    }
    return song;
}

struct BenchSong {
    std::string name;
    SongRecord song;
    const InstrumentBank* bank;
    std::int64_t timedSamples;  // per timed run of NextSample
};

std::int64_t SongSamples(const SongRecord& song) { return SamplesPerPass(song.tempo); }

constexpr std::int64_t kWorstCaseTimedSamples = 4000000;

// The two ways of filling buffers, kept out of line so that callgrind can
// count each alone.
[[gnu::noinline]] std::int64_t FillWithNextSample(Player& player, std::vector<std::int16_t>& buffer,
                                                  std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        const auto length = static_cast<std::size_t>(std::min<std::int64_t>(count - done, std::ssize(buffer)));
        for (std::size_t i = 0; i < length; ++i) {
            buffer[i] = player.NextSample();
        }
        done += static_cast<std::int64_t>(length);
    }
    return buffer[0];
}

[[gnu::noinline]] std::int64_t FillWithRenderSamples(Player& player, std::vector<std::int16_t>& buffer,
                                                     std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        const auto length = static_cast<std::size_t>(std::min<std::int64_t>(count - done, std::ssize(buffer)));
        player.RenderSamples(std::span<std::int16_t>(buffer.data(), length));
        done += static_cast<std::int64_t>(length);
    }
    return buffer[0];
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU time of this process: the machine may be shared, and time spent waiting
// for a core says nothing about the code.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct Rates {
    std::vector<double> cpu;
    std::vector<double> wall;
};

template <typename Fill>
void TimeOnce(const BenchSong& bench, bool prepared, Fill fill, std::int64_t count, Rates& rates) {
    Player player(bench.song.tempo, bench.song, *bench.bank);
    if (prepared) {
        player.PrepareRuns();
    }
    std::vector<std::int16_t> buffer(kBufferSamples);
    const double cpuStart = CpuSeconds();
    const auto wallStart = Clock::now();
    fill(player, buffer, count);
    const std::chrono::duration<double> wall = Clock::now() - wallStart;
    rates.cpu.push_back(static_cast<double>(count) / (CpuSeconds() - cpuStart));
    rates.wall.push_back(static_cast<double>(count) / wall.count());
}

void PrintRates(const char* what, const Rates& rates) {
    const double cpu = Median(rates.cpu);
    const double wall = Median(rates.wall);
    std::printf(
        "  %-13s CPU time median %7.1f million samples/s = %6.0fx real time (min %.0fx, max %.0fx);"
        " wall clock median %.0fx\n",
        what, cpu / 1e6, cpu / kOutputRate, *std::min_element(rates.cpu.begin(), rates.cpu.end()) / kOutputRate,
        *std::max_element(rates.cpu.begin(), rates.cpu.end()) / kOutputRate, wall / kOutputRate);
}

// Both ways over one whole loop of the song and a bit: the same samples and
// the same clock, or the figures mean nothing.
bool SameSamples(const BenchSong& bench) {
    Player reference(bench.song.tempo, bench.song, *bench.bank);
    Player player(bench.song.tempo, bench.song, *bench.bank);
    player.PrepareRuns();
    std::vector<std::int16_t> buffer(kBufferSamples);
    for (std::int64_t done = 0; done < SongSamples(bench.song) + 100000;
         done += static_cast<std::int64_t>(buffer.size())) {
        player.RenderSamples(buffer);
        for (const std::int16_t sample : buffer) {
            if (sample != reference.NextSample()) {
                return false;
            }
        }
    }
    return player.sampleCount() == reference.sampleCount() && player.beat() == reference.beat();
}

void ReportRuns(const BenchSong& bench) {
    constexpr int kBuilds = 7;
    std::vector<double> millis;
    NoteRuns runs;
    for (int build = 0; build < kBuilds; ++build) {
        const auto start = Clock::now();
        runs = NoteRuns::Build(bench.song, *bench.bank, SamplesPerBeat(bench.song.tempo), kDefaultRunMemoryLimit);
        const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
        millis.push_back(elapsed.count());
    }
    std::printf("  runs: %zu note runs, %.2f MiB%s, built in %.2f ms (median of %d)\n", runs.runCount(),
                static_cast<double>(runs.memoryBytes()) / (1024.0 * 1024.0),
                runs.complete() ? "" : " (limit reached: the rest is worked out as it plays)", Median(millis), kBuilds);
}

// Instructions per sample by callgrind, counting only the fill function; a
// negative result when valgrind cannot be run.
double CallgrindInstructionsPerSample(const std::string& self, int songIndex, const char* method, std::int64_t count) {
    const std::string outFile = "/tmp/melvo-bench-callgrind." + std::to_string(getpid()) + "." + method;
    const std::string function = std::strcmp(method, "next") == 0 ? "*FillWithNextSample*" : "*FillWithRenderSamples*";
    const std::string command = "valgrind --tool=callgrind --toggle-collect='" + function +
                                "' --callgrind-out-file=" + outFile + " '" + self + "' --count " + method + " " +
                                std::to_string(songIndex) + " " + std::to_string(count) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::remove(outFile.c_str());
        return -1.0;
    }
    std::ifstream out(outFile);
    std::string line;
    double instructions = -1.0;
    while (std::getline(out, line)) {
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) {
            instructions = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
        }
    }
    std::remove(outFile.c_str());
    return instructions < 0 ? instructions : instructions / static_cast<double>(count);
}

// Samples for a callgrind count: a whole loop of the song, at most two
// million.
std::int64_t CallgrindSamples(const SongRecord& song) { return std::min<std::int64_t>(SongSamples(song), 2000000); }

void BenchSongs(const std::vector<BenchSong>& songs, const std::string& self, bool callgrind) {
    constexpr int kRuns = 9;
    constexpr int kRenderFactor = 10;  // RenderSamples gets ten times the samples per run
    for (std::size_t index = 0; index < songs.size(); ++index) {
        const BenchSong& bench = songs[index];
        std::printf("%s (tempo %d, %d samples a beat)\n", bench.name.c_str(), bench.song.tempo,
                    SamplesPerBeat(bench.song.tempo));
        ReportRuns(bench);
        const bool same = SameSamples(bench);
        std::printf("  samples of RenderSamples and NextSample over a loop of the song: %s\n",
                    same ? "identical" : "DIFFERENT");
        if (!same) {
            std::exit(1);
        }
        const std::int64_t count = bench.timedSamples;
        Rates next;
        Rates render;
        for (int run = 0; run < kRuns; ++run) {
            TimeOnce(bench, false, FillWithNextSample, count, next);
            TimeOnce(bench, true, FillWithRenderSamples, kRenderFactor * count, render);
        }
        std::printf("  %d runs of %lld samples (NextSample) and %lld (RenderSamples), %zu-sample buffers\n", kRuns,
                    static_cast<long long>(count), static_cast<long long>(count) * kRenderFactor, kBufferSamples);
        PrintRates("NextSample", next);
        PrintRates("RenderSamples", render);
        std::printf("  RenderSamples / NextSample: %.1f times the speed (CPU time medians)\n",
                    Median(render.cpu) / Median(next.cpu));
        if (callgrind) {
            const std::int64_t samples = CallgrindSamples(bench.song);
            const double nextIr = CallgrindInstructionsPerSample(self, static_cast<int>(index), "next", samples);
            const double renderIr = CallgrindInstructionsPerSample(self, static_cast<int>(index), "render", samples);
            if (nextIr < 0 || renderIr < 0) {
                std::printf("  callgrind: not available\n");
            } else {
                std::printf("  callgrind over %lld samples: NextSample %.2f, RenderSamples %.3f instructions/sample\n",
                            static_cast<long long>(samples), nextIr, renderIr);
            }
        }
    }
}

// The frame writer under test is the player's own; standard output points at
// /dev/null while it runs.
class StdoutToDevNull {
public:
    StdoutToDevNull() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        close(devNull);
    }
    ~StdoutToDevNull() {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

void NoFrame(std::string_view /*frame*/) {}

void BenchFillAudio(const InstrumentBank& bank) {
    constexpr std::uint8_t kTempo = 255;  // 2353 samples per beat
    constexpr int kRuns = 501;
    const SongRecord song = ThreeVoiceSong(kTempo);
    const StaffText staves = BuildStaves(song);
    const RedrawFrames frames(song, bank, staves, FrameStyle{});
    std::vector<std::uint8_t> buffer(2 * kBufferSamples);
    std::vector<double> micros;
    {
        StdoutToDevNull quiet;
        for (int run = 0; run < kRuns; ++run) {
            // The second buffer (samples 4096..8191) ends beats 2 and 3.
            Player player(kTempo, song, bank);
            player.PrepareRuns();
            FillAudioBuffer(player, frames, NoFrame, buffer);
            const auto start = Clock::now();
            FillAudioBuffer(player, frames, &platform::WriteStdout, buffer);
            const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
            micros.push_back(elapsed.count());
        }
    }
    const double bufferMicros = 1e6 * static_cast<double>(kBufferSamples) / kOutputRate;
    const double median = Median(micros);
    std::printf("FillAudioBuffer, 4096 samples with two redraws of %zu bytes each to /dev/null, %d runs\n",
                frames.ForBeat(2).size(), kRuns);
    std::printf("  median %.1f us = %.3f%% of the buffer's %.0f ms (max %.1f us)\n", median,
                100.0 * median / bufferMicros, bufferMicros / 1000, *std::max_element(micros.begin(), micros.end()));
}

// The demo songs with the default bank, when the build has made it.
std::vector<BenchSong> DemoSongs(const InstrumentBank* defaultBank) {
    std::vector<BenchSong> songs;
    if (defaultBank == nullptr) {
        return songs;
    }
    for (const char* name : {"melvo-march", "ode-to-joy", "pixel-waltz"}) {
        SongLoadResult loaded = TryLoadSongFile(std::string(MELVO_EXAMPLES_DIR) + "/" + name + ".mvs");
        if (auto* song = std::get_if<SongRecord>(&loaded)) {
            songs.push_back(
                {std::string("demo ") + name + ", default bank", *song, defaultBank, 10 * SongSamples(*song)});
        }
    }
    return songs;
}

int Main(int argc, char** argv) {
    const InstrumentBank noiseBank = NoiseBank(1);
    const InstrumentBank longNoiseBank = NoiseBank(20);
    BankLoadResult defaultBankLoad = TryLoadInstrumentBank(MELVO_DEFAULT_BANK_DIR, "default.mvi");
    const InstrumentBank* defaultBank = std::get_if<InstrumentBank>(&defaultBankLoad);

    std::vector<BenchSong> songs = {{"three voices on every beat, one-second noise slots", ThreeVoiceSong(150),
                                     &noiseBank, 20 * SongSamples(ThreeVoiceSong(150))}};
    for (BenchSong& demo : DemoSongs(defaultBank)) {
        songs.push_back(std::move(demo));
    }
    songs.push_back(
        {"worst case for the runs, one-second noise slots", WorstCaseSong(), &noiseBank, kWorstCaseTimedSamples});
    songs.push_back({"worst case for the runs, twenty-second noise slots", WorstCaseSong(), &longNoiseBank,
                     kWorstCaseTimedSamples});
    if (defaultBank != nullptr) {
        songs.push_back(
            {"worst case for the runs, default bank", WorstCaseSong(), defaultBank, kWorstCaseTimedSamples});
    } else {
        std::printf("(no default bank built: demo songs left out)\n");
    }

    // Child mode for callgrind: fill `count` samples one way.
    if (argc == 5 && std::strcmp(argv[1], "--count") == 0) {
        const BenchSong& bench = songs.at(static_cast<std::size_t>(std::atoi(argv[3])));
        const bool render = std::strcmp(argv[2], "render") == 0;
        Player player(bench.song.tempo, bench.song, *bench.bank);
        if (render) {
            player.PrepareRuns();
        }
        std::vector<std::int16_t> buffer(kBufferSamples);
        const std::int64_t count = std::atoll(argv[4]);
        const std::int64_t first =
            render ? FillWithRenderSamples(player, buffer, count) : FillWithNextSample(player, buffer, count);
        std::printf("%lld\n", static_cast<long long>(first));
        return 0;
    }
    const bool callgrind = !(argc == 2 && std::strcmp(argv[1], "--no-callgrind") == 0);
    BenchSongs(songs, platform::ExecutablePath(argv[0]), callgrind);
    BenchFillAudio(noiseBank);
    return 0;
}

}  // namespace
}  // namespace melvo

int main(int argc, char** argv) { return melvo::Main(argc, argv); }
