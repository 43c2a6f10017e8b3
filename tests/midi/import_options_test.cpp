/*
 * Checks ApplyImportOption, which applies one option, named without its dashes, to an
 * ImportSettings and returns an error message or nothing. Each good case starts from default
 * settings and compares them with defaults changed by the case's expect function. An option that
 * also touched some other field would therefore fail.
 */
#include "midi/import_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace melvo::midi {
namespace {

struct OptionCase {
    std::string name;
    std::string value;
    // A plain function pointer, which the captureless lambdas in the table convert to.
    void (*expect)(ImportSettings&);  // makes the default settings into the expected ones
};

TEST(ImportOptions, EachOptionSetsItsSetting) {
    // "0" for transpose and "" for title are real settings, distinct from the defaults. With
    // default settings, import chooses an octave shift itself and takes the title from the file.
    // "+7" shows that a leading plus is allowed. "sharps down" changes nothing because it is
    // already the default.
    const std::vector<OptionCase> cases = {
        {"grid", "1/4", [](ImportSettings& s) { s.gridNoteValue = 4; }},
        {"grid", "1/16", [](ImportSettings& s) { s.gridNoteValue = 16; }},
        {"grid", "120", [](ImportSettings& s) { s.gridTicks = 120; }},
        {"start-bar", "3", [](ImportSettings& s) { s.startBar = 3; }},
        {"voices", "t2,c10,t1",
         [](ImportSettings& s) {
             s.voices = {
                 {VoiceSource::Kind::Track, 2}, {VoiceSource::Kind::Channel, 10}, {VoiceSource::Kind::Track, 1}};
         }},
        {"transpose", "-12", [](ImportSettings& s) { s.transpose = -12; }},
        {"transpose", "+7", [](ImportSettings& s) { s.transpose = 7; }},
        {"transpose", "0", [](ImportSettings& s) { s.transpose = 0; }},
        {"sharps", "drop", [](ImportSettings& s) { s.dropSharps = true; }},
        {"sharps", "down", [](ImportSettings&) {}},
        {"instrument", "14", [](ImportSettings& s) { s.instrument = 14; }},
        {"tempo", "0", [](ImportSettings& s) { s.tempo = 0; }},
        {"title", "A Song", [](ImportSettings& s) { s.title = "A Song"; }},
        {"title", "", [](ImportSettings& s) { s.title = ""; }},
        {"author", "Me", [](ImportSettings& s) { s.author = "Me"; }},
    };
    for (const auto& c : cases) {
        ImportSettings settings;
        const auto error = ApplyImportOption(c.name, c.value, settings);
        // value_or is only there to print the message when the expectation fails.
        EXPECT_FALSE(error.has_value()) << c.name << " " << c.value << ": " << error.value_or("");
        ImportSettings expected;
        c.expect(expected);
        EXPECT_EQ(settings, expected) << c.name << " " << c.value;
    }
}

TEST(ImportOptions, RefusesValuesItCannotUse) {
    // Shared start of every --voices message; the refused entry is appended in quotes.
    const std::string voices = "--voices takes tracks and channels such as t2,c10 (tracks from 1, channels 1 to 16), ";
    // The messages name the option with its dashes though it is passed without them. "+-1" is
    // refused because only one sign is allowed, "" for tempo because it holds no number, and "t0"
    // because tracks count from 1.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"grid", "1/3", "--grid takes 1/4, 1/8, 1/16 or a number of ticks, not \"1/3\""},
        {"grid", "0", "--grid takes 1/4, 1/8, 1/16 or a number of ticks, not \"0\""},
        {"start-bar", "0", "--start-bar takes a whole number from 1 to 100000"},
        {"transpose", "x", "--transpose takes a whole number from -127 to 127"},
        {"transpose", "+-1", "--transpose takes a whole number from -127 to 127"},
        {"transpose", "128", "--transpose takes a whole number from -127 to 127"},
        {"instrument", "15", "--instrument takes a whole number from 0 to 14"},
        {"tempo", "256", "--tempo takes a whole number from 0 to 255"},
        {"tempo", "", "--tempo takes a whole number from 0 to 255"},
        {"voices", "t1,,c2", voices + "not \"\""},
        {"voices", "c17", voices + "not \"c17\""},
        {"voices", "t0", voices + "not \"t0\""},
        {"sharps", "up", "--sharps takes \"down\" or \"drop\", not \"up\""},
        {"loud", "1", "unknown option --loud"},
    };
    for (const auto& [name, value, message] : cases) {
        ImportSettings settings;
        EXPECT_EQ(ApplyImportOption(name, value, settings), message) << name << " " << value;
    }
}

}  // namespace
}  // namespace melvo::midi
