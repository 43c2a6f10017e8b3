// The Windows programs from the package, run under wine, against this
// build's programs on the same files and answers: the same sound sample for
// sample, the same frames, transcripts and files. The Windows build ends its
// lines with "\r\n" and joins paths with '\'; the comparisons map exactly
// those two differences and nothing else.
//
// scripts/run-windows-tests runs this with MELVO_WINDOWS_DIR (the unpacked
// package) and MELVO_WINE (the wine loader) set.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "community/marioseq_json.hpp"
#include "community/song_to_score.hpp"
#include "formats/bank_layout.hpp"
#include "formats/byte_io.hpp"
#include "formats/song_record.hpp"
#include "formats/text_field.hpp"
#include "midi/smf_file.hpp"
#include "midi/song_to_midi.hpp"
#include "notation/song_notation.hpp"
#include "player/sequencer.hpp"
#include "tests/cli/melvo_run.hpp"
#include "tests/modconv/module_fixture.hpp"
#include "tests/states/state_fixtures.hpp"
#include "tests/support/fixtures.hpp"
#include "tests/tool/tool_transcript.hpp"
#include "tests/tool/wav_fixture.hpp"

namespace melvo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::ByteVector;

// Wine takes a while for each start, more when its prefix is new.
constexpr auto kRunLimit = std::chrono::seconds(90);

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

const std::string kLinuxBin = MELVO_BIN_DIR;
const std::string kWindowsDir = Environment("MELVO_WINDOWS_DIR");
const std::string kWine = Environment("MELVO_WINE");

// --- What the two builds print.

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The Windows text as the Linux build prints it: "\r\n" line ends become
// "\n", and '\' after each directory in `joinedUnder` becomes '/'.
std::string AsLinuxPrints(const std::string& windowsText, const std::vector<std::string>& joinedUnder = {}) {
    std::string text = Replaced(windowsText, "\r\n", "\n");
    for (const std::string& directory : joinedUnder) {
        text = Replaced(text, directory + "\\", directory + "/");
    }
    return text;
}

// Every line of the Windows build ends in "\r\n"; a bare "\n" means some
// output bypassed the console layer.
bool HasOnlyWindowsLineEnds(const std::string& text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        if (at == 0 || text[at - 1] != '\r') {
            return false;
        }
    }
    return true;
}

// --- Files.

std::string ReadText(const fs::path& path) {
    const ByteVector bytes = test::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

std::uintmax_t FileSize(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : size;
}

// Every file below `directory`, by its path relative to it, with its bytes,
// and every directory (ending in '/', without bytes).
std::map<std::string, ByteVector> Contents(const fs::path& directory) {
    std::map<std::string, ByteVector> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        const std::string name = fs::relative(entry.path(), directory).generic_string();
        if (entry.is_regular_file()) {
            files[name] = test::ReadFile(entry.path());
        } else if (entry.is_directory()) {
            files[name + "/"] = {};
        }
    }
    return files;
}

// The first offset at which the two differ in their first `count` bytes, or -1.
long FirstDifference(const ByteVector& a, const ByteVector& b, std::size_t count) {
    const auto end = static_cast<std::ptrdiff_t>(count);
    const auto [atA, atB] = std::mismatch(a.begin(), a.begin() + end, b.begin());
    return atA == a.begin() + end ? -1 : static_cast<long>(atA - a.begin());
}

// --- Running.

class WineComparison : public ::testing::Test {
public:
    // Does the same in the Linux and in the Windows run's directory.
    void ForBoth(const std::function<void(const fs::path&)>& make) const {
        make(linux_);
        make(windows_);
    }

    void WriteBoth(const std::string& name, const ByteVector& bytes) const {
        ForBoth([&](const fs::path& directory) { test::WriteFile(directory / name, bytes); });
    }

protected:
    void SetUp() override {
        ASSERT_FALSE(kWindowsDir.empty() || kWine.empty())
            << "MELVO_WINDOWS_DIR and MELVO_WINE are set by scripts/run-windows-tests";
        ASSERT_TRUE(fs::exists(fs::path(kWindowsDir) / "melvotool.exe")) << kWindowsDir;
        fs::create_directories(linux_);
        fs::create_directories(windows_);
    }

    struct Runs {
        test::ProcessResult linux;
        test::ProcessResult windows;
    };

    // Runs `program` of each build in its own directory with `arguments` and
    // `answers` on standard input.
    Runs RunBoth(const std::string& program, const std::vector<std::string>& arguments, const std::string& answers,
                 const std::map<std::string, std::string>& environment = {}) const {
        test::ProcessOptions options;
        options.standardInput = answers;
        options.environment = environment;
        options.timeout = kRunLimit;

        std::vector<std::string> linuxCommand{kLinuxBin + "/" + program};
        linuxCommand.insert(linuxCommand.end(), arguments.begin(), arguments.end());
        options.workingDirectory = linux_;
        Runs runs;
        runs.linux = test::RunProcess(linuxCommand, options);

        std::vector<std::string> windowsCommand{kWine, (fs::path(kWindowsDir) / (program + ".exe")).string()};
        windowsCommand.insert(windowsCommand.end(), arguments.begin(), arguments.end());
        options.workingDirectory = windows_;
        runs.windows = test::RunProcess(windowsCommand, options);
        return runs;
    }

    // Both runs ended alike and printed the same, and left the same files.
    void ExpectSameRuns(const Runs& runs, const std::vector<std::string>& joinedUnder = {}) const {
        EXPECT_FALSE(runs.windows.timedOut);
        EXPECT_EQ(runs.windows.exitStatus, runs.linux.exitStatus) << runs.windows.standardError;
        EXPECT_TRUE(HasOnlyWindowsLineEnds(runs.windows.standardOutput));
        EXPECT_EQ(AsLinuxPrints(runs.windows.standardOutput, joinedUnder), runs.linux.standardOutput);
        EXPECT_EQ(Contents(windows_), Contents(linux_));
    }

    test::TempDir temp_;
    fs::path linux_ = temp_ / "linux";
    fs::path windows_ = temp_ / "windows";
};

// --- modmelvo.exe on modules made here.

