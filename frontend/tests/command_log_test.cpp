// The command log: lines kept as bytes through the escapes (raw letters and
// option bytes above 127, the backslash, control bytes), the pump mark, and
// the lines it refuses or skips.
#include <gtest/gtest.h>

#include "frontend/command_log.h"
#include "platform/error.h"

namespace korv {
namespace {

TEST(CommandLog, BytesSurviveTheRoundTrip) {
    const std::vector<TLoggedCommand> lines = {
        {442, false, "000081>M0004:0002,0003 to:0023,0037 "},
        {7, true, std::string("000005>\x82" "0001:0002 par:\\ \x01\xFF", 26)},
        {1234567, false, ""},
    };
    std::string text;
    for (const TLoggedCommand& c : lines) text += FormatCommandLogLine(c) + "\n";
    EXPECT_EQ(FormatCommandLogLine(lines[1]), "7 f 000005>\\x820001:0002 par:\\x5C \\x01\\xFF");
    const std::vector<TLoggedCommand> back = ParseCommandLog(text);
    ASSERT_EQ(back.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(back[i].ticks, lines[i].ticks);
        EXPECT_EQ(back[i].frame_step, lines[i].frame_step);
        EXPECT_EQ(back[i].line, lines[i].line);
    }
}

TEST(CommandLog, RefusesBrokenLines) {
    for (const char* bad : {"x t 000001>M", "12 000001>M", "12 q 000001>M", "12 t bad \\x4", "12 t \\y41",
                            "12 t \\xG1", "-3 t 000001>M"})
        EXPECT_THROW(ParseCommandLog(std::string(bad) + "\n"), Error) << bad;
    EXPECT_THROW(ParseCommandLog("1 t " + std::string(256, 'a') + "\n"), Error);
    EXPECT_TRUE(ParseCommandLog("\n\r\n# a comment\n").empty());
}

} // namespace
} // namespace korv
