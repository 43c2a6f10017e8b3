// Super Mario Paint arrangements from strangers. The input is split at its
// first zero byte: the arrangement's text, then a song that every name the
// arrangement lists finds beside it (as NAME.txt when it starts "TEMPO",
// else as NAME]MarioPaint.txt).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "community/smp_arrangement.hpp"
#include "community_fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace melvo::community;
    const std::uint8_t* zero = std::find(data, data + size, std::uint8_t{0});
    const std::vector<std::uint8_t> song(zero == data + size ? zero : zero + 1, data + size);
    const bool smp = AsText(song).starts_with("TEMPO");
    const LoadSibling load = [&song, smp](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
        if (name.ends_with("]MarioPaint.txt") == smp) {
            return std::nullopt;
        }
        return song;
    };
    const InputFile input{"fuzz.txt", std::vector<std::uint8_t>(data, zero), false};
    LooksLikeSmpArrangement(input, load);
    auto read = ReadSmpArrangement(std::span(&input, 1), load);
    if (auto* scores = std::get_if<std::vector<Score>>(&read)) {
        CheckScores(*scores);
    } else if (std::get<ReadFailure>(read).reason.empty()) {
        __builtin_trap();
    }
    return 0;
}