struct ConverterCase {
    std::string name;
    std::map<std::string, ByteVector> modules;
    std::vector<std::string> arguments;
    std::string song;                           // the file it must write, or empty when it must fail
    std::vector<std::string> directories = {};  // made beside the modules
};

void PrintTo(const ConverterCase& c, std::ostream* out) { *out << c.name; }

ByteVector FourChannelModule() {
    return test::ModuleBuilder("M.K.", 4)
        .Name("Wine Tune")
        .SongLength(2)
        .Order({0, 1})
        .Note(0, 0, 0, "C-2", 1)
        .Note(0, 4, 1, "E-2", 2)
        .Note(0, 8, 2, "G-2", 3)
        .Note(0, 12, 3, "C-3", 4)
        .Note(1, 2, 0, "B-1", 5)
        .Note(1, 30, 2, "A-3", 12)
        .Build();
}

ByteVector EightChannelModule() {
    test::ModuleBuilder builder("8CHN", 8);
    builder.Name("Eight").Order({0});
    for (int channel = 0; channel < 8; ++channel) {
        builder.Note(0, channel * 3, channel, "D-2", channel + 1);
    }
    return builder.Build();
}

const ConverterCase kConverterCases[] = {
    {"EveryArgumentGiven", {{"tune.mod", FourChannelModule()}}, {"tune.mod", "out.mvs", "150", "Composer"}, "out.mvs"},
    {"OnlyTheModule", {{"eight.mod", EightChannelModule()}}, {"eight.mod"}, "eight.mod.mvs"},
    {"TempoTextAndALongAuthor",
     {{"tune.mod", FourChannelModule()}},
     {"tune.mod", "t.mvs", "-7 bpm", "An author name longer than thirty-one characters"},
     "t.mvs"},
    {"NoSuchModule", {}, {"absent.mod"}, ""},
    {"NotAModule", {{"odd.mod", test::ModuleBuilder("m.k.").Build()}}, {"odd.mod"}, ""},
    {"NoArguments", {}, {}, ""},
    // Only a regular file opens, and the song may not replace its module,
    // however its path is spelt.
    {"ModuleIsADirectory", {}, {"folder.mod", "out.mvs"}, "", {"folder.mod"}},
    {"SongIsADirectory", {{"tune.mod", FourChannelModule()}}, {"tune.mod", "folder"}, "", {"folder"}},
    {"SongWouldReplaceItsModule", {{"tune.mod", FourChannelModule()}}, {"tune.mod", "./tune.mod"}, ""},
    // Names in Japanese open, save and print as they were typed.
    {"JapaneseNames", {{"曲.mod", FourChannelModule()}}, {"曲.mod", "ドレミ.mvs", "150", "Composer"}, "ドレミ.mvs"},
    {"OnlyAJapaneseModule", {{"曲.mod", EightChannelModule()}}, {"曲.mod"}, "曲.mod.mvs"},
    {"NoSuchJapaneseModule", {}, {"ドレミ.mod"}, ""},
    {"SongInAJapaneseFolder",
     {{"曲.mod", FourChannelModule()}},
     {"曲.mod", "音色/ドレミ.mvs"},
     "音色/ドレミ.mvs",
     {"音色"}},
};

class ConverterUnderWine : public WineComparison, public ::testing::WithParamInterface<ConverterCase> {};

