#include "frontend/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

using Args = std::vector<std::string>;

// The lambda holds its own copy of testTxt, so the reader stays valid however long the parser
// keeps it.
TStartupSettings Parse(const Args& args, const std::string& testTxt = {}) {
    return ParseCommandLine(args, TIniStartValues{}, [testTxt] { return testTxt; });
}

std::string Joined(const TStartupSettings& s) { return JoinAddressText(s.JoinAddress, true); }

TEST(CommandLine, SwitchesAndTheirArguments) {
    // Lower case is the same switch; an argument of CLANBASEURL is not a switch.
    TStartupSettings s = Parse({"log", "skip", "Window", "devmode", "nolisting", "cbtest", "txtbintotxt"});
    EXPECT_TRUE(s.LogEnabled && s.SkipIntro && s.Windowed && s.DeveloperMode && s.NoListing && s.ClanbaseTest &&
                s.TextsToTxt);
    // CLANBASEURL takes the next word whatever it is, so LOG becomes the address and logging stays
    // off.
    s = Parse({"CLANBASEURL", "LOG"});
    EXPECT_EQ(s.ClanbaseURL, "LOG");
    EXPECT_FALSE(s.LogEnabled);
    // The mission of TIMEDEMO is examined as a switch too.
    s = Parse({"TIMEDEMO", "LOG"});
    EXPECT_TRUE(s.TimeDemo && s.LogEnabled);
    EXPECT_EQ(s.TimeDemoMission, "LOG");
    s = Parse({"KVLINK", "#123"});
    EXPECT_TRUE(s.LinkGame);
    EXPECT_EQ(s.LinkGameNumber, 123);
    s = Parse({"FORCEINSTLANG", "ger"});
    EXPECT_EQ(s.ForcedLanguage, "GER");
    // The later of a pair wins.
    s = ParseCommandLine({"ENABLEFPSCOUNTER", "DISABLEFPSCOUNTER", "DISABLEVSYNC"},
                         TIniStartValues{"url", "", true, true}, nullptr);
    // Both counter switches are given and the second one decides. The reader of test.txt can be
    // null here because no word asks for that file.
    EXPECT_FALSE(s.FpsCounterWanted);
    EXPECT_TRUE(s.VSyncDisabled);
    // No CLANBASEURL among the words, so the start value comes through unchanged.
    EXPECT_EQ(s.ClanbaseURL, "url");
}

TEST(CommandLine, ColourDepth) {
    const struct {
        const char* arg;
        int bpp;
    } cases[] = {{"16", 16}, {"24", 24}, {"32", 16}, {"8", 16}, {"280", 24}};
    // Of these numbers only 24 and 280 give 24, the rest fall to 16. 280 passes because only its
    // low byte counts: 280 - 256 = 24.
    for (const auto& c : cases) EXPECT_EQ(Parse({"CUSTOMBPP", c.arg}).CustomBpp, c.bpp) << c.arg;
}

TEST(CommandLine, GameSizeOrder) {
    const auto size = [](const Args& args) {
        int32_t w = 0, h = 0;
        if (!RequestedGameSize(Parse(args), nullptr, w, h)) return std::string("none");
        return std::to_string(w) + "x" + std::to_string(h);
    };
    EXPECT_EQ(size({}), "none");
    EXPECT_EQ(size({"DEMO800"}), "800x600");
    // DEMO640 wins by rank and not by position, since the later DEMO800 does not override it.
    // CUSTOMRES in the next case stands above DEMO800 in the same way.
    EXPECT_EQ(size({"DEMO640", "DEMO800"}), "640x480");
    EXPECT_EQ(size({"DEMO800", "CUSTOMRES", "1280", "1024"}), "1280x1024");
    // The profile's game size replaces the default of DEMO800.
    int32_t w = 0, h = 0;
    // The reader answers 1152 for the width's name and hands back the default it was given for any
    // other, so the height stays at the 600 of DEMO800.
    RequestedGameSize(Parse({"DEMO800"}), [](const std::string& n, int32_t d) { return n == "ScreenModeGameW" ? 1152 : d; },
                      w, h);
    EXPECT_EQ(w, 1152);
    EXPECT_EQ(h, 600);
}

