// The terminal sequences that a Windows console window gets done with its
// own functions: what each one turns into, and colours kept across writes.
#include "platform/console_sequences.hpp"

#include <gtest/gtest.h>

#include <string>

namespace melvo::platform {
namespace {

constexpr ConsoleAttributes kGreyOnBlack = 0x07;

// Writes down each action as a short word, in order.
class RecordedActions final : public ConsoleActions {
public:
    void Text(std::string_view text) override { log += "text(" + std::string(text) + ")"; }
    void HomeCursor() override { log += "home "; }
    void ClearScreen() override { log += "clear "; }
    void SetAttributes(ConsoleAttributes attributes) override { log += "colours(" + std::to_string(attributes) + ")"; }
    std::string log;
};

std::string Interpret(std::string_view text, ConsoleAttributes& attributes) {
    RecordedActions actions;
    InterpretTerminalText(text, attributes, kGreyOnBlack, actions);
    return actions.log;
}

TEST(ConsoleSequences, EachSequenceTheProgramsWriteBecomesItsAction) {
    struct Case {
        std::string text;
        std::string actions;
    };
    const Case cases[] = {
        {"plain\nlines\n", "text(plain\nlines\n)"},
        // The player's frame start.
        {"\x1b[H\x1b[2JMelvo", "home clear text(Melvo)"},
        // The tool's bright white on red, 15 on 4 in the console's numbering.
        {"\x1b[97;41mBanner", "colours(79)text(Banner)"},
        {"a\x1b[0m\n\x1b[97;41mb", "text(a)colours(7)text(\n)colours(79)text(b)"},
        {"\x1b[m", "colours(7)"},
        // Sequences the console cannot do are dropped, never shown.
        {"a\x1b[5Cb\x1b[1Jc\x1b"
         "7d",
         "text(a)text(b)text(c)text(d)"},
        // A sequence cut off at the end of a write is dropped too.
        {"end\x1b[97;4", "text(end)"},
        {"end\x1b", "text(end)"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ConsoleAttributes attributes = kGreyOnBlack;
        EXPECT_EQ(Interpret(c.text, attributes), c.actions) << testing::PrintToString(c.text);
    }
}

TEST(ConsoleSequences, ColourCodesMapToConsoleAttributes) {
    struct Case {
        int code;
        ConsoleAttributes from;
        ConsoleAttributes to;
    };
    const Case cases[] = {
        {30, 0x4F, 0x40},   // black foreground
        {31, 0x07, 0x04},   // red: bit 0 in ANSI, bit 2 in the console
        {34, 0x07, 0x01},   // blue: the other way round
        {97, 0x07, 0x0F},   // bright white
        {41, 0x07, 0x47},   // red background
        {107, 0x00, 0xF0},  // bright white background
        {39, 0x4F, 0x47},   // the console's own foreground back
        {49, 0x4F, 0x0F},   // the console's own background back
        {0, 0x4F, 0x07},    // everything back
        {1, 0x4F, 0x4F},    // not a colour: nothing changes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyColourCode(c.from, kGreyOnBlack, c.code), c.to) << "code " << c.code;
    }
}

TEST(ConsoleSequences, ColoursSetInOneWriteHoldForTheNext) {
    ConsoleAttributes attributes = kGreyOnBlack;
    Interpret("\x1b[97;41m", attributes);
    EXPECT_EQ(attributes, 0x4F);
    Interpret("no sequence", attributes);
    EXPECT_EQ(attributes, 0x4F);
    Interpret("\x1b[30m", attributes);  // only the foreground changes
    EXPECT_EQ(attributes, 0x40);
    Interpret("\x1b[0m", attributes);
    EXPECT_EQ(attributes, kGreyOnBlack);
}

}  // namespace
}  // namespace melvo::platform
