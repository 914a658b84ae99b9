/*
 * Drives the ladder client against a local web server and checks both directions: the request
 * lines the client writes to the server's log and the texts, numbers and records it makes of the
 * replies. Most tests can a reply for one action or register a user, make one client call, then
 * compare the last logged line or the result. Time comes from a manual clock, so retry waits are
 * measured on it and not in real time. A shared three-player match supplies the data for the start
 * and end reports.
 */
#include "multiplayer/online/ladder_client.h"
#include "multiplayer/online/tests/web_server.h"
#include "multiplayer/online/web_reply.h"

#include <gtest/gtest.h>

#include <sstream>

namespace korv::multiplayer {
namespace {

// getline yields no extra empty item for a closing newline, so back() is the last request logged.
// An empty text gives an empty vector, on which back() must not be called.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

class Ladder : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // against a server that is not there.
        ASSERT_TRUE(web.Up()) << "the stand-in web services did not start";
        LadderSettings s;
        s.url = web.LadderUrl();
        ladder.SetSettings(s);
    }
    testing::WebServer web;
    platform::HttpClient http;
    platform::ManualMsClock clock;
    // Declared after http and clock because it is built from them; members are constructed in
    // declaration order and destroyed in reverse.
    TLadderClient ladder{http, clock};
};

// Byte 2 needs the text "up", compared without regard to case, while the status text keeps the
// case received. Other OK texts, ERR codes and HTML pages give byte 1. ERR503+9 splits into the
// code's wording and the line number 9; from the HTML page just the text between the tags
// survives, in quotes.
TEST_F(Ladder, StatusIsUpInAnyLetterCase) {
    struct Case {
        const char* reply;
        uint8_t byte;
        const char* text;
    } cases[] = {
        {"OK:up", 2, "up"}, {"OK:UP", 2, "UP"}, {"OK:down for repairs", 1, "down for repairs"},
        {"ERR503+9", 1, "Service Unavailable On Line: 9"}, {"<html><b>Gone</b></html>", 1, "Error \"Gone\""},
    };
    for (const Case& c : cases) {
        web.CannedReplies("STATUS", c.reply);
        ladder.LadderStatus();
        EXPECT_EQ(ladder.StatusByte(), c.byte) << c.reply;
        EXPECT_EQ(ladder.StatusText(), c.text) << c.reply;
    }
    EXPECT_EQ(Lines(web.Log()).back(), "ACTION=STATUS&KVVER=1.10.2.");
}

// The cases share one client, so their order matters. The two refused logins must leave ann's
// record in place, hence 12 and "(KV) " again in rows two and three. Bob's two-field record "5;6"
// then replaces it with zeros instead of a partial 5.
TEST_F(Ladder, LoginScramblesThePasswordAndReadsTheRecord) {
    // Bytes above 0x7F and a space show that the scrambled form still matches the registered
    // password at the server.
    web.Control({{"ACTION", "__USER"}, {"UN", "ann"}, {"PW", "p\xfa\xff word"}, {"STATS", "12;3;-4;KV"}});
    web.Control({{"ACTION", "__USER"}, {"UN", "bob"}, {"PW", "x"}, {"STATS", "5;6"}});
    struct Case {
        const char* user;
        const char* password;
        const char* result;
        int32_t stat1;
        const char* tag;
    } cases[] = {
        {"ann", "p\xfa\xff word", "OK", 12, "(KV) "},
        {"nobody", "x", "Incorrect Username", 12, "(KV) "},
        {"ann", "wrong", "Incorrect Password", 12, "(KV) "},
        {"bob", "x", "OK", 0, ""}, // a short second reply: a zero record
    };
    for (const Case& c : cases) {
        std::string sid, result;
        uint32_t uid = 0;
        ladder.LadderLogin(c.user, c.password, sid, result, uid);
        EXPECT_EQ(result, c.result) << c.user;
        EXPECT_EQ(ladder.Stats().Stat1, c.stat1) << c.user;
        EXPECT_EQ(ladder.Stats().NameTag, c.tag) << c.user;
    }
    // Bob's login was the last, so a nonzero value here would be left over from an earlier record.
    EXPECT_EQ(ladder.Stats().Stat3, 0);
    // The password never travels as typed.
    EXPECT_EQ(web.Log().find("PWD=p\xfa\xff word"), std::string::npos);
}

