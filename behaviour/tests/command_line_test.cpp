/*
 * Checks how TCommandReader takes fields from a line one after another, and how it reports a
 * failure: the read returns 0 and ok() turns false. Each read starts where the last one ended, so
 * the order of calls matters.
 */
#include "behaviour/command_line.h"

#include <gtest/gtest.h>

namespace korv {
namespace {

TEST(CommandLine, FixedFieldsFollowTheFormulaAndStayInTheLine) {
    const tcommandstring line = tcommandstring::From("0042 7a:0");
    TCommandReader r(line);
    EXPECT_EQ(r.ReadDecimal4(), 42);
    r.Skip(1);
    // Characters that are not digits still count by their codes.
    EXPECT_EQ(r.ReadDecimalField(2), 7 * 10 + ('a' - 48));
    EXPECT_EQ(r.ReadCommandChar(), ':');
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.ReadDecimal4(), 0); // only one character left
    EXPECT_FALSE(r.ok());
    // This is the value 0, not the character '0', whose code is 48.
    EXPECT_EQ(r.ReadCommandChar(), 0);
}

TEST(CommandLine, TickTakesTheDigitsUpToTheFirstNonDigit) {
    struct TCase {
        const char* text;
        int64_t tick;
        bool ok;
        char next;
    };
    // The third row does not fit in 32 bits, so it also checks that ticks are read as 64-bit
    // numbers.
    const TCase cases[] = {
        {"000120>M", 120, true, '>'},
        {"1234567>M", 1234567, true, '>'},
        {"9999999999>", 9999999999, true, '>'},
        {"12345678901>", 1234567890, true, '1'}, // at most ten digits
        {">M", 0, false, 0},
        {"", 0, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        const tcommandstring line = tcommandstring::From(c.text);
        TCommandReader r(line);
        EXPECT_EQ(r.ReadTick(), c.tick);
        EXPECT_EQ(r.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(r.ReadCommandChar(), static_cast<uint8_t>(c.next));
        }
    }
}

TEST(CommandLine, LinesAreCutAt255Bytes) {
    const std::string text(300, '7');
    EXPECT_EQ(tcommandstring::From(text).Str(), text.substr(0, 255));
}

} // namespace
} // namespace korv
