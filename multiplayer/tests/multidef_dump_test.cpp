/*
 * Fills a few fields of a game description and checks the exact dump text, so a value in the wrong
 * line or column fails.
 */
#include "multiplayer/multidef_dump.h"

#include <gtest/gtest.h>

namespace korv::multiplayer {
namespace {

TEST(MultiDefDump, SidesTeamsAndMapParametersInTheirColumns) {
    tmultigame game;
    game.sides[2].nation = 3;
    game.sides[2].memberCount = 1;
    game.sides[2].members[0] = 4;
    game.teams[1][0] = 2;
    game.teams[1][1] = 5;
    game.teams[1][9] = 12;
    game.options[0] = 100;
    game.options[29] = -7;
    const std::vector<std::string> lines = MultiDefLines(game);
    // Eight sides, two lines for each of eight teams, then three closing lines; side 2 is at index
    // 1.
    ASSERT_EQ(lines.size(), 8u + 16u + 3u);
    EXPECT_EQ(lines[1], "MultiDef.Colors[2]   3   -1   -1   -1    1  Players:    4    0    0    0    0    0    0    0"
                        "    0    0    0    0 ");
    EXPECT_EQ(lines[8], "SideCount: 2   5    0    0    0    0    0    0    0 ");
    // Team entry 9 opens the second line; entries 0 to 8 fill the first.
    EXPECT_EQ(lines[9], "  12    0    0    0    0    0    0    0 ");
    EXPECT_EQ(lines[24], "END OF DumpMultiDef");
    EXPECT_EQ(lines[25], "");
    EXPECT_EQ(lines[26].substr(0, 24), "MultiMap.MapParams 100  ");
    EXPECT_EQ(lines[26].substr(lines[26].size() - 5), "  -7 ");
}

} // namespace
} // namespace korv::multiplayer