// A login takes two requests, LINUN and then LINPW, and a malformed number in either reply ends it
// with the conversion error as the result. The second half checks that some calls are turned down
// before anything is sent.
TEST_F(Ladder, StrictRepliesAndRefusedPlainLogin) {
    std::string sid, result;
    uint32_t uid = 0;
    web.CannedReplies("LINUN", "OK:S1;x7;1001");
    ladder.LadderLogin("ann", "p", sid, result, uid);
    EXPECT_EQ(result, "'x7' is not a valid integer value");
    // Both steps are canned so that the first passes and the second fails on its third field. The
    // uid from the first step is still handed out, and 010 is read as decimal 10, not octal 8.
    web.CannedReplies("LINUN", "OK:S1;7;010");
    web.CannedReplies("LINPW", "OK:1;2;three");
    ladder.LadderLogin("ann", "p", sid, result, uid);
    EXPECT_EQ(uid, 10u); // a leading zero reads as the number
    EXPECT_EQ(result, "'three' is not a valid integer value");

    LadderSettings s = ladder.Settings();
    s.url = "http://ladder.invalid/cb_inbound.php";
    ladder.SetSettings(s);
    // Taken before the refused login and compared after the status call, so one counter covers
    // both.
    uint64_t sent = http.RequestsSent();
    ladder.LadderLogin("ann", "p", sid, result, uid);
    EXPECT_EQ(result, "Ladder login needs an https address");
    // Without an address the service counts as off: the status call sets its fixed text and sends
    // nothing.
    s.url.clear();
    ladder.SetSettings(s);
    ladder.LadderStatus();
    EXPECT_EQ(ladder.StatusText(), kServiceOffText);
    EXPECT_EQ(http.RequestsSent(), sent);
}

// Slots 0 and 2 share team 2 and side 3; bob in slot 1 is on team 5 and belongs to no side. That
// split gives the reports both a player with a start position and one without.
tmultigame MatchFixture() {
    tmultigame g;
    g.playerCount = 3;
    g.ownSlot = 0;
    g.map = "Two Rivers";
    const char* names[] = {"ann", "bob", "cpu"};
    for (int i = 0; i < 3; ++i) {
        tmultiplayer& p = g.players[size_t(i)];
        p.name = names[i];
        p.ladderName = "S" + std::to_string(i);
        p.ladderUser = i == 1 ? -2 : 100 + i; // -2 goes as an unsigned number
        p.nation = i;
        p.team = i == 1 ? 5 : 2;
        p.address = platform::MakeIpAddress(0x0A000001 + uint32_t(i), 27963);
    }
    g.players[2].computer = 1;
    g.players[2].address = platform::NetAddress{};
    g.sides[3].memberCount = 2;
    g.sides[3].members = {0, 2};
    g.sides[3].startPosition = 4;
    return g;
}

TEST_F(Ladder, MatchReportListsEveryFieldInOrder) {
    LadderSettings s = ladder.Settings();
    s.modActive = s.modOfficial = true;
    s.modFolder = "mymod";
    s.modName = "My Mod";
    s.modVersion = 1.5;
    s.testMode = true;
    ladder.SetSettings(s);
    std::string result;
    ladder.LadderStartGame(MatchFixture(), result);
    EXPECT_EQ(result, "OK");
    // Colours and positions come from the side that lists the slot: side 3 gives colour 3 and
    // position 4 to slots 0 and 2, while bob, on no side, gets 0 and -1. Teams are renumbered from
    // 1, so team 2 becomes TEAMS1 and team 5 TEAMS2. A set flag is sent as -1 in ISCOMP, and uid
    // -2 becomes 4294967294, which is 2^32 - 2.
    EXPECT_EQ(Lines(web.Log()).back(),
              "ACTION=SGI&COUNT=3&HOST=100&MODDIR=mymod&MODNAME=My Mod&MODVER=1.5&NAMES=ann;bob;cpu;"
              "&SID=S0;S1;S2;&UID=100;4294967294;102;&NATIONS=0;1;2;&POSITIONS=4;-1;4;&COLOURS=3;0;3;"
              "&ISSPEC=0;0;0;&ISCOMP=0;0;-1;&IPS=10.0.0.1;10.0.0.2;127.0.0.1;&CBTESTMODE=1&TEAMCOUNT=2"
              "&TEAMS1=100;102;&TEAMS2=4294967294;&MAPNAME=Two Rivers");
}

