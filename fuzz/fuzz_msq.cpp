// MarioSequencer .msq files from strangers: any text must read or be
// refused with a line; what reads must place cleanly, and the placed song
// must come back through the MSQ writer with every note it holds.
#include <cstddef>
#include <cstdint>

#include "community/msq.hpp"
#include "community_fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace melvo::community;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The second half, when the text holds a second SCORE line, is a second numbered file.
    const auto second = text.find("SCORE=", 1);
    std::vector<MsqPiece> pieces = {{"song1.msq", text.substr(0, second)}};
    if (second != std::string_view::npos) {
        pieces.push_back({"song0.5.msq", text.substr(second)});
    }
    const auto read = ReadMsqPieces(pieces);
    if (const auto* failure = std::get_if<MsqPieceFailure>(&read)) {
        if (failure->failure.reason.empty() || failure->failure.position == 0) {
            __builtin_trap();
        }
        return 0;
    }
    const Score& score = std::get<Score>(read);
    CheckScores({score});
    const Placement placement = PlaceScores({score}, {});
    const WrittenSong written = WriteMsq(placement.songs.front().song);
    const ScoreRead again = ReadMsq(written.text);
    if (!std::holds_alternative<Score>(again) || written.notes != placement.placed ||
        NotesIn({std::get<Score>(again)}) != placement.placed) {
        __builtin_trap();
    }
    return 0;
}
