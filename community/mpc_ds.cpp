/*
 * Reads the DS composer's song files, in any of three byte layouts, into a Score. LayoutOf picks
 * the layout from the size and, for larger files, a leading type byte. ParseMpcDs then walks every
 * sprite of the song pages, placing each present one in a column found from its page and x
 * position, and reads one tempo, or one per used page where the layout has them.
 */
#include "community/mpc_ds.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "community/text_lines.hpp"
#include "formats/byte_io.hpp"
#include "music/instruments.hpp"

namespace melvo::community {
namespace {

constexpr std::size_t kSpriteSize = 8;
constexpr std::size_t kPages = 258;  // the last holds the toolbar's stamps
constexpr std::size_t kSongPages = 257;
constexpr int kColumnsPerPage = 7;
constexpr int kFirstColumnX = 25;
constexpr int kColumnSpacing = 32;
constexpr std::size_t kAuthorSize = 30;
// 3600 / 32 = 112.5 columns a minute per pixel a frame, so a stored speed of 2 gives 225.
constexpr double kColumnsPerMinutePerSpeed = 60.0 * 60.0 / kColumnSpacing;  // at 60 frames a second
constexpr double kFastestSpeed = 100.0;  // far beyond the editor's 10, short of nonsense

constexpr std::size_t kType0Size = kPages * 30 * kSpriteSize + 4;                    // 61924
constexpr std::size_t kType0AuthoredSize = kType0Size + 1 + kAuthorSize;             // 61955
constexpr std::size_t kWideSprites = kPages * 36 * kSpriteSize;                      // 74304
constexpr std::size_t kType1Size = 1 + kWideSprites + 4 + 1 + kAuthorSize;           // 74340
constexpr std::size_t kType2Size = 1 + kWideSprites + kPages * 4 + 1 + kAuthorSize;  // 75368

// Where one layout keeps its parts: sprites from spritesAt, 30 or 36 slots of 8 bytes per page,
// tempo floats from tempoAt (one per page when tempoPerPage), and the author text when authorAt is
// set.
struct Layout {
    std::size_t spritesAt = 0;
    std::size_t spritesPerPage = 30;
    std::size_t tempoAt = 0;
    bool tempoPerPage = false;
    std::optional<std::size_t> authorAt;
};

// The editor's staff rows (sprite y) and the staff step each stands for.
struct StaffRow {
    int y;
    int staffStep;
};
constexpr std::array<StaffRow, 16> kStaffRows = {{{14, 14},
                                                  {21, 13},
                                                  {29, 12},
                                                  {37, 11},
                                                  {45, 10},
                                                  {53, 9},
                                                  {61, 8},
                                                  {69, 7},
                                                  {77, 6},
                                                  {85, 5},
                                                  {93, 4},
                                                  {101, 3},
                                                  {109, 2},
                                                  {116, 1},
                                                  {124, 0},
                                                  {131, -2}}};

constexpr std::array<std::string_view, 5> kExtraSounds = {"Bowser", "Umbrella", "Orchestral", "Harp", "Kick"};

// Older editors stored some rows one pixel low; the nearest row is meant.
int StaffStepOfRow(int y) {
    const StaffRow* nearest = &kStaffRows[0];
    for (const StaffRow& row : kStaffRows) {
        // The strict comparison leaves a tie with the earlier row: y 25 lies 4 from both 21 and 29
        // and gives step 13.
        if (std::abs(row.y - y) < std::abs(nearest->y - y)) {
            nearest = &row;
        }
    }
    return nearest->staffStep;
}

// The file's s8 fields, read from their byte.
int SignedByte(std::uint8_t byte) { return byte < 128 ? byte : byte - 256; }

int ColumnInPage(int x) {
    // Columns are 32 pixels apart from x 25, rounded to the nearest: x 57 gives (57 - 25 + 16) /
    // 32 = 1, x below 25 gives 0, and x 250 gives 7, clamped to 6.
    const int column = (x - kFirstColumnX + kColumnSpacing / 2) / kColumnSpacing;
    return std::clamp(x < kFirstColumnX ? 0 : column, 0, kColumnsPerPage - 1);
}

std::variant<Layout, ReadFailure> LayoutOf(std::span<const std::uint8_t> bytes) {
    const std::size_t size = bytes.size();
    // Every size up to 61955 is read as the typeless layout 0, whose sprites start at byte 0; only
    // exactly 61955 bytes carries the author, and sizes between the two are read without one.
    if (size <= kType0AuthoredSize) {
        if (size < kType0Size) {
            return ByteError(size, "the song ends early: a Mario Paint Composer DS song holds at least 61924 bytes");
        }
        Layout layout;
        layout.tempoAt = kType0Size - 4;
        if (size == kType0AuthoredSize) {
            layout.authorAt = kType0Size + 1;
        }
        return layout;
    }
    // Larger files start with a type byte; bytes past the needed size are allowed and ignored.
    const int type = bytes[0];
    if (type != 1 && type != 2) {
        return ByteError(0, "type " + std::to_string(type) + " with " + std::to_string(size) +
                                " bytes is none of the three Mario Paint Composer DS layouts");
    }
    const std::size_t need = type == 1 ? kType1Size : kType2Size;
    if (size < need) {
        return ByteError(
            size, "the song ends early: type " + std::to_string(type) + " holds " + std::to_string(need) + " bytes");
    }
    Layout layout;
    layout.spritesAt = 1;
    layout.spritesPerPage = 36;
    layout.tempoAt = 1 + kWideSprites;
    layout.tempoPerPage = type == 2;
    // The author follows the tempo block and one more byte: for type 1 that is 74305 + 4 + 1 =
    // 74310, and its 30 bytes end the 74340-byte file.
    layout.authorAt = layout.tempoAt + (type == 2 ? kPages * 4 : 4) + 1;
    return layout;
}

std::optional<double> SpeedAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The four bytes are a little-endian float taken bit for bit, not converted from an integer.
    const float speed = std::bit_cast<float>(ReadU32le(bytes, offset));
    if (!std::isfinite(speed) || speed <= 0.0F || speed > kFastestSpeed) {
        return std::nullopt;
    }
    return static_cast<double>(speed) * kColumnsPerMinutePerSpeed;
}

std::string AuthorAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::string author;
    // Stops at 30 bytes, a zero byte or the end of the data, whichever comes first.
    for (std::size_t i = 0; i < kAuthorSize && offset + i < bytes.size() && bytes[offset + i] != 0; ++i) {
        author.push_back(static_cast<char>(bytes[offset + i]));
    }
    return std::string(Trim(author));
}