// Posting stops at the first OK or after the third try, and the result then describes the last
// reply: after 500, 503 and 404 it is the 404 text with its line number 7.
TEST_F(Ladder, EndReportRetriesOnTheClock) {
    tmultigame g = MatchFixture();
    struct Case {
        const char* replies;
        const char* result;
        size_t posts;
    } cases[] = {
        {"OK:", "OK", 1},
        {"ERR500\nERR500\nOK:", "OK", 3},
        {"ERR500\nERR503+2\nERR404+7", "Incorrect Mod Version On Line: 7", 3},
    };
    for (const Case& c : cases) {
        web.CannedReplies("EGWL", c.replies);
        // The log keeps growing over the cases, so the posts of one case are the difference in
        // line count.
        size_t before = Lines(web.Log()).size();
        uint32_t start = clock.Now();
        std::string result;
        ladder.LadderEndGameRetry(g, 3, false, result, "Access violation");
        EXPECT_EQ(result, c.result) << c.replies;
        EXPECT_EQ(Lines(web.Log()).size() - before, c.posts) << c.replies;
        // The loop never advances the clock itself, so the 500 ms must pass inside the call, even
        // where the first post succeeds.
        EXPECT_GE(clock.Now() - start, 500u);
    }
    EXPECT_EQ(Lines(web.Log()).back(), "ACTION=EGWL&SID=S0&UID=100&MESSAGE=3&ERROR=Access violation");
    std::string result;
    // The invalid flag replaces the code 0 with -1, and an empty error text leaves the ERROR field
    // out.
    ladder.LadderEndGame(g, 0, true, result, "");
    EXPECT_EQ(Lines(web.Log()).back(), "ACTION=EGWL&SID=S0&UID=100&MESSAGE=-1");
}

// A report names the players this machine and a majority found out of
// step, after any error text; slots beyond the game's players name nobody.
TEST_F(Ladder, EndReportNamesThePlayersOutOfStep) {
    const tmultigame g = MatchFixture();
    struct Case {
        int32_t code;
        bool invalid;
        const char* error;
        // Bit n stands for player slot n: 0x6 sets bits 1 and 2 and names bob and cpu. 0x8 and
        // 0x80000000 set bits 3 and 31, past the three players, so no ERROR field appears at all.
        uint32_t slots;
        const char* line;
    } cases[] = {
        {4, false, "", 0x2, "ACTION=EGWL&SID=S0&UID=100&MESSAGE=4&ERROR=Out of step: bob (4294967294);"},
        {1, false, "", 0x6, "ACTION=EGWL&SID=S0&UID=100&MESSAGE=1&ERROR=Out of step: bob (4294967294);cpu (102);"},
        {3, false, "Access violation", 0x4,
         "ACTION=EGWL&SID=S0&UID=100&MESSAGE=3&ERROR=Access violation; Out of step: cpu (102);"},
        {2, false, "", 0x8 | 0x80000000u, "ACTION=EGWL&SID=S0&UID=100&MESSAGE=2"},
        {0, true, "", 0x4, "ACTION=EGWL&SID=S0&UID=100&MESSAGE=-1&ERROR=Out of step: cpu (102);"},
    };
    for (const Case& c : cases) {
        std::string result;
        ladder.LadderEndGame(g, c.code, c.invalid, result, c.error, c.slots);
        EXPECT_EQ(result, "OK");
        EXPECT_EQ(Lines(web.Log()).back(), c.line);
    }
}

TEST_F(Ladder, ConnectionFailuresBecomeQuotedTexts) {
    LadderSettings s = ladder.Settings();
    s.url = "http://127.0.0.1:1/cb_inbound.php"; // nothing listens there
    ladder.SetSettings(s);
    ladder.LadderStatus();
    // rfind with position 0 is a prefix test; the wording after the quote is left open.
    EXPECT_EQ(ladder.StatusText().rfind("Error \"", 0), 0u) << ladder.StatusText();
    EXPECT_EQ(ladder.StatusByte(), 1);
    // Built by hand so that the text can be checked without a real name lookup.
    platform::HttpReply notFound;
    notFound.failure = platform::HttpFailure::HostNotFound;
    EXPECT_EQ(ConnectionFailureText(notFound), "Error \"Not Connected To Internet\"");
}

// The flag after the settings chooses between adding (false) and withdrawing (true). With
// noListing set, adding reports OK without a request, yet withdrawing is still sent and carries
// MSNOLISTING=-1. The language code goes out in lower case.
TEST_F(Ladder, AnnounceAddsAndWithdraws) {
    AnnounceSettings a;
    a.url = web.MasterUrl();
    a.userName = "ann";
    a.language = "DE";
    std::string result;
    AnnounceGame(http, a, false, '0', result);
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(Lines(web.Log()).back(), "ACTION=ADDGAME&USER=ann&VER=1.10b&PVER=39&PW=0&DEDI=0&LANG=de");
    a.noListing = true;
    size_t before = Lines(web.Log()).size();
    AnnounceGame(http, a, false, '0', result);
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(Lines(web.Log()).size(), before);
    AnnounceGame(http, a, true, '1', result);
    EXPECT_EQ(Lines(web.Log()).back(),
              "ACTION=DELETEGAME&LAUNCH=1&MODDIR=<NONE>&MODNAME=<NONE>&MSNOLISTING=-1");
    web.CannedReplies("DELETEGAME", "<p>busy</p>");
    AnnounceGame(http, a, true, '0', result);
    EXPECT_EQ(result, "Error \"busy\"");
}

} // namespace
} // namespace korv::multiplayer
