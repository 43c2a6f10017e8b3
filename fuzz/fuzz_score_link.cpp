// MarioSequencer score links from strangers: any text must read or be
// refused with a byte position; what reads must place cleanly.
#include <cstddef>
#include <cstdint>

#include "community/score_link.hpp"
#include "community_fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace melvo::community;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static_cast<void>(LooksLikeScoreLink(text));
    const ScoreRead read = ReadScoreLink(text);
    if (const auto* failure = std::get_if<ReadFailure>(&read)) {
        if (failure->reason.empty() || failure->position > size) {
            __builtin_trap();
        }
        return 0;
    }
    CheckScores({std::get<Score>(read)});
    return 0;
}
