// Super Mario Paint songs from strangers: any text must read or be refused
// with a line, and what reads must place cleanly.
#include <cstddef>
#include <cstdint>

#include "community/smp_song.hpp"
#include "community_fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace melvo::community;
    auto parsed = ParseSmpSong(AsText({data, size}), "fuzz");
    if (auto* score = std::get_if<Score>(&parsed)) {
        CheckScores({std::move(*score)});
    } else if (std::get<ReadFailure>(parsed).reason.empty()) {
        __builtin_trap();
    }
    return 0;
}
