// melvo's command line: which subcommand runs with which arguments, and how
// a subcommand's options are split.
#include "cli/dispatch.hpp"

#include <gtest/gtest.h>

#include <array>

#include "cli/arguments.hpp"

namespace melvo::cli {
namespace {

// A handler that is never called, since these tests only plan a dispatch; 99 stands apart from the
// statuses checked elsewhere.
int Never(const CommandLine&) { return 99; }

// Each Command holds a name, a one-line summary, its help text and a handler; both entries share
// Never.
const std::array<Command, 2> kTable = {Command{"render", "render it", "usage: render\n", Never},
                                       Command{"text", "text it", "usage: text\n", Never}};

struct DispatchCase {
    const char* name;
    std::vector<std::string> arguments;
    DispatchKind kind;
    // The command is only compared for the run and command-help kinds, but `forwarded` is compared
    // for every kind.
    std::string command;                 // for ShowCommandHelp and RunCommand
    std::vector<std::string> forwarded;  // for RunCommand
};

// This lets gtest print the case's name instead of its raw bytes.
void PrintTo(const DispatchCase& testCase, std::ostream* out) { *out << testCase.name; }

class Dispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(Dispatch, PlansWhatTheCommandLineAsksFor) {
    const DispatchCase& expected = GetParam();
    const DispatchPlan plan = PlanDispatch(expected.arguments, kTable);
    EXPECT_EQ(plan.kind, expected.kind);
    if (expected.kind == DispatchKind::RunCommand || expected.kind == DispatchKind::ShowCommandHelp) {
        // ASSERT stops the test before a null command would be dereferenced.
        ASSERT_NE(plan.command, nullptr);
        EXPECT_EQ(plan.command->name, expected.command);
    }
    // Every plan that is not RunCommand must forward an empty argument list.
    EXPECT_EQ(plan.arguments, expected.forwarded);
    // A message must be present exactly when the plan is an error, and absent otherwise.
    EXPECT_EQ(plan.kind == DispatchKind::Error, !plan.message.empty());
}

// The cases show that "--help" or "-h" after a command wins even after positionals, that a run
// forwards everything after the command name unparsed, options included, that "help" takes at most
// one known command, that "--version" must stand alone, and that command names are matched
// case-sensitively.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dispatch,
    ::testing::Values(
        DispatchCase{"Nothing", {}, DispatchKind::Error, "", {}},
        DispatchCase{"Help", {"help"}, DispatchKind::ShowOverview, "", {}},
        DispatchCase{"DashDashHelp", {"--help"}, DispatchKind::ShowOverview, "", {}},
        DispatchCase{"HelpForACommand", {"help", "text"}, DispatchKind::ShowCommandHelp, "text", {}},
        DispatchCase{"HelpForAnUnknownCommand", {"help", "play"}, DispatchKind::Error, "", {}},
        DispatchCase{"HelpForTwoCommands", {"help", "text", "render"}, DispatchKind::Error, "", {}},
        DispatchCase{"Version", {"--version"}, DispatchKind::ShowVersion, "", {}},
        DispatchCase{"VersionWithMore", {"--version", "x"}, DispatchKind::Error, "", {}},
        DispatchCase{"CommandHelpOption", {"render", "a.mvs", "--help"}, DispatchKind::ShowCommandHelp, "render", {}},
        DispatchCase{"CommandShortHelp", {"text", "-h"}, DispatchKind::ShowCommandHelp, "text", {}},
        DispatchCase{"Run",
                     {"render", "a.mvs", "b.wav", "--loops", "2"},
                     DispatchKind::RunCommand,
                     "render",
                     {"a.mvs", "b.wav", "--loops", "2"}},
        DispatchCase{"RunWithoutArguments", {"text"}, DispatchKind::RunCommand, "text", {}},
        DispatchCase{"UnknownCommand", {"play", "a.mvs"}, DispatchKind::Error, "", {}},
        DispatchCase{"CommandNamesAreExact", {"Render"}, DispatchKind::Error, "", {}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Names are padded to one column: "render" plus two spaces and "text" plus four spaces both reach
// eight characters, so the summaries line up.
TEST(Dispatch, OverviewListsEveryCommandWithItsSummary) {
    const std::string overview = OverviewText(kTable);
    EXPECT_NE(overview.find("  render  render it\n"), std::string::npos) << overview;
    EXPECT_NE(overview.find("  text    text it\n"), std::string::npos) << overview;
    // Only the "melvo " prefix of the version text is checked.
    EXPECT_EQ(VersionText().rfind("melvo ", 0), 0u);
}

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> positionals;
    std::map<std::string, std::string, std::less<>> options;
    std::string error;
    // This defaults to empty, so only the flag cases need to list flags.
    std::set<std::string, std::less<>> flags = {};
};

void PrintTo(const ArgumentsCase& testCase, std::ostream* out) { *out << testCase.name; }

class Arguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(Arguments, SplitIntoPositionalsAndOptions) {
    // "bank" and "loops" take values, and "split" is a flag that takes none.
    constexpr std::array<OptionSpec, 3> kOptions = {{{"bank"}, {"loops"}, {"split", OptionArity::Flag}}};
    const ParsedArguments parsed = ParseArguments(GetParam().arguments, kOptions);
    EXPECT_EQ(parsed.error, GetParam().error);
    // Positionals, options and flags are only compared when no error is expected, so error cases
    // leave them empty without constraining partial results.
    if (GetParam().error.empty()) {
        EXPECT_EQ(parsed.positionals, GetParam().positionals);
        EXPECT_EQ(parsed.options, GetParam().options);
        EXPECT_EQ(parsed.flags, GetParam().flags);
    }
}

// The cases show that options may come before, between or after positionals, that "--name=value"
// keeps spaces and may be empty, that "-" is a positional, that "--" makes the rest positional,
// that a flag written with "=value" is reported as an unknown option with its whole text, and that
// a repeat is an error even when its form changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    ::testing::Values(
        ArgumentsCase{"OptionsAnywhere",
                      {"--loops", "3", "a", "b", "--bank", "x.mvi"},
                      {"a", "b"},
                      {{"loops", "3"}, {"bank", "x.mvi"}},
                      ""},
        ArgumentsCase{"EqualsForm", {"a", "--bank=my bank.mvi"}, {"a"}, {{"bank", "my bank.mvi"}}, ""},
        ArgumentsCase{"EmptyValue", {"--bank="}, {}, {{"bank", ""}}, ""},
        ArgumentsCase{"DashAloneIsAFile", {"-", "a"}, {"-", "a"}, {}, ""},
        ArgumentsCase{"DoubleDashEndsOptions", {"--", "--loops", "-x"}, {"--loops", "-x"}, {}, ""},
        ArgumentsCase{"UnknownOption", {"a", "--speed", "2"}, {}, {}, "unknown option '--speed'"},
        ArgumentsCase{"UnknownShortOption", {"-l", "2"}, {}, {}, "unknown option '-l'"},
        ArgumentsCase{"MissingValue", {"a", "--loops"}, {}, {}, "option '--loops' needs a value"},
        ArgumentsCase{"GivenTwice", {"--loops", "1", "--loops=2"}, {}, {}, "option '--loops' is given twice"},
        ArgumentsCase{"FlagTakesNoValue", {"--split", "a", "--loops", "2"}, {"a"}, {{"loops", "2"}}, "", {"split"}},
        ArgumentsCase{"FlagWithAValueIsUnknown", {"a", "--split=yes"}, {}, {}, "unknown option '--split=yes'"},
        ArgumentsCase{"FlagGivenTwice", {"--split", "a", "--split"}, {}, {}, "option '--split' is given twice"},
        ArgumentsCase{"FlagAfterDoubleDashIsAFile", {"--", "--split"}, {"--split"}, {}, ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace melvo::cli
