// The format table: content first, extension second, only the kinds a
// program asks for; and opening, which keeps what each file stored.
#include "services/file_formats.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "formats/text_field.hpp"
#include "midi/smf_file.hpp"
#include "midi/song_to_midi.hpp"
#include "notation/song_notation.hpp"
#include "services/open_file.hpp"
#include "tests/modconv/module_fixture.hpp"
#include "tests/support/fixtures.hpp"
#include "tests/support/test_support.hpp"

namespace melvo::services {
namespace {

using test::ByteVector;

NoteSlot Note(int pitch, int instrument) {
    return NoteSlot{static_cast<std::uint8_t>(pitch), static_cast<std::uint8_t>(instrument)};
}

// A small song with a title, a bank name and one note, used as the content for each format the
// tests encode.
SongRecord Tune() {
    SongRecord song = EmptySong(120);
    song.title = MakeTextField("Tune");
    song.bankName = MakeTextField("pack.mvi");
    song.notes[0][0] = Note(3, 0);
    return song;
}

ByteVector ModuleBytes() {
    test::ModuleBuilder module;
    module.Note(0, 4, 0, "B-2", 1);
    return module.Build();
}

// No file lies beside the input.
std::optional<std::vector<std::uint8_t>> NoSibling(const std::string&) { return std::nullopt; }

// SniffFile only returns kinds from the span it is given, so these arrays decide which answers are
// possible.
constexpr std::array kEveryKind = {FileKind::Song,      FileKind::Bank,   FileKind::Midi,     FileKind::SongText,
                                   FileKind::Community, FileKind::Module, FileKind::SaveState};
constexpr std::array kImportKinds = {FileKind::Midi, FileKind::Community};
constexpr std::array kInfoKinds = {FileKind::Song, FileKind::Bank, FileKind::SaveState};

struct SniffCase {
    const char* what;
    std::string name;
    ByteVector bytes;
    std::span<const FileKind> accepted;
    SniffBy by;
    std::optional<FileKind> expected;
};

// Content wins over the name: a song or MIDI file named a.txt is still found by its bytes. Song
// text is found by .txt, and becomes Community when SongText is not asked for. Junk is only
// recognised by its extension. With SniffBy::Content, or with no extension, junk gets nothing.
TEST(SniffFile, ContentFirstThenExtensionAmongTheKindsAsked) {
    const ByteVector song = test::SongFileBytes(Tune());
    const ByteVector midi = midi::EncodeSmf(midi::SongToMidi(Tune()).file);
    const ByteVector text = test::BytesOf(notation::SongText(Tune()));
    const ByteVector junk = test::BytesOf("nothing anyone wrote");
    const SniffBy both = SniffBy::ContentThenExtension;
    const std::vector<SniffCase> cases = {
        {"song by magic, whatever its name", "a.txt", song, kEveryKind, both, FileKind::Song},
        {"bank by magic", "a.bin", test::BankFileBytes({{1, 2}}), kEveryKind, both, FileKind::Bank},
        {"MIDI by magic", "a.txt", midi, kEveryKind, both, FileKind::Midi},
        {"module by its magic at 1080", "a.bin", ModuleBytes(), kEveryKind, both, FileKind::Module},
        {"song text by .txt before the community formats", "a.txt", text, kEveryKind, both, FileKind::SongText},
        {"a .txt for import is a community song", "a.txt", text, kImportKinds, both, FileKind::Community},
        {"MIDI by extension", "a.MIDI", junk, kImportKinds, both, FileKind::Midi},
        {"module by extension", "a.mod", junk, kEveryKind, both, FileKind::Module},
        {"song by extension", "a.mvs", junk, kEveryKind, both, FileKind::Song},
        {"a kind not asked for is not given", "a.mvs", song, kImportKinds, both, std::nullopt},
        {"content only ignores the name", "a.mvs", junk, kInfoKinds, SniffBy::Content, std::nullopt},
        {"nothing tells junk without a name", "junk", junk, kEveryKind, both, std::nullopt},
    };
    for (const SniffCase& c : cases) {
        // The third field is false here, so the name may be used.
        const community::InputFile input{c.name, c.bytes, false};
        EXPECT_EQ(SniffFile(input, NoSibling, c.accepted, c.by), c.expected) << c.what;
    }
}

TEST(SniffFile, AnArgumentsTextIsNeverToldByItsExtension) {
    const std::string argument = "song.mid";
    // With the third field true, the input is the argument's own text. Its ".mid" ending must not
    // count as an extension, so nothing is recognised.
    const community::InputFile input{argument, {argument.begin(), argument.end()}, true};
    EXPECT_EQ(SniffFile(input, NoSibling, kImportKinds), std::nullopt);
}

// Each test writes its files into its own temporary directory. Write returns the full path for
// OpenFile to open.
class OpenFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string Write(const std::string& name, const ByteVector& bytes) {
        test::WriteFile(dir / name, bytes);
        return (dir / name).string();
    }
};

TEST_F(OpenFileTest, ASongKeepsTheVersionItWasStoredIn) {
    ByteVector v1 = test::SongFileBytes(Tune());
    // Setting byte 4 to 1 marks a version-1 header. Erasing 32 bytes starting at offset 71 removes
    // the bank-name field that the version-1 reader skips, so both files should give the same
    // notes.
    v1[4] = 1;  // a version-1 header; its reader skips the bank name
    v1.erase(v1.begin() + 71, v1.begin() + 103);
    for (const auto& [name, bytes, version] :
         {std::tuple{"v2.mvs", test::SongFileBytes(Tune()), 2}, std::tuple{"v1.mvs", v1, 1}}) {
        // The third field of the request is nullopt, so the kind comes from sniffing.
        const auto opened = OpenFile(Write(name, bytes), {kEveryKind, SniffBy::ContentThenExtension, std::nullopt});
        ASSERT_TRUE(std::holds_alternative<OpenedFile>(opened)) << name;
        const auto& song = std::get<OpenedSong>(std::get<OpenedFile>(opened));
        EXPECT_EQ(song.version, version) << name;
        EXPECT_EQ(song.from, FileKind::Song);
        EXPECT_EQ(song.song.notes, Tune().notes) << name;
    }
}

// Sniffing is by content only, so the bank is recognised by its bytes, not by the .mvi name.
TEST_F(OpenFileTest, ABankOpensFromItsBytes) {
    const auto opened = OpenFile(Write("b.mvi", test::BankFileBytes({{1, 2, 3}}, "Mine")),
                                 {kInfoKinds, SniffBy::Content, std::nullopt});
    ASSERT_TRUE(std::holds_alternative<OpenedFile>(opened));
    const auto& bank = std::get<InstrumentBank>(std::get<OpenedFile>(opened));
    EXPECT_EQ(FieldText(bank.packName), "Mine");
    EXPECT_EQ(bank.slots[0].count, 3u);
}

// A missing path and a directory are both NotFound. Junk with no kind forced is NotRecognised.
// Forcing FileKind::Song makes the same junk Broken, with the .mvs message. bad.mvs is reported
// Broken, not NotRecognised.
TEST_F(OpenFileTest, EachProblemIsTold) {
    const std::string junk = Write("junk.bin", test::BytesOf("nothing anyone wrote"));
    const std::string badSong = Write("bad.mvs", test::BytesOf("MELV and more"));
    struct Case {
        std::string path;
        OpenRequest request;
        OpenProblem problem;
        std::string message;
    };
    const OpenRequest every{kEveryKind, SniffBy::ContentThenExtension, std::nullopt};
    const std::string gone = (dir / "gone.mvs").string();
    const std::vector<Case> cases = {
        {gone, every, OpenProblem::NotFound, gone + ": file not found"},
        {dir.path().string(), every, OpenProblem::NotFound, dir.path().string() + ": file not found"},
        {junk, {kInfoKinds, SniffBy::Content, std::nullopt}, OpenProblem::NotRecognised, ""},
        {junk, {kInfoKinds, SniffBy::Content, FileKind::Song}, OpenProblem::Broken, junk + ": not a valid .mvs file"},
        {badSong, every, OpenProblem::Broken, badSong + ": not a valid .mvs file"},
    };
    for (const Case& c : cases) {
        const auto opened = OpenFile(c.path, c.request);
        ASSERT_TRUE(std::holds_alternative<OpenFailure>(opened)) << c.path;
        const auto& failure = std::get<OpenFailure>(opened);
        EXPECT_EQ(failure.problem, c.problem) << c.path;
        // An empty expected message means only the problem is checked.
        if (!c.message.empty()) {
            EXPECT_EQ(failure.message, c.message);
        }
    }
}

}  // namespace
}  // namespace melvo::services
