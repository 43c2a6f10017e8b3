// melvo's own command line, run as a user runs it: help, version, a
// command's help, and the mistakes, each on its stream with its status.
#include <gtest/gtest.h>

#include "tests/cli/melvo_run.hpp"

namespace melvo {
namespace {

using test::RunMelvo;

// These four subcommands must each appear in the help overview.
const std::vector<std::string> kCommands = {"render", "text", "compile", "info"};

TEST(MelvoCommandLine, HelpListsEveryCommandOnStandardOutput) {
    // "help" and "--help" are checked the same way: status 0, nothing on standard error, and every
    // command listed.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"help"}, std::vector<std::string>{"--help"}}) {
        const auto result = RunMelvo(arguments);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardError, "");
        for (const std::string& command : kCommands) {
            // The command must appear after a newline and two spaces and be followed by a space,
            // so a name that only occurs inside another line's text does not count.
            EXPECT_NE(result.standardOutput.find("\n  " + command + " "), std::string::npos) << command;
        }
    }
}

TEST(MelvoCommandLine, EachCommandHasItsOwnHelp) {
    for (const std::string& command : kCommands) {
        const auto viaOption = RunMelvo({command, "--help"});
        const auto viaHelp = RunMelvo({"help", command});
        EXPECT_EQ(viaOption.exitStatus, 0) << command;
        // rfind with position 0 can only match at the start, so this checks that the help begins
        // with the usage line.
        EXPECT_EQ(viaOption.standardOutput.rfind("usage: melvo " + command + " ", 0), 0u) << viaOption.standardOutput;
        // "help X" must print exactly what "X --help" prints.
        EXPECT_EQ(viaHelp.standardOutput, viaOption.standardOutput);
        EXPECT_EQ(viaHelp.exitStatus, 0);
    }
}

TEST(MelvoCommandLine, VersionNamesTheProgram) {
    const auto result = RunMelvo({"--version"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "melvo 1.0\n");
}

TEST(MelvoCommandLine, MistakesGoToStandardErrorWithStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string errorStart;
    };
    // Each case only fixes how standard error starts; status 2 and an empty standard output are
    // required for every case, including no arguments at all.
    const std::vector<Case> cases = {
        {{}, "usage: melvo COMMAND"},
        {{"play", "song.mvs"}, "melvo: unknown command 'play'"},
        {{"help", "play"}, "melvo: unknown command 'play'"},
        {{"render", "song.mvs"}, "melvo render: expected the song file and the audio file to write\n"},
        {{"render", "a.mvs", "b.wav", "--speed", "2"}, "melvo render: unknown option '--speed'\n"},
        {{"text"}, "melvo text: expected a song file"},
        {{"compile", "in.txt"}, "melvo compile: expected the text file to read and the song file to write\n"},
        {{"info"}, "melvo info: expected at least one song or bank file\n"},
    };
    for (const Case& c : cases) {
        const auto result = RunMelvo(c.arguments);
        // The streamed errorStart names the failing case in the test output.
        EXPECT_EQ(result.exitStatus, 2) << c.errorStart;
        EXPECT_EQ(result.standardOutput, "") << c.errorStart;
        EXPECT_EQ(result.standardError.rfind(c.errorStart, 0), 0u) << result.standardError;
    }
}

}  // namespace
}  // namespace melvo