TEST_P(ConverterUnderWine, SameTranscriptAndSong) {
    for (const auto& [name, bytes] : GetParam().modules) {
        WriteBoth(name, bytes);
    }
    for (const std::string& directory : GetParam().directories) {
        ForBoth([&](const fs::path& root) { fs::create_directory(root / directory); });
    }
    const Runs runs = RunBoth("modmelvo", GetParam().arguments, "\n");
    ExpectSameRuns(runs);
    if (!GetParam().song.empty()) {
        EXPECT_EQ(FileSize(windows_ / GetParam().song), 680u);
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, ConverterUnderWine, ::testing::ValuesIn(kConverterCases),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

// --- melvotool.exe with piped answers.

struct ToolCase {
    std::string name;
    std::function<void(const WineComparison&)> files;
    std::vector<std::string> arguments;
    std::string answers;
    std::vector<std::string> joinedUnder;  // directories the tool joins file names to
};

void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.name; }

ByteVector TestSongFile() {
    SongRecord song = EmptySong(180);
    song.title = MakeTextField("Injected");
    song.author = MakeTextField("Wine");
    song.bankName = MakeTextField("default.mvi");
    song.notes[0][0] = {3, 1};
    song.notes[10][1] = {9, 12};
    song.notes[95][2] = {13, 14};
    return test::SongFileBytes(song);
}

class ToolUnderWine : public WineComparison, public ::testing::WithParamInterface<ToolCase> {};

void SixteenWavs(const fs::path& root) { test::WriteSixteenWavs(root / "samples"); }

const ToolCase kToolCases[] = {
    {"RipAnswered",
     [](const WineComparison& t) { t.WriteBoth("state.zst", test::SaveStateBytes(7000)); },
     {},
     "1\nstate.zst\nsong.mvs\nTune, with comma\nMe\ndrums.mvi\nx\n",
     {}},
    {"RipFromTheCommandLine",
     [](const WineComparison& t) { t.WriteBoth("state.zst", test::SaveStateBytes(6204)); },
     {"-c", "state.zst", "cli.mvs", "Title", "Author", "bank.mvi"},
     "",
     {}},
    {"InjectAnswered",
     [](const WineComparison& t) {
         t.WriteBoth("state.zst", test::SaveStateBytes(7000));
         t.WriteBoth("song.mvs", TestSongFile());
     },
     {},
     "2\nsong.mvs\nstate.zst\nx\n",
     {}},
    {"InjectIntoAMissingState",
     [](const WineComparison& t) { t.WriteBoth("song.mvs", TestSongFile()); },
     {},
     "2\nsong.mvs\nnone.zst\nx\n",
     {}},
    {"BankBuilt",
     [](const WineComparison& t) { t.ForBoth(SixteenWavs); },
     {},
     "3\nsamples\nbank.mvi\nWine Pack\nTester\nx\n",
     {"samples"}},
    {"BankWithAMissingWav",
     [](const WineComparison& t) {
         t.ForBoth([](const fs::path& root) {
             SixteenWavs(root);
             fs::remove(root / "samples" / "5.wav");
         });
     },
     {},
     "3\nsamples\nbank.mvi\nWine Pack\nTester\nx\n",
     {"samples"}},
    // Names in Japanese, given on the command line and typed as answers.
    {"RipToJapaneseNames",
     [](const WineComparison& t) { t.WriteBoth("セーブ.zst", test::SaveStateBytes(6204)); },
     {"-c", "セーブ.zst", "ドレミ.mvs", "Title", "Author", "音色.mvi"},
     "",
     {}},
    {"InjectAnsweredWithJapaneseNames",
     [](const WineComparison& t) {
         t.WriteBoth("セーブ.zst", test::SaveStateBytes(7000));
         t.WriteBoth("ドレミ.mvs", TestSongFile());
     },
     {},
     "2\nドレミ.mvs\nセーブ.zst\nx\n",
     {}},
    {"BankBuiltFromAJapaneseFolder",
     [](const WineComparison& t) { t.ForBoth([](const fs::path& root) { test::WriteSixteenWavs(root / "音色"); }); },
     {},
     "3\n音色\nピアノ.mvi\nWine Pack\nTester\nx\n",
     {"音色"}},
};

TEST_P(ToolUnderWine, SameTranscriptAndFiles) {
    GetParam().files(*this);
    const Runs runs = RunBoth("melvotool", GetParam().arguments, GetParam().answers);
    ExpectSameRuns(runs, GetParam().joinedUnder);
}

INSTANTIATE_TEST_SUITE_P(Answers, ToolUnderWine, ::testing::ValuesIn(kToolCases),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

// --- melvoplay.exe through SDL's disk driver, started from a directory of
// its own, so the bank can only be the one in instruments\ beside the program.

// SDL's audio thread writes whole silent device buffers (8192 bytes) while
// the device is paused, as many as it happens to; the song starts after them.
constexpr std::size_t kDeviceBufferBytes = 8192;
// A whole pass of the test song at tempo 255 (96 beats of 2353 samples) and
// the start of the next: 61 buffers.
constexpr std::size_t kComparedBytes = 61 * kDeviceBufferBytes;
constexpr std::size_t kComparedFrames = 100;
const std::string kFrameStart = "Melvo Player v1.0\n";

std::size_t LeadingSilence(const ByteVector& raw) {
    std::size_t start = 0;
    while (start + kDeviceBufferBytes <= raw.size() &&
           std::all_of(raw.begin() + static_cast<std::ptrdiff_t>(start),
                       raw.begin() + static_cast<std::ptrdiff_t>(start + kDeviceBufferBytes),
                       [](std::uint8_t byte) { return byte == 0; })) {
        start += kDeviceBufferBytes;
    }
    return start;
}

ByteVector WithoutLeadingSilence(const ByteVector& raw) {
    return ByteVector(raw.begin() + static_cast<std::ptrdiff_t>(LeadingSilence(raw)), raw.end());
}

// The frames that are complete: each runs up to the start of the next.
std::vector<std::string> CompleteFrames(const std::string& console) {
    std::vector<std::string> frames;
    std::size_t start = console.find(kFrameStart);
    while (start != std::string::npos) {
        const std::size_t next = console.find(kFrameStart, start + kFrameStart.size());
        if (next == std::string::npos) {
            break;
        }
        frames.push_back(console.substr(start, next - start));
        start = next;
    }
    return frames;
}

// Instruments on every voice, both halves of instrument 12, notes on both
// staves and on the last beat, so the whole pass differs from beat to beat.
SongRecord PlayedSong(const std::string& bankName) {
    SongRecord song = EmptySong(255);
    song.title = MakeTextField("Wine Song");
    song.author = MakeTextField("Tester");
    song.bankName = MakeTextField(bankName);
    for (int beat = 0; beat < kBeatsPerSong; beat += 3) {
        const auto b = static_cast<std::size_t>(beat);
        song.notes[b][0] = {static_cast<std::uint8_t>(1 + beat % 13), static_cast<std::uint8_t>(beat % 15)};
        if (beat % 2 == 0) {
            song.notes[b][1] = {static_cast<std::uint8_t>(13 - beat % 13), 12};
        }
        if (beat % 5 == 0) {
            song.notes[b][2] = {7, static_cast<std::uint8_t>((beat / 5) % 15)};
        }
    }
    song.notes[95][2] = {13, 14};
    return song;
}

ByteVector PlayedBank() {
    std::vector<std::vector<std::int16_t>> slots;
    for (std::size_t slot = 0; slot < kBankSlotCount; ++slot) {
        slots.push_back(test::SlotSamples(slot));
    }
    return test::BankFileBytes(slots, "Wine Pack", "Bank Maker");
}

struct PlayerCase {
    std::string name;
    std::string bankName;       // named in the song
    bool bankBesideTheProgram;  // else the bank is missing and default.mvi plays
    std::string bankLine;       // what the frames show
    std::string song = "song.mvs";
    std::string programFolder = "";  // where each build's program lives, in its run's directory
};

void PrintTo(const PlayerCase& c, std::ostream* out) { *out << c.name; }

const PlayerCase kPlayerCases[] = {
    {"BankBesideTheProgram", "wine.mvi", true, "Samplebank: Wine Pack by Bank Maker\n"},
    {"DefaultBankForAMissingOne", "absent.mvi", false, "Samplebank: Melvo default sounds by Melvo\n"},
    // The song, the bank and the program's own folder named in Japanese.
    {"JapaneseSongBankAndFolder", "音色.mvi", true, "Samplebank: Wine Pack by Bank Maker\n", "ドレミ.mvs",
     "プレーヤー"},
};

class PlayerUnderWine : public WineComparison, public ::testing::WithParamInterface<PlayerCase> {
protected:
    struct Played {
        ByteVector sound;  // without the silence before the song
        std::string console;
        test::ProcessResult result;
    };

    // Plays `song.mvs` from `elsewhere` with `command` until the capture and
    // the console hold what the comparison needs, then presses a key.
    Played Play(std::vector<std::string> command, const std::string& name, const std::string& song) const {
        test::ProcessOptions options;
        options.workingDirectory = elsewhere_;
        options.standardOutputFile = elsewhere_ / (name + ".txt");
        options.environment["SDL_AUDIODRIVER"] = "disk";
        options.environment["SDL_DISKAUDIOFILE"] = name + ".raw";
        options.environment["SDL_DISKAUDIODELAY"] = "2";
        command.push_back(song);
        test::RunningProcess process(command, options);

        const auto deadline = Clock::now() + kRunLimit;
        const auto enough = [&] {
            const ByteVector raw = test::ReadFile(elsewhere_ / (name + ".raw"));
            return raw.size() >= LeadingSilence(raw) + kComparedBytes &&
                   CompleteFrames(AsLinuxPrints(ReadText(elsewhere_ / (name + ".txt")))).size() >= kComparedFrames;
        };
        while (Clock::now() < deadline && !(FileSize(elsewhere_ / (name + ".raw")) > 0 && enough())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        process.WriteStdin("q");
        Played played;
        played.result = process.Wait(std::chrono::seconds(30));
        played.sound = WithoutLeadingSilence(test::ReadFile(elsewhere_ / (name + ".raw")));
        played.console = ReadText(elsewhere_ / (name + ".txt"));
        return played;
    }

    fs::path elsewhere_ = temp_ / "elsewhere";
};

TEST_P(PlayerUnderWine, SameSamplesAndFramesAsTheLinuxBuild) {
    const PlayerCase& c = GetParam();
    // Each program in a directory of its own with its instruments\ beside it.
    const fs::path linuxProgram = linux_ / c.programFolder;
    const fs::path windowsProgram = windows_ / c.programFolder;
    fs::create_directories(linuxProgram / "instruments");
    fs::copy_file(kLinuxBin + "/melvoplay", linuxProgram / "melvoplay");
    fs::copy_file(kLinuxBin + "/instruments/default.mvi", linuxProgram / "instruments" / "default.mvi");
    fs::create_directories(windowsProgram);
    fs::copy(kWindowsDir, windowsProgram, fs::copy_options::recursive);
    if (c.bankBesideTheProgram) {
        WriteBoth((fs::path(c.programFolder) / "instruments" / c.bankName).string(), PlayedBank());
    }
    fs::create_directories(elsewhere_);
    test::WriteFile(elsewhere_ / c.song, test::SongFileBytes(PlayedSong(c.bankName)));

    const Played linux = Play({(linuxProgram / "melvoplay").string()}, "linux", c.song);
    const Played windows = Play({kWine, (windowsProgram / "melvoplay.exe").string()}, "windows", c.song);

    EXPECT_EQ(linux.result.exitStatus, 0);
    EXPECT_EQ(windows.result.exitStatus, 0) << windows.result.standardError;
    ASSERT_GE(linux.sound.size(), kComparedBytes);
    ASSERT_GE(windows.sound.size(), kComparedBytes);
    EXPECT_EQ(FirstDifference(windows.sound, linux.sound, kComparedBytes), -1);

    EXPECT_TRUE(HasOnlyWindowsLineEnds(windows.console));
    const std::vector<std::string> linuxFrames = CompleteFrames(linux.console);
    const std::vector<std::string> windowsFrames = CompleteFrames(AsLinuxPrints(windows.console));
    ASSERT_GE(linuxFrames.size(), kComparedFrames);
    ASSERT_GE(windowsFrames.size(), kComparedFrames);
    for (std::size_t i = 0; i < kComparedFrames; ++i) {
        ASSERT_EQ(windowsFrames[i], linuxFrames[i]) << "frame " << i;
    }
    EXPECT_NE(windowsFrames.front().find(c.bankLine), std::string::npos) << windowsFrames.front();
}

INSTANTIATE_TEST_SUITE_P(Banks, PlayerUnderWine, ::testing::ValuesIn(kPlayerCases),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

// --- In a console. Started from a terminal, wine gives the program a console
// and draws it on the terminal with escape sequences of its own; `script`
// provides the terminal. This is as near to a console window as wine comes.

std::string Quoted(const std::string& text) { return "'" + Replaced(text, "'", "'\\''") + "'"; }

// Runs wine with `arguments` (a Windows program and its arguments) on a
// terminal of its own; what the terminal shows goes to `screen`, and
// standard input stays open.
std::unique_ptr<test::RunningProcess> StartOnATerminal(const std::vector<std::string>& arguments,
                                                       const fs::path& directory, const fs::path& screen,
                                                       const std::map<std::string, std::string>& environment = {}) {
    std::string command = Quoted(kWine);
    for (const std::string& argument : arguments) {
        command += " " + Quoted(argument);
    }
    // Wine's console draws the last changes after the program has ended;
    // the terminal stays a moment longer so that they reach the screen.
    command = "status=0; " + command + " || status=$?; sleep 1; exit $status";
    test::ProcessOptions options;
    options.workingDirectory = directory;
    options.standardOutputFile = screen;
    options.environment = environment;
    return std::make_unique<test::RunningProcess>(
        std::vector<std::string>{"script", "--quiet", "--flush", "--return", "--command", command, "/dev/null"},
        options);
}

bool WaitForText(const fs::path& screen, const std::string& text) {
    const auto deadline = Clock::now() + kRunLimit;
    while (Clock::now() < deadline) {
        if (ReadText(screen).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The colour sequences ("ESC [ ... m") in the order the terminal got them.
std::vector<std::string> ColourSequences(const std::string& screen) {
    static const std::regex kColourSequence("\x1b\\[[0-9;]*m");
    std::vector<std::string> sequences;
    for (auto it = std::sregex_iterator(screen.begin(), screen.end(), kColourSequence); it != std::sregex_iterator();
         ++it) {
        sequences.push_back(it->str());
    }
    return sequences;
}

TEST_F(WineComparison, PlayerInAConsoleEndsOnOneKeyWithoutEnterOrEcho) {
    test::WriteFile(windows_ / "song.mvs", test::SongFileBytes(PlayedSong("default.mvi")));
    const fs::path screen = temp_ / "screen.txt";
    auto player = StartOnATerminal({(fs::path(kWindowsDir) / "melvoplay.exe").string(), "song.mvs"}, windows_, screen,
                                   {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "song.raw"}});
    ASSERT_TRUE(WaitForText(screen, "press any key to exit")) << ReadText(screen);
    EXPECT_FALSE(player->WaitForExit(std::chrono::milliseconds(200)).has_value());

    player->WriteStdin("q");  // no Enter, and standard input stays open
    EXPECT_EQ(player->WaitForExit(std::chrono::seconds(20)), std::optional<int>(0));
    EXPECT_EQ(ReadText(screen).find('q'), std::string::npos) << "the key was echoed";
}

// Wine's console resets the terminal's colours when it closes, whatever the
// program did; so the program runs in cmd, and the text cmd prints after it
// must come in the console's own colours. A rip from the command line reads
// nothing, so nothing depends on how wine passes typed lines through.
TEST_F(WineComparison, ToolInAConsolePaintsItsColoursAndGivesThemBack) {
    fs::copy_file(fs::path(kWindowsDir) / "melvotool.exe", windows_ / "melvotool.exe");
    test::WriteFile(windows_ / "state.zst", test::SaveStateBytes(6204));
    const fs::path screen = temp_ / "screen.txt";
    auto tool = StartOnATerminal(
        {"cmd", "/c", "melvotool.exe -c state.zst out.mvs Title Author bank.mvi & echo AFTER THE TOOL"}, windows_,
        screen);
    EXPECT_EQ(tool->WaitForExit(kRunLimit), std::optional<int>(0)) << testing::PrintToString(ReadText(screen));
    EXPECT_EQ(FileSize(windows_ / "out.mvs"), 680u);

    const std::string shown = ReadText(screen);
    const std::size_t after = shown.find("AFTER THE TOOL");
    ASSERT_NE(after, std::string::npos) << testing::PrintToString(shown);
    const std::vector<std::string> colours = ColourSequences(shown.substr(0, after));
    const auto sets = [&](const std::string& code) {
        return std::any_of(colours.begin(), colours.end(), [&](const std::string& sequence) {
            return std::regex_search(sequence, std::regex("[[;]" + code + "[;m]"));
        });
    };
    EXPECT_TRUE(sets("97") && sets("41")) << "bright white on red";
    ASSERT_FALSE(colours.empty());
    EXPECT_TRUE(colours.back() == "\x1b[m" || colours.back() == "\x1b[0m")
        << "colours before cmd's text: " << testing::PrintToString(colours.back());
}

// The package's default bank is the native build's file; the Windows tool
// builds the very same bytes from the same sounds.
TEST_F(WineComparison, WindowsToolBuildsThePackagedDefaultBank) {
    fs::copy(MELVO_DEFAULT_BANK_SOUNDS_DIR, windows_ / "sounds");
    fs::copy(MELVO_DEFAULT_BANK_SOUNDS_DIR, linux_ / "sounds");
    const Runs runs = RunBoth("melvotool", {}, "3\nsounds\ndefault.mvi\nMelvo default sounds\nMelvo\nx\n");
    ExpectSameRuns(runs, {"sounds"});
    const ByteVector packaged = test::ReadFile(fs::path(kWindowsDir) / "instruments" / "default.mvi");
    EXPECT_EQ(test::ReadFile(windows_ / "default.mvi"), packaged);
    EXPECT_EQ(test::ReadFile(kLinuxBin + "/instruments/default.mvi"), packaged);
}

// --- melvo.exe: each row runs one command in both builds' directories and
// compares what they print on both streams, their exit status and the files
// they leave. Audio files are compared by what they decode to; a later
// command (rip, inject, export) is one more row, and so is another program
// run the same way (with `program`, and `environment` for SDL's drivers).

using AudioCheck = std::function<void(const fs::path& linuxFile, const fs::path& windowsFile)>;

struct MelvoCase {
    std::string name;
    std::function<void(const WineComparison&)> files;
    std::vector<std::string> arguments;
    std::vector<std::string> joinedUnder = {};
    // The file it writes that is checked by `audio` instead of byte for byte.
    std::string audioFile = {};
    AudioCheck audio = nullptr;
    std::string program = "melvo";
    std::map<std::string, std::string> environment = {};
};

void PrintTo(const MelvoCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::int16_t> Samples(const test::DecodedAudio& audio) { return audio.samples; }

void ExpectSamePcm(const fs::path& linuxFile, const fs::path& windowsFile) {
    const auto linux = test::DecodeAudioFile(linuxFile);
    const auto windows = test::DecodeAudioFile(windowsFile);
    ASSERT_TRUE(linux.has_value() && windows.has_value());
    EXPECT_EQ(windows->format, linux->format);
    EXPECT_EQ(windows->sampleRate, kOutputRate);
    EXPECT_EQ(windows->channels, 1);
    ASSERT_FALSE(linux->samples.empty());
    EXPECT_TRUE(Samples(*windows) == Samples(*linux)) << "the samples differ";
}

// Vorbis is lossy and its encoder computes in floating point, so only what
// the file is is compared: Ogg Vorbis, mono, 32004 Hz, as long as the Linux one.
void ExpectOggVorbisMono(const fs::path& linuxFile, const fs::path& windowsFile) {
    const auto linux = test::DecodeAudioFile(linuxFile);
    const auto windows = test::DecodeAudioFile(windowsFile);
    ASSERT_TRUE(linux.has_value() && windows.has_value());
    EXPECT_EQ(windows->format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    EXPECT_EQ(windows->sampleRate, kOutputRate);
    EXPECT_EQ(windows->channels, 1);
    EXPECT_EQ(windows->samples.size(), linux->samples.size());
}

void WriteSongAndBank(const WineComparison& t) {
    t.WriteBoth("song.mvs", test::SongFileBytes(PlayedSong("default.mvi")));
    t.WriteBoth("bank.mvi", PlayedBank());
}

void WriteMidi(const WineComparison& t) {
    t.WriteBoth("tune.mid", midi::EncodeSmf(midi::SongToMidi(PlayedSong("default.mvi")).file));
}

void WriteNotation(const WineComparison& t) {
    const std::string text = notation::SongText(PlayedSong("wine.mvi"));
    t.WriteBoth("song.txt", ByteVector(text.begin(), text.end()));
}

// Save states of two emulators, in the forms they come in: each decoder's
// zlib on Windows must give the very bytes it gives here.
void WriteStates(const WineComparison& t) {
    t.WriteBoth("song.mvs", test::SongFileBytes(PlayedSong("default.mvi")));
    t.WriteBoth("game.000", test::Gzip(test::Snes9xStream(test::MarioPaintWram())));
    t.WriteBoth("game.state", test::RetroArchContainer(test::Rzip(test::Snes9xStream(test::MarioPaintWram()))));
    t.WriteBoth("game.zst", test::ZsnesState(test::MarioPaintWram()));
    t.WriteBoth("other.000", test::Gzip(test::Snes9xStream(test::MarioPaintWram(test::GameNoteWords(), 100, false))));
}

// A song, a bank in a folder, a MIDI file and a state, all named in Japanese.
void WriteJapaneseNames(const WineComparison& t) {
    t.WriteBoth("ドレミ.mvs", test::SongFileBytes(PlayedSong("default.mvi")));
    t.WriteBoth("café.mvs", test::SongFileBytes(PlayedSong("default.mvi")));
    t.ForBoth([](const fs::path& root) { fs::create_directory(root / "音色"); });
    t.WriteBoth("音色/ピアノ.mvi", PlayedBank());
    t.WriteBoth("曲.mid", midi::EncodeSmf(midi::SongToMidi(PlayedSong("default.mvi")).file));
    t.WriteBoth("セーブ.000", test::Gzip(test::Snes9xStream(test::MarioPaintWram())));
    t.WriteBoth("セーブ.zst", test::ZsnesState(test::MarioPaintWram()));
}

void WriteMarioSequencerSong(const WineComparison& t) {
    const std::string json = community::WriteMarioSequencerJson(community::SongToScore(PlayedSong("default.mvi")));
    t.WriteBoth("tune.json", ByteVector(json.begin(), json.end()));
}

const MelvoCase kMelvoCases[] = {
    {"RenderWav", WriteSongAndBank, {"render", "song.mvs", "out.wav"}, {}, "out.wav", ExpectSamePcm},
    {"RenderFlac", WriteSongAndBank, {"render", "song.mvs", "out.flac"}, {}, "out.flac", ExpectSamePcm},
    {"RenderOgg", WriteSongAndBank, {"render", "song.mvs", "out.ogg"}, {}, "out.ogg", ExpectOggVorbisMono},
    {"RenderWithABankAndLoops",
     WriteSongAndBank,
     {"render", "song.mvs", "out.wav", "--bank", "bank.mvi", "--loops", "2"},
     {},
     "out.wav",
     ExpectSamePcm},
    {"RenderWithAMissingBank", WriteSongAndBank, {"render", "song.mvs", "out.wav", "--bank", "none.mvi"}},
    {"RenderToAnUnknownFormat", WriteSongAndBank, {"render", "song.mvs", "out.mp3"}},
    {"RenderOverItsSong", WriteSongAndBank, {"render", "song.mvs", "./song.mvs"}},
    {"Midi", WriteSongAndBank, {"midi", "song.mvs", "song.mid"}},
    {"MidiOfAMissingSong", [](const WineComparison&) {}, {"midi", "none.mvs", "song.mid"}},
    {"Import", WriteMidi, {"import", "tune.mid", "tune.mvs", "--grid", "1/8", "--title", "From MIDI"}},
    {"ImportOfABankIsMalformed", WriteSongAndBank, {"import", "bank.mvi", "tune.mvs"}},
    {"TextOnStandardOutput", WriteSongAndBank, {"text", "song.mvs"}},
    {"TextToAFile", WriteSongAndBank, {"text", "song.mvs", "song.txt"}},
    {"Compile", WriteNotation, {"compile", "song.txt", "song.mvs"}},
    {"CompileAnError",
     [](const WineComparison& t) {
         const std::string text = "title \"Broken\"\nbeat 1: nonsense\n";
         t.WriteBoth("bad.txt", ByteVector(text.begin(), text.end()));
     },
     {"compile", "bad.txt", "bad.mvs"}},
    {"InfoOfASongABankAndAMissingFile", WriteSongAndBank, {"info", "song.mvs", "bank.mvi", "none.mvi"}},
    {"Help", [](const WineComparison&) {}, {"help"}},
    {"HelpOfACommand", [](const WineComparison&) {}, {"render", "--help"}},
    {"UnknownCommand", [](const WineComparison&) {}, {"play", "song.mvs"}},
    {"RipAGzippedSnes9xState", WriteStates, {"rip", "game.000", "out.mvs", "--title", "From a state"}},
    {"InfoOfStates", WriteStates, {"info", "game.000", "game.state", "game.zst"}},
    {"InjectIntoARetroArchStateAsANewFile", WriteStates, {"inject", "song.mvs", "game.state", "--out", "new.state"}},
    {"InjectIntoAZsnesStateInPlace", WriteStates, {"inject", "song.mvs", "game.zst"}},
    {"RipAStateOfAnotherGame", WriteStates, {"rip", "other.000", "out.mvs"}},
    {"ImportAMarioSequencerSong", WriteMarioSequencerSong, {"import", "tune.json", "tune.mvs"}},
    {"ExportMsq", WriteSongAndBank, {"export", "song.mvs", "song.msq"}},
    {"ExportSuperMarioPaint", WriteSongAndBank, {"export", "song.mvs", "song.txt"}},
    {"ExportALink", WriteSongAndBank, {"export", "song.mvs", "--format", "link"}},
    // Names in Japanese (and one accented) open, are written and print as given.
    {"RenderJapaneseNames",
     WriteJapaneseNames,
     {"render", "ドレミ.mvs", "ピアノ.wav", "--bank", "音色/ピアノ.mvi"},
     {},
     "ピアノ.wav",
     ExpectSamePcm},
    {"RenderIntoAJapaneseFolder",
     WriteJapaneseNames,
     {"render", "café.mvs", "音色/曲.flac"},
     {},
     "音色/曲.flac",
     ExpectSamePcm},
    {"RenderAMissingJapaneseSong", WriteJapaneseNames, {"render", "ない.mvs", "ピアノ.wav"}},
    {"InfoOfJapaneseNames", WriteJapaneseNames, {"info", "ドレミ.mvs", "音色/ピアノ.mvi", "café.mvs", "ない.mvi"}},
    {"TextOfAJapaneseName", WriteJapaneseNames, {"text", "ドレミ.mvs", "ドレミ.txt"}},
    {"MidiOfAJapaneseName", WriteJapaneseNames, {"midi", "ドレミ.mvs", "歌.mid"}},
    {"ImportAJapaneseName", WriteJapaneseNames, {"import", "曲.mid", "歌.mvs", "--title", "From MIDI"}},
    {"RipAJapaneseState", WriteJapaneseNames, {"rip", "セーブ.000", "歌.mvs"}},
    {"InjectIntoAJapaneseState", WriteJapaneseNames, {"inject", "ドレミ.mvs", "セーブ.zst", "--out", "新.zst"}},
    {"ExportAJapaneseName", WriteJapaneseNames, {"export", "ドレミ.mvs", "歌.msq"}},
};

class MelvoUnderWine : public WineComparison, public ::testing::WithParamInterface<MelvoCase> {};

TEST_P(MelvoUnderWine, SameMessagesAndFiles) {
    const MelvoCase& c = GetParam();
    c.files(*this);
    const Runs runs = RunBoth(c.program, c.arguments, "", c.environment);
    EXPECT_FALSE(runs.windows.timedOut);
    EXPECT_EQ(runs.windows.exitStatus, runs.linux.exitStatus) << runs.windows.standardError;
    EXPECT_TRUE(HasOnlyWindowsLineEnds(runs.windows.standardOutput));
    EXPECT_TRUE(HasOnlyWindowsLineEnds(runs.windows.standardError));
    EXPECT_EQ(AsLinuxPrints(runs.windows.standardOutput, c.joinedUnder), runs.linux.standardOutput);
    EXPECT_EQ(AsLinuxPrints(runs.windows.standardError, c.joinedUnder), runs.linux.standardError);

    std::map<std::string, ByteVector> linuxFiles = Contents(linux_);
    std::map<std::string, ByteVector> windowsFiles = Contents(windows_);
    if (c.audio) {
        ASSERT_EQ(runs.linux.exitStatus, 0) << runs.linux.standardError;
        c.audio(linux_ / c.audioFile, windows_ / c.audioFile);
        linuxFiles.erase(c.audioFile);
        windowsFiles.erase(c.audioFile);
    }
    EXPECT_EQ(windowsFiles, linuxFiles);
}

INSTANTIATE_TEST_SUITE_P(Commands, MelvoUnderWine, ::testing::ValuesIn(kMelvoCases),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

// --- The package itself: every program, each DLL that a file of the package
// imports, the default bank, the demo songs, and a licence for each library.

// The names of the DLLs that a Windows program or DLL imports, read from its
// import table; nothing when the file is not one.
std::vector<std::string> ImportedDlls(const ByteVector& image) {
    const auto u16 = [&](std::size_t at) { return at + 2 <= image.size() ? ReadU16le(image, at) : 0U; };
    const auto u32 = [&](std::size_t at) { return at + 4 <= image.size() ? ReadU32le(image, at) : 0U; };
    std::vector<std::string> names;
    const std::size_t pe = u32(0x3C);
    if (image.size() < 2 || image[0] != 'M' || image[1] != 'Z' || u32(pe) != 0x00004550) {
        return names;
    }
    const std::size_t sectionCount = u16(pe + 6);
    const std::size_t optional = pe + 24;
    const std::size_t sections = optional + u16(pe + 20);
    // The import table is data directory 1; PE32+ has 16 more header bytes.
    const std::size_t directories = optional + (u16(optional) == 0x20B ? 112 : 96);
    const std::uint32_t importRva = u32(directories + 8);
    // A virtual address as an offset in the file, through the section holding it.
    const auto offsetOf = [&](std::uint32_t rva) -> std::size_t {
        for (std::size_t i = 0; i < sectionCount; ++i) {
            const std::size_t header = sections + i * 40;
            const std::uint32_t start = u32(header + 12);
            const std::uint32_t size = std::max(u32(header + 8), u32(header + 16));
            if (rva >= start && rva - start < size) {
                return u32(header + 20) + (rva - start);
            }
        }
        return image.size();
    };
    for (std::size_t entry = offsetOf(importRva); entry + 20 <= image.size() && u32(entry + 12) != 0; entry += 20) {
        std::size_t at = offsetOf(u32(entry + 12));
        std::string name;
        while (at < image.size() && image[at] != 0 && name.size() < 256) {
            name += static_cast<char>(image[at++]);
        }
        names.push_back(name);
    }
    return names;
}

constexpr std::uint16_t kDesktopSubsystem = 2;  // IMAGE_SUBSYSTEM_WINDOWS_GUI
constexpr std::uint16_t kConsoleSubsystem = 3;  // IMAGE_SUBSYSTEM_WINDOWS_CUI

// The subsystem a Windows program's header names (a console window opens
// for a console program started from the desktop); 0 when it is no program.
std::uint16_t WindowsSubsystem(const ByteVector& image) {
    const auto u32 = [&](std::size_t at) { return at + 4 <= image.size() ? ReadU32le(image, at) : 0U; };
    const std::size_t pe = u32(0x3C);
    const std::size_t field = pe + 24 + 68;  // the same place in PE32 and PE32+
    if (image.size() < 2 || image[0] != 'M' || image[1] != 'Z' || u32(pe) != 0x00004550 || field + 2 > image.size()) {
        return 0;
    }
    return ReadU16le(image, field);
}

constexpr std::uint16_t kMachineI386 = 0x014C;   // IMAGE_FILE_MACHINE_I386
constexpr std::uint16_t kMachineAmd64 = 0x8664;  // IMAGE_FILE_MACHINE_AMD64

// The processor a Windows program's or DLL's header names; 0 when it is none.
std::uint16_t WindowsMachine(const ByteVector& image) {
    const auto u32 = [&](std::size_t at) { return at + 4 <= image.size() ? ReadU32le(image, at) : 0U; };
    const std::size_t pe = u32(0x3C);
    if (image.size() < 2 || image[0] != 'M' || image[1] != 'Z' || u32(pe) != 0x00004550 || pe + 6 > image.size()) {
        return 0;
    }
    return ReadU16le(image, pe + 4);
}

// The 32-bit package, by the name of its folder (melvo-windows-x86).
bool PackageIsX86() { return fs::path(kWindowsDir).filename().string().find("x86") != std::string::npos; }

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

// The files of a directory by lowercase name, as Windows finds them.
std::set<std::string> LowercaseNames(const fs::path& directory) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        names.insert(Lowercase(entry.path().filename().string()));
    }
    return names;
}

// Windows' own DLLs, as wine's prefix holds them for this package's programs.
fs::path SystemDirectory() {
    const fs::path windows = fs::path(Environment("WINEPREFIX")) / "drive_c" / "windows";
    return windows / (PackageIsX86() && fs::exists(windows / "syswow64") ? "syswow64" : "system32");
}

TEST_F(WineComparison, PackageHoldsEveryProgramAndEachDllItImports) {
    const fs::path package = kWindowsDir;
    for (const char* program : {MELVO_WINDOWS_PROGRAMS}) {
        EXPECT_TRUE(fs::is_regular_file(package / (std::string(program) + ".exe"))) << program;
    }
    ASSERT_FALSE(Environment("WINEPREFIX").empty()) << "scripts/run-windows-tests sets WINEPREFIX";
    const std::set<std::string> packaged = LowercaseNames(package);
    const std::set<std::string> system = LowercaseNames(SystemDirectory());
    ASSERT_TRUE(system.count("kernel32.dll")) << SystemDirectory();
    std::size_t bundledDlls = 0;
    for (const auto& entry : fs::directory_iterator(package)) {
        const std::string extension = Lowercase(entry.path().extension().string());
        if (extension != ".exe" && extension != ".dll") {
            continue;
        }
        const ByteVector image = test::ReadFile(entry.path());
        // One of the other architecture would not load beside the others.
        EXPECT_EQ(WindowsMachine(image), PackageIsX86() ? kMachineI386 : kMachineAmd64) << entry.path().filename();
        const std::vector<std::string> imports = ImportedDlls(image);
        EXPECT_FALSE(imports.empty()) << entry.path().filename() << " imports nothing: not a Windows program?";
        for (const std::string& dll : imports) {
            EXPECT_TRUE(packaged.count(Lowercase(dll)) || system.count(Lowercase(dll)))
                << entry.path().filename() << " imports " << dll << ", which is neither in the package nor Windows'";
        }
        bundledDlls += extension == ".dll" ? 1U : 0U;
    }
    EXPECT_GT(bundledDlls, 0u);
}

// melvoedit.exe opens no console window beside its own, the others are
// console programs; the editor's usage still reaches a caller that reads its
// output, and a wrong call still fails with it.
TEST_F(WineComparison, TheEditorIsADesktopProgramThatStillAnswersOnItsOutput) {
    for (const std::string program : {MELVO_WINDOWS_PROGRAMS}) {
        const ByteVector image = test::ReadFile(fs::path(kWindowsDir) / (program + ".exe"));
        EXPECT_EQ(WindowsSubsystem(image), program == "melvoedit" ? kDesktopSubsystem : kConsoleSubsystem) << program;
    }
    ExpectSameRuns(RunBoth("melvoedit", {"--help"}, ""));
    const Runs wrong = RunBoth("melvoedit", {"one.mvs", "two.mvs"}, "");
    ExpectSameRuns(wrong);
    EXPECT_EQ(wrong.linux.exitStatus, 2);
    EXPECT_EQ(AsLinuxPrints(wrong.windows.standardError), wrong.linux.standardError);
}

TEST_F(WineComparison, PackageHoldsTheBankTheSongsAndEachLibrarysLicence) {
    const fs::path package = kWindowsDir;
    EXPECT_EQ(test::ReadFile(package / "instruments" / "default.mvi"),
              test::ReadFile(kLinuxBin + "/instruments/default.mvi"));
    std::size_t songs = 0;
    for (const auto& entry : fs::directory_iterator(MELVO_EXAMPLES_DIR)) {
        if (entry.path().extension() == ".mvs") {
            EXPECT_EQ(test::ReadFile(package / "songs" / entry.path().filename()), test::ReadFile(entry.path()))
                << entry.path().filename();
            ++songs;
        }
    }
    EXPECT_GT(songs, 0u);
    EXPECT_TRUE(fs::is_regular_file(package / "LICENSE.txt"));

    // README.txt names each library as "  <source package> <version>: <files>";
    // each DLL of the package is one of them, and each has its licence.
    const std::string readme = ReadText(package / "README.txt");
    static const std::regex kLibraryLine("  ([a-z0-9.+-]+) ([0-9][^ ]*): (.+)\r");
    std::map<std::string, std::string> libraryOfDll;
    std::istringstream lines(readme);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, kLibraryLine)) {
            continue;
        }
        const std::string library = match[1];
        EXPECT_TRUE(fs::is_regular_file(package / "licenses" / library / "copyright.txt")) << library;
        std::istringstream files(match[3].str());
        for (std::string file; files >> file;) {
            libraryOfDll[Lowercase(file)] = library;
        }
    }
    EXPECT_GE(libraryOfDll.size(), 2u) << readme;
    for (const auto& entry : fs::directory_iterator(package)) {
        if (Lowercase(entry.path().extension().string()) == ".dll") {
            EXPECT_TRUE(libraryOfDll.count(Lowercase(entry.path().filename().string())))
                << entry.path().filename() << " is not named in README.txt's list of libraries";
        }
    }
}

}  // namespace
}  // namespace melvo