TEST(CommandLine, FirstScreenSize) {
    const struct {
        Args args;
        bool menu;
    } cases[] = {{{}, false}, {{"LOG"}, false}, {{"SKIP"}, true}, {{"/H"}, true},
                 {{"/J", "x", "10.0.0.1"}, true}, {{"KVLINK", "5"}, true}, {{"CLANBASEURL", "SKIP"}, false}};
    // In the last case SKIP is the argument of CLANBASEURL and skips nothing, so the answer is
    // false although the word is there.
    for (const auto& c : cases) EXPECT_EQ(FirstScreenAtMenuSize(Parse(c.args)), c.menu) << c.args.size();
}

TEST(CommandLine, JoinAddress) {
    // The parameter after /J is skipped, never examined.
    TStartupSettings s = Parse({"/J", "LOG", "192.168.0.5:30000"});
    EXPECT_TRUE(s.JoinFromCommandLine);
    EXPECT_FALSE(s.LogEnabled);
    EXPECT_EQ(Joined(s), "192.168.0.5:30000");
    // The address is laid out as a socket address: the family in byte 0 (2 is IPv4) and the port
    // in bytes 2 and 3, high byte first. 30000 is $7530, so they hold $75 and $30.
    EXPECT_EQ(s.JoinAddress[0], 2);
    EXPECT_EQ(s.JoinAddress[2], 30000 >> 8); // network byte order
    EXPECT_EQ(s.JoinAddress[3], 30000 & 0xFF);
    // Without a port of its own the address gets 27963.
    EXPECT_EQ(Joined(Parse({"/J", "x", "10.1.2.3"})), "10.1.2.3:27963");
    EXPECT_EQ(Joined(Parse({"/J", "x", "test"}, "127.0.0.1:4000")), "127.0.0.1:4000");
}

TEST(CommandLine, RefusedArguments) {
    const struct {
        Args args;
        const char* text;
    } cases[] = {
        {{"CUSTOMRES"}, "invalid argument for CUSTOMRES"},
        {{"CUSTOMRES", "1280", "tall"}, "invalid argument for CUSTOMRES"},
        {{"CUSTOMRES", "99999999999", "600"}, "invalid argument for CUSTOMRES"},
        {{"CUSTOMBPP", ""}, "invalid argument for CUSTOMBPP"},
        {{"KVLINK", "#"}, "invalid argument for KVLINK"},
        {{"KVLINK", "4294967296"}, "invalid argument for KVLINK"},
        {{"/J", "x", "192.168.000.5"}, "192.168.000.5 is not valid IP address"},
        {{"/J", "x", "1.2.3.4:x"}, "1.2.3.4:x is not valid IP address"},
        {{"/J", "x"}, "invalid argument for /J"},
        {{"/J", "x", "test"}, "invalid argument for /J"}, // test.txt holds no address
    };
    for (const auto& c : cases) {
        try {
            // Parse has to throw for every row; reaching the next line means the argument was
            // accepted. 4294967296 is 2^32, one more than 32 bits hold, and "#" leaves no digit to
            // read.
            Parse(c.args);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const TCommandLineError& e) {
            EXPECT_EQ(e.text(), c.text);
        }
    }
}

// Words nothing takes are named; the arguments of switches, languages, mods,
// missions and the words of a developer mode are not.
TEST(CommandLine, UnknownWordsAreNamed) {
    const struct {
        Args args;
        Args unknown;
    } cases[] = {
        {{"FROBNICATE"}, {"FROBNICATE"}},
        {{"log", "mod", "german", "#GER", "CUSTOMRES", "800", "600", "window"}, {}},
        {{"TIMEDEMO", "Sample", "frob"}, {"frob"}},
        {{"/J", "x", "1.2.3.4", "CLANBASEURL", "http://a"}, {}},
        {{"WINDOW", "RUNMISSION", "Sample", "100", "UNITS"}, {}},
        {{"MISSION", "Sample", "--verbose"}, {"--verbose"}},
        {{"make_sound"}, {}},
        {{"skip", "make_sound"}, {"make_sound"}},
    };
    // The message uses the first word, so a case needs at least one. make_sound passes when it
    // stands alone but is named when it follows skip.
    for (const auto& c : cases) EXPECT_EQ(UnknownSwitches(c.args), c.unknown) << c.args.front();
    EXPECT_TRUE(HelpAsked({"WINDOW", "--help"}));
    EXPECT_FALSE(HelpAsked({"HELP"}));
    EXPECT_NE(SwitchHelp().find("CUSTOMRES"), std::string::npos);
}

TEST(CommandLine, DigitsOnly) {
    EXPECT_EQ(DigitsOnly(""), "");
    EXPECT_EQ(DigitsOnly("#1a2-3"), "123");
}

} // namespace
} // namespace korv
