// The order in which the player looks for a song's bank, the record of where
// it looked, and the line that tells the user.
#include "player/bank_search.hpp"

#include <gtest/gtest.h>

#include <set>

namespace melvo {
namespace {

// The two directories in search order, beside the program and then in the shared tree, as
// BankDirectories builds them for "/opt/m/bin/".
const std::vector<std::string> kDirectories = {"/opt/m/bin/instruments/", "/opt/m/bin/../share/melvo/instruments/"};
const std::string kBeside = kDirectories[0];
const std::string kShared = kDirectories[1];

struct SearchCase {
    const char* name;
    // Any path not listed here fails to open.
    std::set<std::string> files;  // the paths that open
    std::string bankName;
    // Every path the opener must be asked for, in order; search.tried must record the same list.
    std::vector<std::string> tried;
    // The path that opened, or nullopt when none did.
    std::optional<std::string> chosen;
    // True only when default.mvi stands in for a requested bank that was not used.
    bool fellBack;
    // The exact text of BankSearchNotice; empty when there is nothing to tell the user.
    std::string notice;
};

void PrintTo(const SearchCase& testCase, std::ostream* out) { *out << testCase.name; }

class BankSearchOrder : public ::testing::TestWithParam<SearchCase> {};

TEST_P(BankSearchOrder, TriesInOrderAndTellsWhatItFound) {
    const SearchCase& testCase = GetParam();
    std::vector<std::string> opened;
    // The opener records each path and reports success only for paths in `files`, so `opened`
    // shows the calls SearchBank actually made.
    const BankSearch search = SearchBank(kDirectories, testCase.bankName, [&](const std::string& path) {
        opened.push_back(path);
        return testCase.files.count(path) > 0;
    });
    EXPECT_EQ(opened, testCase.tried);
    // The record must equal the real attempts, so the notice never names a directory that was not
    // searched.
    EXPECT_EQ(search.tried, testCase.tried);
    EXPECT_EQ(search.chosen, testCase.chosen);
    EXPECT_EQ(search.FellBack(), testCase.fellBack);
    EXPECT_EQ(BankSearchNotice(search), testCase.notice);
}

// Names only kBeside, because the search stops at the default found there.
const std::string kFallbackToBeside =
    "Bank \"drums.mvi\" not found in " + kBeside + "; playing with " + kBeside + "default.mvi.\n";

// In each directory the named bank comes first, then default.mvi, and the search stops at the
// first path that opens. So a default beside the program wins over the named bank in the shared
// directory. An empty name, or "default.mvi" itself, tries only the default, once per directory,
// and is not a fallback. A name that is not a plain file name is never opened; only the defaults
// are tried. fellBack stays false when nothing opens.
INSTANTIATE_TEST_SUITE_P(
    Cases, BankSearchOrder,
    ::testing::Values(
        SearchCase{"NamedBankBesideTheProgram",
                   {kBeside + "drums.mvi", kBeside + "default.mvi", kShared + "drums.mvi"},
                   "drums.mvi",
                   {kBeside + "drums.mvi"},
                   kBeside + "drums.mvi",
                   false,
                   ""},
        SearchCase{"DefaultBesideTheProgramBeforeTheSharedDirectory",
                   {kBeside + "default.mvi", kShared + "drums.mvi"},
                   "drums.mvi",
                   {kBeside + "drums.mvi", kBeside + "default.mvi"},
                   kBeside + "default.mvi",
                   true,
                   kFallbackToBeside},
        SearchCase{"NamedBankOfAnInstalledTree",
                   {kShared + "drums.mvi", kShared + "default.mvi"},
                   "drums.mvi",
                   {kBeside + "drums.mvi", kBeside + "default.mvi", kShared + "drums.mvi"},
                   kShared + "drums.mvi",
                   false,
                   ""},
        SearchCase{"DefaultOfAnInstalledTree",
                   {kShared + "default.mvi"},
                   "drums.mvi",
                   {kBeside + "drums.mvi", kBeside + "default.mvi", kShared + "drums.mvi", kShared + "default.mvi"},
                   kShared + "default.mvi",
                   true,
                   "Bank \"drums.mvi\" not found in " + kBeside + " or " + kShared + "; playing with " + kShared +
                       "default.mvi.\n"},
        SearchCase{"NeitherAnywhere",
                   {},
                   "drums.mvi",
                   {kBeside + "drums.mvi", kBeside + "default.mvi", kShared + "drums.mvi", kShared + "default.mvi"},
                   std::nullopt,
                   false,
                   "Neither bank \"drums.mvi\" nor \"default.mvi\" found in " + kBeside + " or " + kShared + ".\n"},
        // A converted song names no bank: the default is what it asks for.
        SearchCase{"NoNameTakesTheDefaultSilently",
                   {kShared + "default.mvi"},
                   "",
                   {kBeside + "default.mvi", kShared + "default.mvi"},
                   kShared + "default.mvi",
                   false,
                   ""},
        SearchCase{"NoNameAndNoDefault",
                   {},
                   "",
                   {kBeside + "default.mvi", kShared + "default.mvi"},
                   std::nullopt,
                   false,
                   "Bank \"default.mvi\" not found in " + kBeside + " or " + kShared + ".\n"},
        SearchCase{"DefaultByNameIsTriedOncePerDirectory",
                   {kShared + "default.mvi"},
                   "default.mvi",
                   {kBeside + "default.mvi", kShared + "default.mvi"},
                   kShared + "default.mvi",
                   false,
                   ""},
        // Names that would lead out of the directory are never opened.
        SearchCase{"ParentPathIsNotAName",
                   {kBeside + "../secret.mvi", kBeside + "default.mvi"},
                   "../secret.mvi",
                   {kBeside + "default.mvi"},
                   kBeside + "default.mvi",
                   true,
                   "Bank \"../secret.mvi\" is not a file name; playing with " + kBeside + "default.mvi.\n"},
        SearchCase{"BackslashPathIsNotAName",
                   {kBeside + "..\\secret.mvi", kShared + "default.mvi"},
                   "..\\secret.mvi",
                   {kBeside + "default.mvi", kShared + "default.mvi"},
                   kShared + "default.mvi",
                   true,
                   "Bank \"..\\secret.mvi\" is not a file name; playing with " + kShared + "default.mvi.\n"},
        SearchCase{"AbsolutePathWithNothingFound",
                   {"/etc/bank.mvi"},
                   "/etc/bank.mvi",
                   {kBeside + "default.mvi", kShared + "default.mvi"},
                   std::nullopt,
                   false,
                   "Bank \"/etc/bank.mvi\" is not a file name, and \"default.mvi\" is not in " + kBeside + " or " +
                       kShared + ".\n"},
        SearchCase{"DotDotIsNotAName",
                   {kBeside + "..", kBeside + "default.mvi"},
                   "..",
                   {kBeside + "default.mvi"},
                   kBeside + "default.mvi",
                   true,
                   "Bank \"..\" is not a file name; playing with " + kBeside + "default.mvi.\n"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A name is plain unless it is empty, "." or "..", or holds a slash or backslash. Other dots,
// leading dots included, and spaces are allowed.
TEST(BankSearch, PlainNames) {
    for (const char* plain : {"drums.mvi", "a", "...", ".hidden.mvi", "with space.mvi"}) {
        EXPECT_TRUE(IsPlainBankName(plain)) << plain;
    }
    for (const char* notPlain : {"", ".", "..", "a/b.mvi", "/abs.mvi", "dir/", "a\\b.mvi"}) {
        EXPECT_FALSE(IsPlainBankName(notPlain)) << notPlain;
    }
}

// Each directory is the program's directory, trailing slash included, followed by a fixed suffix.
// An empty program directory gives relative paths.
TEST(BankSearch, DirectoriesBesideTheProgramThenOfTheInstalledTree) {
    EXPECT_EQ(BankDirectories("/usr/local/bin/"),
              (std::vector<std::string>{"/usr/local/bin/instruments/", "/usr/local/bin/../share/melvo/instruments/"}));
    EXPECT_EQ(BankDirectories(""), (std::vector<std::string>{"instruments/", "../share/melvo/instruments/"}));
}

// A bank name comes from a shared song file: it must not steer the terminal.
TEST(BankSearch, NoticeShowsControlBytesAsQuestionMarks) {
    // With a single directory the notice lists it without " or ". The opener refuses every path,
    // so both the named bank and the default are reported missing.
    const BankSearch search = SearchBank({"i/"}, "evil\x1b[2J.mvi", [](const std::string&) { return false; });
    EXPECT_EQ(BankSearchNotice(search), "Neither bank \"evil?[2J.mvi\" nor \"default.mvi\" found in i/.\n");
}

}  // namespace
}  // namespace melvo
