/*
 * Checks ParseImportArguments, which turns a command line into input and output names plus
 * ImportSettings, or else into one error message. Options may come before, between or after the
 * two file names, as "--name value" or "--name=value". The word after an option is its value even
 * when it starts with a dash, as -12 does. Exactly two file names are required.
 */
#include "midi/import_arguments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace melvo::midi {
namespace {

// Takes the vector by value so that each test can pass a braced list straight in.
std::variant<ImportArguments, std::string> Parse(std::vector<std::string> arguments) {
    return ParseImportArguments(arguments);
}

// Uses both option forms, file names between options, and an empty value for --author.
TEST(ImportArguments, ReadsEveryOptionInEitherForm) {
    const auto parsed =
        Parse({"--grid", "1/16", "in.mid", "--start-bar=3", "--voices", "t2,c10,t1", "--transpose", "-12", "--sharps",
               "drop", "--instrument=7", "--tempo", "0", "--title", "A Song", "--author", "", "out.mvs"});
    ASSERT_TRUE(std::holds_alternative<ImportArguments>(parsed)) << std::get<std::string>(parsed);
    const auto& arguments = std::get<ImportArguments>(parsed);
    EXPECT_EQ(arguments.input, "in.mid");
    EXPECT_EQ(arguments.output, "out.mvs");
    ImportSettings expected;
    expected.gridNoteValue = 16;
    expected.startBar = 3;
    expected.voices = {{VoiceSource::Kind::Track, 2}, {VoiceSource::Kind::Channel, 10}, {VoiceSource::Kind::Track, 1}};
    expected.transpose = -12;
    expected.dropSharps = true;
    expected.instrument = 7;
    expected.tempo = 0;
    expected.title = "A Song";
    expected.author = "";
    EXPECT_EQ(arguments.settings, expected);

    // With no options, the settings must equal a default-constructed ImportSettings.
    const auto defaults = Parse({"in.mid", "out.mvs"});
    ASSERT_TRUE(std::holds_alternative<ImportArguments>(defaults));
    EXPECT_EQ(std::get<ImportArguments>(defaults).settings, ImportSettings{});

    // A bare number for --grid sets gridTicks rather than gridNoteValue; "down" leaves dropSharps
    // false.
    const auto ticks = Parse({"in.mid", "out.mvs", "--grid", "120", "--sharps", "down"});
    ASSERT_TRUE(std::holds_alternative<ImportArguments>(ticks));
    EXPECT_EQ(std::get<ImportArguments>(ticks).settings.gridTicks, 120u);
    EXPECT_FALSE(std::get<ImportArguments>(ticks).settings.dropSharps);
}

TEST(ImportArguments, RefusesWhatItCannotUse) {
    // Each expected message is compared whole. Grid, voices and sharps errors quote the refused
    // value, and an empty entry between commas is quoted as "". A trailing option with no value,
    // like --title here, gets its own message.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"in.mid"}, "expected IN.mid and OUT.mvs, got 1 file names"},
        {{"a", "b", "c"}, "expected IN.mid and OUT.mvs, got 3 file names"},
        {{"a", "b", "--grid", "1/3"}, "--grid takes 1/4, 1/8, 1/16 or a number of ticks, not \"1/3\""},
        {{"a", "b", "--grid", "0"}, "--grid takes 1/4, 1/8, 1/16 or a number of ticks, not \"0\""},
        {{"a", "b", "--start-bar", "0"}, "--start-bar takes a whole number from 1 to 100000"},
        {{"a", "b", "--transpose", "+x"}, "--transpose takes a whole number from -127 to 127"},
        {{"a", "b", "--instrument", "15"}, "--instrument takes a whole number from 0 to 14"},
        {{"a", "b", "--tempo", "256"}, "--tempo takes a whole number from 0 to 255"},
        {{"a", "b", "--voices", "t1,,c2"},
         "--voices takes tracks and channels such as t2,c10 (tracks from 1, "
         "channels 1 to 16), not \"\""},
        {{"a", "b", "--voices", "c17"},
         "--voices takes tracks and channels such as t2,c10 (tracks from 1, "
         "channels 1 to 16), not \"c17\""},
        {{"a", "b", "--sharps", "up"}, "--sharps takes \"down\" or \"drop\", not \"up\""},
        {{"a", "b", "--title"}, "--title needs a value"},
        {{"a", "b", "--loud", "1"}, "unknown option --loud"},
    };
    for (const auto& [arguments, message] : cases) {
        const auto parsed = Parse(arguments);
        // ASSERT stops at the first case that parses, since std::get<std::string> on it would
        // throw.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << message;
        EXPECT_EQ(std::get<std::string>(parsed), message);
    }
}

}  // namespace
}  // namespace melvo::midi
