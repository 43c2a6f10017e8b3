// The Windows programs from the package, run under wine, against this
// build's programs on the same files and answers: the same sound sample for
// sample, the same frames, transcripts and files. The Windows build ends its
// lines with "\r\n" and joins paths with '\'; the comparisons map exactly
// those two differences and nothing else.
//
// scripts/run-windows-tests runs this with MELVO_WINDOWS_DIR (the unpacked
// package) and MELVO_WINE (the wine loader) set.
#include <gtest/gtest.h>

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
#include <thread>

#include "formats/bank_layout.hpp"
#include "formats/song_record.hpp"
#include "formats/text_field.hpp"
#include "tests/modconv/module_fixture.hpp"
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
    Runs RunBoth(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& answers) const {
        test::ProcessOptions options;
        options.standardInput = answers;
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
};

void PrintTo(const PlayerCase& c, std::ostream* out) { *out << c.name; }

const PlayerCase kPlayerCases[] = {
    {"BankBesideTheProgram", "wine.mvi", true, "Samplebank: Wine Pack by Bank Maker\n"},
    {"DefaultBankForAMissingOne", "absent.mvi", false, "Samplebank: Melvo default sounds by Melvo\n"},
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
    Played Play(std::vector<std::string> command, const std::string& name) const {
        test::ProcessOptions options;
        options.workingDirectory = elsewhere_;
        options.standardOutputFile = elsewhere_ / (name + ".txt");
        options.environment["SDL_AUDIODRIVER"] = "disk";
        options.environment["SDL_DISKAUDIOFILE"] = name + ".raw";
        options.environment["SDL_DISKAUDIODELAY"] = "2";
        command.push_back("song.mvs");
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
    fs::create_directories(linux_ / "instruments");
    fs::copy_file(kLinuxBin + "/melvoplay", linux_ / "melvoplay");
    fs::copy_file(kLinuxBin + "/instruments/default.mvi", linux_ / "instruments" / "default.mvi");
    fs::copy(kWindowsDir, windows_, fs::copy_options::recursive);
    if (c.bankBesideTheProgram) {
        WriteBoth("instruments/" + c.bankName, PlayedBank());
    }
    fs::create_directories(elsewhere_);
    test::WriteFile(elsewhere_ / "song.mvs", test::SongFileBytes(PlayedSong(c.bankName)));

    const Played linux = Play({(linux_ / "melvoplay").string()}, "linux");
    const Played windows = Play({kWine, (windows_ / "melvoplay.exe").string()}, "windows");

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

}  // namespace
}  // namespace melvo
