// Shift-JIS text (Windows code page 932, as the Japanese song programs
// saved it) arrives as UTF-8; broken text gives nothing rather than junk.
#include "platform/text_encoding.hpp"

#include <gtest/gtest.h>

namespace melvo::platform {
namespace {

TEST(ShiftJisToUtf8, ConvertsKanaKanjiAndTheWindowsExtras) {
    struct Case {
        std::string shiftJis;
        std::optional<std::string> utf8;
    };
    const Case cases[] = {
        {"", std::string()},
        {"Mario 1-1", std::string("Mario 1-1")},
        {"\x82\xa0\x83\x7d\x83\x8a\x83\x49",
         std::string("\xe3\x81\x82\xe3\x83\x9e\xe3\x83\xaa\xe3\x82\xaa")},  // あマリオ
        {"\x89\xb9\x8a\x79", std::string("\xe9\x9f\xb3\xe6\xa5\xbd")},      // 音楽
        {"\xb1\xb2", std::string("\xef\xbd\xb1\xef\xbd\xb2")},              // half-width ｱｲ: one byte, three out
        {"\x87\x40", std::string("\xe2\x91\xa0")},                          // ① exists in code page 932 only
        {"\x82", std::nullopt},                                             // a lead byte with nothing after it
        {"ab\x82\x20", std::nullopt},                                       // a lead byte before a byte no trail can be
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftJisToUtf8(c.shiftJis), c.utf8) << c.shiftJis;
    }
}

}  // namespace
}  // namespace melvo::platform