ScoreNote NoteOfSprite(std::span<const std::uint8_t> sprite) {
    ScoreNote note;
    note.staffStep = StaffStepOfRow(sprite[2]);
    const int sound = SignedByte(sprite[5]);
    // Sounds just past our instruments take the editor's extra names in order; anything else keeps
    // its number in the name. Either way the note plays no instrument of ours.
    if (IsInstrument(sound)) {
        note.instrument = sound;
        note.sourceName = std::to_string(sound);
    } else {
        note.instrument = -1;
        note.sourceName = sound >= kInstrumentCount && sound < kInstrumentCount + static_cast<int>(kExtraSounds.size())
                              ? std::string(kExtraSounds[static_cast<std::size_t>(sound - kInstrumentCount)])
                              : "sound " + std::to_string(sound);
    }
    const int sign = SignedByte(sprite[6]);
    note.accidental = sign < 0 ? Accidental::Flat : sign > 0 ? Accidental::Sharp : Accidental::Natural;
    return note;
}

}  // namespace

ScoreRead ParseMpcDs(std::span<const std::uint8_t> bytes, const std::string& title) {
    const auto found = LayoutOf(bytes);
    if (const auto* error = std::get_if<ReadFailure>(&found)) {
        return *error;
    }
    const Layout& layout = std::get<Layout>(found);
    Score score;
    score.format = std::string(kMpcDsFormat);
    score.title = title;
    if (layout.authorAt) {
        score.author = AuthorAt(bytes, *layout.authorAt);
    }
    // Only the first 257 pages are walked; the last page's sprites are never read as notes.
    for (std::size_t page = 0; page < kSongPages; ++page) {
        for (std::size_t slot = 0; slot < layout.spritesPerPage; ++slot) {
            const std::size_t at = layout.spritesAt + (page * layout.spritesPerPage + slot) * kSpriteSize;
            const auto sprite = bytes.subspan(at, kSpriteSize);
            // A zero in byte 7 marks an empty slot, skipped before its other bytes are used.
            if (sprite[7] == 0) {
                continue;
            }
            const std::size_t column =
                page * static_cast<std::size_t>(kColumnsPerPage) + static_cast<std::size_t>(ColumnInPage(sprite[1]));
            if (score.columns.size() <= column) {
                score.columns.resize(column + 1);
            }
            score.columns[column].notes.push_back(NoteOfSprite(sprite));
        }
    }
    const std::size_t pagesUsed = (score.columns.size() + kColumnsPerPage - 1) / kColumnsPerPage;
    // Pages used are rounded up, so 15 columns use 3 pages; layout 2 reads one tempo per used
    // page, at least one even with no notes, and the others read just the first.
    const std::size_t tempoCount = layout.tempoPerPage ? std::max<std::size_t>(1, pagesUsed) : 1;
    for (std::size_t page = 0; page < tempoCount; ++page) {
        const std::size_t at = layout.tempoAt + page * 4;
        const auto speed = SpeedAt(bytes, at);
        if (!speed) {
            return ByteError(at, "the tempo is not a speed above 0 and up to 100 pixels a frame");
        }
        if (page == 0) {
            score.columnsPerMinute = *speed;
            continue;
        }
        const std::size_t column = page * kColumnsPerPage;
        if (column < score.columns.size()) {
            // A later page's tempo marks that page's first column even when it equals the tempo
            // before.
            score.columns[column].tempoMark = *speed;
        }
    }
    return score;
}

bool LooksLikeMpcDs(const InputFile& input, const LoadSibling& /*load*/) {
    const std::size_t size = input.bytes.size();
    // Only the exact layout sizes count here, though LayoutOf accepts others; argument text is
    // never such a file.
    return !input.isArgument &&
           (size == kType0Size || size == kType0AuthoredSize || (size == kType1Size && input.bytes[0] == 1) ||
            (size == kType2Size && input.bytes[0] == 2));
}

ReadResult ReadMpcDsFiles(std::span<const InputFile> inputs, const LoadSibling& /*load*/) {
    return ReadEachInput(inputs,
                         [](const InputFile& input) { return ParseMpcDs(input.bytes, SongNameOf(input.name)); });
}

}  // namespace melvo::community
