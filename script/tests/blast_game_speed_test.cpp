// The heaviest blast's game speed as the script machine answers it.
#include <gtest/gtest.h>

#include "script/blast_game_speed.h"
#include "script/game_state.h"
#include "script/program.h"
#include "world/combat/blast_speed.h"
#include "script/script_install.h"

using namespace korv;

namespace {

class BlastGameSpeed : public ::testing::Test {
protected:
    void SetUp() override {
        SAIL_clear_globals();
        InstallScriptHooks(); // installs the answer with the machine's others
        ResetScriptGameState();
    }
    void TearDown() override {
        SetBlastSpeedHook(nullptr);
        ResetScriptGameState();
    }
};

TEST_F(BlastGameSpeed, TheBlastSavesTheSpeedAndItsEndGivesItBackUnlessThePlayerRaisedIt) {
    struct TCase {
        int32_t before, during, after; // the speed before the blast, set by the player during it, after its end
    };
    const TCase cases[] = {
        {4, -1, 4}, // nobody touched it: back to the saved 4
        {7, -1, 7},
        {4, 1, 4},  // at most 1: still given back
        {4, 5, 5},  // the player raised it: kept
    };
    for (const TCase& c : cases) {
        ScriptGameState.game_speed = c.before;
        BlastSpeedHook().SaveAndStopGameSpeed();
        EXPECT_EQ(ScriptGameState.game_speed, 0) << c.before;
        if (c.during >= 0) ScriptGameState.game_speed = c.during;
        BlastSpeedHook().RestoreGameSpeed();
        EXPECT_EQ(ScriptGameState.game_speed, c.after) << c.before << " " << c.during;
    }
}

TEST_F(BlastGameSpeed, AnEndWithoutAStartGivesTheMissionStartSpeed) {
    // Nothing saved since the mission start (a game loaded during a wave): the start speed comes back.
    ScriptGameState.game_speed = 0;
    BlastSpeedHook().RestoreGameSpeed();
    EXPECT_EQ(ScriptGameState.game_speed, 4);
}

} // namespace
