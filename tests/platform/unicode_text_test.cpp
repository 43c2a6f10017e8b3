// UTF-8 names to UTF-16 for the Windows calls and back: every name the
// system gives comes back the same, and bytes that are not UTF-8 become
// U+FFFD instead of vanishing or taking their neighbours with them.
#include "platform/unicode_text.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/arguments.hpp"
#include "platform/utf8_path.hpp"

namespace melvo::platform {
namespace {

constexpr char16_t kBad = 0xFFFD;

TEST(Utf8ToUtf16, ConvertsNamesAndReplacesEachBrokenPart) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"ode-to-joy.mvs", u"ode-to-joy.mvs"},
        {"caf\xc3\xa9.mvs", u"caf\u00e9.mvs"},
        {"\xe3\x83\x89\xe3\x83\xac\xe3\x83\x9f.mvs", u"\u30c9\u30ec\u30df.mvs"},  // ドレミ.mvs
        {"\xf0\x9f\x8e\xb5", u"\U0001F3B5"},                                      // beyond 16 bits: a pair
        {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},                                      // the last code point
        {"caf\xe9.mvs", std::u16string(u"caf") + kBad + u".mvs"},                 // Latin-1, not UTF-8
        {"\xe3\x83", std::u16string(1, kBad)},                                    // cut short: one broken part
        {"\xe3\x83x", std::u16string(1, kBad) + u"x"},                            // the next character survives
        {"\xc0\xaf", std::u16string(2, kBad)},                                    // an overlong '/' is no slash
        {"\xe0\x80\xaf", std::u16string(3, kBad)},                                // nor is a longer one
        {"\xf4\x90\x80\x80", std::u16string(4, kBad)},                            // past U+10FFFF
        {"\x80\xbf", std::u16string(2, kBad)},                                    // continuation bytes alone
        {"\xff", std::u16string(1, kBad)},
        {"\xed\xa0\x80", std::u16string(1, char16_t{0xD800})},  // a lone surrogate, as a Windows name may hold
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16<char16_t>(c.utf8), c.utf16) << c.utf8;
    }
}

TEST(Utf16ToUtf8, EveryWindowsNameComesBackTheSame) {
    std::vector<std::u16string> names = {u"", u"C:/Songs/\u30c9\u30ec\u30df.mvs",
                                         u"\u97f3\u8272/\u30d4\u30a2\u30ce.wav",  // 音色/ピアノ.wav
                                         u"\U0001F3B5.mvs"};
    // Lone surrogates, either half, and a high half at the very end.
    names.push_back(std::u16string(u"a") + char16_t{0xD800} + u"b");
    names.push_back(std::u16string(1, char16_t{0xDC00}));
    names.push_back(u"x" + std::u16string(1, char16_t{0xDBFF}));
    for (const std::u16string& name : names) {
        EXPECT_EQ(Utf8ToUtf16<char16_t>(Utf16ToUtf8<char16_t>(name)), name);
    }
    EXPECT_EQ(Utf16ToUtf8<char16_t>(u"\u30c9\U0001F3B5"), "\xe3\x83\x89\xf0\x9f\x8e\xb5");
}

TEST(Utf8ToUtf16, TheUnitsFitInOneUnitABytePlace) {
    // The handler's fixed buffer holds as many units as the name has bytes.
    const std::string worst[] = {"a", "\xff\xfe", "\xc3\xa9", "\xe3\x83\x89", "\xf0\x9f\x8e\xb5", "\xe3\x83"};
    for (const std::string& text : worst) {
        std::u16string out(text.size(), u'\0');
        EXPECT_LE(Utf8ToUtf16Units(text, out.data()), text.size()) << text;
    }
}

TEST(WholeUtf8Prefix, NeverCutsACharacterInTwo) {
    const std::string doremi = "a\xe3\x83\x89\xe3\x83\xac";  // aドレ
    struct Case {
        std::string text;
        std::size_t limit;
        std::size_t expected;
    };
    const Case cases[] = {
        {doremi, 100, doremi.size()},  {doremi, 1, 1}, {doremi, 2, 1}, {doremi, 3, 1}, {doremi, 4, 4}, {doremi, 6, 4},
        {"\xe3\x83\x89", 2, 2},         // one character longer than the piece: cut anyway
        {"abc\x80\x80\x80\x80", 6, 6},  // no sequence start near: not UTF-8, cut where asked
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WholeUtf8Prefix(c.text, c.limit), c.expected) << c.text << " at " << c.limit;
    }
}

TEST(Utf8Path, NamesGoIntoAndOutOfFilesystemPathsUnchanged) {
    const std::string name = "\xe9\x9f\xb3\xe8\x89\xb2/\xe3\x83\x94\xe3\x82\xa2\xe3\x83\x8e.wav";  // 音色/ピアノ.wav
    const std::filesystem::path path = PathFromUtf8(name);
    EXPECT_EQ(Utf8FromPath(path), name);
    EXPECT_EQ(Utf8FromPath(path.filename()), "\xe3\x83\x94\xe3\x82\xa2\xe3\x83\x8e.wav");
}

TEST(Utf8Arguments, KeepsEveryArgumentAndEndsInANullPointer) {
    std::string program = "melvo";
    std::string name = "\xe3\x83\x89\xe3\x83\xac\xe3\x83\x9f.mvs";
    char* argv[] = {program.data(), name.data(), nullptr};
    Utf8Arguments arguments(2, argv);
    ASSERT_EQ(arguments.Count(), 2);
    EXPECT_STREQ(arguments.Values()[0], "melvo");
    EXPECT_STREQ(arguments.Values()[1], name.c_str());
    EXPECT_EQ(arguments.Values()[2], nullptr);
}

}  // namespace
}  // namespace melvo::platform
