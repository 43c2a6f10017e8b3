// Song notation from strangers: any text must compile or be refused with
// mistakes that each name a place in the text; whatever compiles must come
// back unchanged through the writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "notation/song_notation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = melvo::notation::CompileSong(text);
    if (const auto* errors = std::get_if<std::vector<melvo::notation::NotationError>>(&result)) {
        for (const auto& error : *errors) {
            if (error.line < 1 || error.column < 1 || error.message.empty()) {
                __builtin_trap();
            }
        }
        return 0;
    }
    const auto& song = std::get<melvo::SongRecord>(result);
    const auto again = melvo::notation::CompileSong(melvo::notation::SongText(song));
    if (!std::holds_alternative<melvo::SongRecord>(again) || std::get<melvo::SongRecord>(again) != song) {
        __builtin_trap();
    }
    return 0;
}
