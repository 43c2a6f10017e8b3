// Advanced Mario Sequencer songs from strangers: any bytes must read or be
// refused with a line; what reads must place cleanly.
#include <cstddef>
#include <cstdint>

#include "community/ams_xml.hpp"
#include "community_fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace melvo::community;
    const ScoreRead read = ReadAms({reinterpret_cast<const char*>(data), size});
    if (const auto* failure = std::get_if<ReadFailure>(&read)) {
        if (failure->reason.empty() || failure->position == 0) {
            __builtin_trap();
        }
        return 0;
    }
    CheckScores({std::get<Score>(read)});
    return 0;
}
