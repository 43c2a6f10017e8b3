// Mario Paint Composer DS songs from strangers. The input is read as it is,
// and also spread into a whole file of the layout its first byte picks
// (0: 61924 bytes, 1: 61955, 2: type 1, 3: type 2), its next four bytes the
// tempo and the rest the sprites from the first page on, so that short
// inputs reach the notes and the tempo of every layout.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "community/mpc_ds.hpp"
#include "community_fuzz_check.hpp"

namespace {

using namespace melvo::community;

void Check(std::span<const std::uint8_t> bytes) {
    auto parsed = ParseMpcDs(bytes, "fuzz");
    if (auto* score = std::get_if<Score>(&parsed)) {
        CheckScores({std::move(*score)});
    } else if (std::get<ReadFailure>(parsed).reason.empty()) {
        __builtin_trap();
    }
}

std::vector<std::uint8_t> WholeFile(std::span<const std::uint8_t> data) {
    constexpr std::array<std::size_t, 4> kSizes = {61924, 61955, 74340, 75368};
    constexpr std::array<std::size_t, 4> kTempoAt = {61920, 61920, 74305, 74305};
    const std::size_t layout = data[0] % kSizes.size();
    std::vector<std::uint8_t> file(kSizes[layout], 0);
    const std::size_t spritesAt = layout >= 2 ? 1 : 0;
    if (layout >= 2) {
        file[0] = static_cast<std::uint8_t>(layout - 1);
    }
    for (std::size_t i = 0; i < 4 && 1 + i < data.size(); ++i) {
        file[kTempoAt[layout] + i] = data[1 + i];
        if (layout == 3) {  // every page of the type with a tempo a page
            for (std::size_t page = 1; page < 258; ++page) {
                file[kTempoAt[layout] + 4 * page + i] = data[1 + i];
            }
        }
    }
    for (std::size_t i = 5; i < data.size() && spritesAt + i - 5 < kTempoAt[layout]; ++i) {
        file[spritesAt + i - 5] = data[i];
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    Check(input);
    if (size > 0) {
        Check(WholeFile(input));
    }
    return 0;
}
