// How long a save state takes to read and to write back.
//
//   melvo_states_bench STATE...
//
// For each state: decode (detect, inflate, find the work RAM, check it),
// inject a song and encode the file again, and the music-data signature
// scan over the decoded state; then the scan over 64 MiB, the most any
// decoded state may hold. Each figure is the median of 5 runs in CPU time.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "states/save_state.hpp"
#include "states/zlib_streams.hpp"

namespace {

using namespace melvo::states;

constexpr int kRuns = 5;

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double MedianMilliseconds(const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const double start = CpuSeconds();
        work();
        times.push_back((CpuSeconds() - start) * 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

}  // namespace

void Measure(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto first = DecodeState(file);
        if (!std::holds_alternative<DecodedState>(first)) {
            std::printf("%s: not a state melvo reads\n", argv[i]);
            continue;
        }
        const std::array<std::uint8_t, melvo::kNoteBlockSize> notes{};
        std::size_t written = 0;
        const double decode = MedianMilliseconds([&] { first = DecodeState(file); });
        const double inject = MedianMilliseconds([&] {
            auto state = std::get<DecodedState>(DecodeState(file));
            written = InjectState(state, notes, 80).size();
        });
        const auto& flat = std::get<DecodedState>(first).flat;
        const double scan = MedianMilliseconds([&] { (void)ScanForWram(flat); });
        std::printf(
            "%s: %zu bytes, %zu decoded, %zu written: decode %.1f ms, decode+inject+encode %.1f ms, "
            "scan %.1f ms\n",
            argv[i], file.size(), flat.size(), written, decode, inject, scan);
    }
    std::vector<std::uint8_t> largest(kMaxDecodedSize);
    for (std::size_t i = 0; i < largest.size(); ++i) {
        largest[i] = static_cast<std::uint8_t>(i * 31 % 253);
    }
    std::printf("scan of 64 MiB: %.1f ms\n", MedianMilliseconds([&] { (void)ScanForWram(largest); }));
}

int main(int argc, char** argv) {
    try {
        Measure(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "melvo_states_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
