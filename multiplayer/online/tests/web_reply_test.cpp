#include "multiplayer/online/web_reply.h"

#include <gtest/gtest.h>

namespace korv::multiplayer {
namespace {

TEST(WebReply, PrefixChecksAndErrorTexts) {
    struct Case {
        const char* reply;
        bool ok, error, err401;
        const char* text; // ErrorReplyText
    } cases[] = {
        {"OK:up", true, false, false, "Unknown Error On Line: -1"},
        {"OK", false, false, false, "Unknown Error On Line: -1"},
        {"ERR404+7", false, true, false, "Incorrect Mod Version On Line: 7"},
        {"ERR500", false, true, false, "Internal Server Error On Line: -1"},
        {"ERR400+12", false, true, false, "Bad Request On Line: 12"},
        {"err400+12", false, false, false, "Bad Request On Line: 12"},
        {"ERR401", false, false, true, "Unauthorised On Line: -1"},
        {"ERR999+3", false, true, false, "Unknown Error On Line: 3"},
        {"ER", false, false, false, "Unknown Error On Line: -1"},
        {"", false, false, false, "Unknown Error On Line: -1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOkReply(c.reply), c.ok) << c.reply;
        EXPECT_EQ(IsErrorReply(c.reply), c.error) << c.reply;
        EXPECT_EQ(IsErr401Reply(c.reply), c.err401) << c.reply;
        EXPECT_EQ(ErrorReplyText(c.reply), c.text) << c.reply;
    }
    std::string result = "kept";
    EXPECT_FALSE(TranslateErrorReply("ERR401", result));
    EXPECT_EQ(result, "kept");
    EXPECT_TRUE(CheckErr401Reply("ERR401+2", "Incorrect Username", result));
    EXPECT_EQ(result, "Incorrect Username");
}

TEST(WebReply, TextHelpers) {
    struct Case {
        const char* in;
        const char* out;
    } tags[] = {
        {"plain", "plain"}, {"a>b<i>c</i>", "a>bc"}, {"<<b>>x", ">x"}, {"x<y", "x<y"}, {"<h1>Not Found</h1>", "Not Found"},
    };
    for (const Case& c : tags) {
        EXPECT_EQ(StripTags(c.in), c.out) << c.in;
    }
    EXPECT_EQ(SocketErrorText("Socket Error # 11004\r\nHost not found."), "Not Connected To Internet");
    EXPECT_EQ(SocketErrorText("Socket Error # 1100"), "Socket Error # 1100");
    EXPECT_EQ(RemoveDotsZerosDashes("-0.1020"), "12");
    struct Version {
        const char* in;
        const char* out;
    } versions[] = {{"1.10b", "1.10.2."}, {"2.0", "2.0.."}, {"1.10B", "1.10.2."}, {"", "..."}, {"3z", "3.26.."}};
    for (const Version& v : versions) {
        EXPECT_EQ(EncodeVersion(v.in), v.out) << v.in;
    }
    EXPECT_EQ(IPv4ToText(0x0100007F), "127.0.0.1");
}

TEST(WebReply, SplitList) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"one", {"one"}}, {"", {""}}, {"a;b;", {"a", "b"}}, {"a;;b", {"a", "", "b"}}, {";", {""}},
        {";a", {"", "a"}}, {"a;b;;", {"a", "b", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> list = {"stale"};
        SplitList(c.text, list);
        EXPECT_EQ(list, c.items) << c.text;
    }
}

TEST(WebReply, DigitShiftRoundTripsAndWraps) {
    // |sin 7| = 0.656986598718789...: the digits 1..9 in order, nine of them.
    EXPECT_EQ(DigitShiftKey(7), "656986598");
    EXPECT_EQ(DigitShiftKey(0), "1"); // sin 0 leaves no digit
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all += char(c);
    }
    for (int32_t seed : {4, 7, 13, -5, 0}) {
        std::string up = DigitShift(all, seed, 0);
        EXPECT_EQ(up.size(), all.size());
        EXPECT_NE(up, all);
        EXPECT_EQ(DigitShift(up, seed, 1), all) << seed;
    }
    EXPECT_EQ(DigitShift(std::string(1, char(255)), 7, 0), std::string(1, char(5)));
    EXPECT_EQ(DigitShift("a", 7, 1), "[");
}

TEST(WebReply, NumbersAreReadStrictly) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"12", true}, {"-3", true}, {"012", true}, {"", false}, {" 1", false}, {"1x", false},
                 {"99999999999", false}, {"+1", false}};
    for (const Case& c : cases) {
        int32_t v = 77;
        EXPECT_EQ(ParseInt32(c.text, v), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(v, 77);
        }
    }
    uint32_t u = 0;
    EXPECT_TRUE(ParseUInt32("4000000000", u));
    EXPECT_FALSE(ParseUInt32("-1", u));
}

} // namespace
} // namespace korv::multiplayer
