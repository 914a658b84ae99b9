/*
 * Checks how a game description becomes the copy that scripts read, and that marking a player
 * absent later changes that copy. Both tests convert one hand-built game with ScriptMultiGameOf;
 * the second stores the result in the global ScriptMultiGame, which session::MarkPlayerAbsent then
 * updates.
 */
#include "multiplayer/script_multigame.h"

#include <gtest/gtest.h>

#include "session/player_presence.h"

namespace korv::multiplayer {
namespace {

// Three players: Ann and Bo share side 3 in lobby team 1, Cy plays side 5
// in team 2; Cy is this machine.
tmultigame ThreePlayers() {
    tmultigame g;
    g.playerCount = 3;
    g.ownSlot = 2;
    g.ownSide = 5;
    g.reserved = 0;
    const char* names[3] = {"Ann", "Bo", "Cy"};
    const int32_t sides[3] = {3, 3, 5}, nations[3] = {1, 1, 2};
    for (int32_t i = 0; i < 3; ++i) {
        tmultiplayer& p = g.players[size_t(i)];
        p.name = names[i], p.present = 1, p.side = sides[i], p.nation = nations[i], p.team = i < 2 ? 1 : 2;
    }
    g.players[1].sex = 1;
    g.options[4] = 7;
    // These tables are filled by hand and must agree with the players above: side 3 lists slots 0
    // and 1, and entry 9 of team 1 names side 3.
    g.sides[3] = {"Ann Bo ", 1, 1, 2, -1, 2, {0, 1}, 1};
    g.sides[5] = {"Cy ", 2, 2, 6, -1, 1, {2}, 1};
    g.teams[1][0] = 1, g.teams[1][1] = 2, g.teams[1][9] = 3;
    g.teams[2][0] = 1, g.teams[2][1] = 6, g.teams[2][9] = 5;
    return g;
}

TEST(ScriptMultiGame, TheScriptsReadTheGameDescription) {
    const TScriptMultiGame m = ScriptMultiGameOf(ThreePlayers(), 4, false);
    EXPECT_EQ(m.game_type, 4);
    EXPECT_EQ(m.player_side, 5);
    EXPECT_EQ(m.player_team, 2);
    EXPECT_EQ(m.slot_nations, (std::vector<int32_t>{1, 1, 2}));
    EXPECT_EQ(m.slot_present, (std::vector<bool>{true, true, true}));
    ASSERT_EQ(m.slots.size(), 3u);
    EXPECT_EQ(m.slots[1].name, "Bo");
    EXPECT_EQ(m.slots[1].sex, 1);
    EXPECT_EQ(m.slots[2].team, 2);
    EXPECT_EQ(m.own_slot, 2);
    EXPECT_FALSE(m.i_am_server);
    EXPECT_EQ(m.options[4], 7);
    // Side numbers start at 1 but these arrays at 0: side 3 is read at index 2, side 5 at index 4.
    EXPECT_EQ(m.side_team[2], 1);
    EXPECT_EQ(m.side_nation[4], 2);
    EXPECT_EQ(m.side_position[4], 6);
    EXPECT_EQ(m.side_player_count[2], 2);
    EXPECT_EQ(m.side_members[2][1], 1);
    EXPECT_EQ(m.side_team[0], -1); // a side nobody plays
    EXPECT_EQ(m.team_in_use[0], 1);
    // Only the team index shifts; the member stays side number 5, from teams[2][9].
    EXPECT_EQ(m.team_members[1][0], 5);
}

// The server's absent mark of a slot reaches the scripts' copy, which
// MultiplayerSideAlive and the player counts read.
TEST(ScriptMultiGame, TheAbsentMarkReachesTheScriptsCopy) {
    ScriptMultiGame = ScriptMultiGameOf(ThreePlayers(), 4, true);
    EXPECT_TRUE(ScriptMultiGame.i_am_server);
    session::MarkPlayerAbsent(0);
    EXPECT_EQ(ScriptMultiGame.slot_present, (std::vector<bool>{false, true, true}));
    // Presence is kept in two places, and one mark must clear both.
    EXPECT_FALSE(ScriptMultiGame.slots[0].present);
    session::MarkPlayerAbsent(1);
    EXPECT_EQ(ScriptMultiGame.slot_present, (std::vector<bool>{false, false, true}));
    // The global outlives this test, so it is reset for whatever runs next in the process.
    ScriptMultiGame = TScriptMultiGame{};
}

} // namespace
} // namespace korv::multiplayer
