// MarioSequencer JSON songs from strangers: any bytes must read or be
// refused with a reason; what reads must place cleanly and come back
// through the writer with the same columns.
#include <cstddef>
#include <cstdint>

#include "community/marioseq_json.hpp"
#include "community_fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace melvo::community;
    const ScoreRead read = ReadMarioSequencerJson({reinterpret_cast<const char*>(data), size});
    if (const auto* failure = std::get_if<ReadFailure>(&read)) {
        if (failure->reason.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const Score& score = std::get<Score>(read);
    CheckScores({score});
    const ScoreRead again = ReadMarioSequencerJson(WriteMarioSequencerJson(score));
    if (!std::holds_alternative<Score>(again) || std::get<Score>(again).columns.size() != score.columns.size()) {
        __builtin_trap();
    }
    return 0;
}
