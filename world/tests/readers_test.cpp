// The readers shared by the section parsers.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "world/rules/def_sides.h"
#include "world/rules/definition_readers.h"

namespace korv {
namespace {

// Makes the text the definition file the readers read from.
void Feed(const std::string& text) { TextFileOpenBytes(GameInitFile, std::vector<uint8_t>(text.begin(), text.end())); }

// One token with the nation number it must give, under the nation table or under the built-in
// words.
struct NationCase {
    bool nation_table; // the nation table holds nations 0-3 (nation 1 "E(Americans)")
    const char* token;
    int result;        // -1: "unknown nation " + token
};

// With the table, a word matches a label in either letter case and with or without its final "s".
// "17" passes as a number although the table ends at 3, while "0" and "8" are refused. Without the
// table the built-in words must match in case, and "2" is an unknown word.
const NationCase nation_cases[] = {
    {true, "americans", 1}, {true, "Americans", 1}, {true, "American", 1}, {true, "AMERICAN", 1},
    {true, "3", 3},         {true, "17", 17},       {true, "0", -1},       {true, "8", -1},
    {true, "Wild", 0},      {true, "Arabian", -1},  {true, "Zealot", 2},   {true, "zealots", 2},
    {false, "American", 1}, {false, "Arabian", 2},  {false, "Russian", 3}, {false, "Nature", 0},
    {false, "american", -1}, {false, "2", -1},
};

TEST(ReadNationToken, TurnsTokensIntoNations) {
    for (const NationCase& c : nation_cases) {
        tdefnations.nations[0].name = "E(Wilds)";
        tdefnations.nations[1].name = "E(Americans)";
        tdefnations.nations[2].name = "E(Zealots)";
        tdefnations.nations[3].name = "E(Frost)";
        // max_nation alone selects the scheme: the four names stay filled in both cases, and 0
        // still makes the reader use its built-in words.
        max_nation = c.nation_table ? 3 : 0;
        Feed(std::string(c.token) + " next");
        if (c.result < 0) {
            try {
                ReadNationToken();
                ADD_FAILURE() << c.token << " was accepted";
            } catch (const Error& e) {
                EXPECT_EQ(e.text(), std::string("unknown nation ") + c.token);
            }
        } else {
            EXPECT_EQ(ReadNationToken(), c.result) << c.token << " table " << c.nation_table;
        }
        // The reader took exactly one token.
        EXPECT_EQ(ReadToken(GameInitFile), "next");
    }
    // The counter is global, so it goes back to 0 or later tests would match words against this
    // table.
    max_nation = 0;
}

TEST(ReadNationToken, HelpersStripLabelsAndSpotDigits) {
    // The label must have both brackets in order; otherwise the result is empty.
    EXPECT_EQ(StripNationLabel("E(Americans)"), "Americans");
    EXPECT_EQ(StripNationLabel("E(Americans"), "");
    EXPECT_EQ(StripNationLabel(")x"), "");
    // Empty text passes as a number, since it has no character to refuse. The digits 8 and 0 are
    // refused, which is why "8" fails as a nation above.
    EXPECT_TRUE(IsNumberText(""));
    EXPECT_TRUE(IsNumberText("1767"));
    EXPECT_FALSE(IsNumberText("18"));
    EXPECT_FALSE(IsNumberText("0"));
}

struct BracketCase {
    const char* label;
    const char* text;
};

// An E(...) part wins over a G(...) part that stands before it, then comes a plain bracket, then
// the whole label. An unclosed bracket runs to the end of the text, unlike in StripNationLabel.
const BracketCase bracket_cases[] = {
    {"Tank E(tank1) G(panzer)", "tank1"},
    {"Tank G(panzer) E(tank1)", "tank1"},
    {"Tank (t2)", "t2"},
    {"Tank", "Tank"},
    {"X E(abc", "abc"},
    {"(", ""},
    {"E()", ""},
    {"", ""},
    {"Meadow E(grass_m)", "grass_m"},
};

TEST(ExtractBracketText, TakesThePartInBrackets) {
    for (const BracketCase& c : bracket_cases) EXPECT_EQ(ExtractBracketText(c.label), c.text) << c.label;
}

TEST(ReadHexList, ReadsCountAndPairsAndReplacesTheList) {
    thexlist list;
    // The leading 3 is the count of pairs, so reading stops before END. The last pair holds the
    // limits of a signed 16-bit number.
    Feed("3 0 0 -1 2 32767 -32768 END");
    ReadHexList(list);
    ASSERT_EQ(list.count, 3);
    ASSERT_EQ(list.hexes.size(), 3u);
    EXPECT_EQ(list.hexes[1].x, -1);
    EXPECT_EQ(list.hexes[1].y, 2);
    EXPECT_EQ(list.hexes[2].x, 32767);
    EXPECT_EQ(list.hexes[2].y, -32768);
    EXPECT_EQ(ReadToken(GameInitFile), "END");
    Feed("0");
    ReadHexList(list);
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.hexes.empty());
}

TEST(ParseAttackBlock, ResetsRangesAndTwoAnimsButKeepsTheRest) {
    tdefattack a;
    a.min_range = 4;
    a.range = 9;
    a.damage[0] = 7;
    a.anim[0] = a.anim[1] = a.anim[2] = 5;
    Feed("EFF 1 2 3 END_OF_ATTACK");
    ParseAttackBlock(a, "BUILDINGS");
    EXPECT_EQ(a.min_range, 0);
    EXPECT_EQ(a.range, 0);
    EXPECT_EQ(a.damage[0], 7);
    EXPECT_EQ(a.eff[2], 3);
    EXPECT_EQ(a.anim[0], 0);
    EXPECT_EQ(a.anim[1], 0);
    EXPECT_EQ(a.anim[2], 5);
    // Later keys overwrite earlier ones: MINMAX_RANGE sets 2 and 8, then RANGE replaces the 8 with
    // 11 and leaves the minimum at 2.
    Feed("MINMAX_RANGE 2 8 DAMAGE 10 20 30 FREQUENCY 6 2 ANIM 1 9 3 RANGE 11 END_OF_ATTACK");
    ParseAttackBlock(a, "BUILDINGS");
    EXPECT_EQ(a.min_range, 2);
    EXPECT_EQ(a.range, 11);
    EXPECT_EQ(a.damage[2], 30);
    EXPECT_EQ(a.frequency[1], 2);
    EXPECT_EQ(a.anim[1], 9);
}

} // namespace
} // namespace korv
