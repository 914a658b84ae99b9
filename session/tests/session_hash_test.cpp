// The session's share of the state hash covers what of the session steers the game.
#include "session/session_hash.h"

#include <gtest/gtest.h>

#include <functional>

#include "script/game_state.h"
#include "script/session_info.h"
#include "session/game_options.h"
#include "session/game_start.h"
#include "session/mission_end.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"

namespace korv::session {
namespace {

// Each value is changed alone and then put back. The second comparison shows that the hash follows
// the current values and not the way they were reached, and it confirms the baseline for the next
// case.
TEST(SessionHash, EveryHashedValueMovesTheHash) {
    InstallSessionStateHash();
    // set(false) stands for the starting value, not for false: with "run away non-combat" and the
    // two present flags it stores true.
    const struct { const char* name; std::function<void(bool)> set; } cases[] = {
        {"live", [](bool on) { SessionLive = on; }},
        {"map loaded", [](bool on) { MapLoaded = on; }},
        {"stand ground", [](bool on) { GameOptions.permanent_stand_ground = on; }},
        {"run away wounded", [](bool on) { GameOptions.run_away_wounded = on; }},
        {"run away non-combat", [](bool on) { GameOptions.run_away_non_combat = !on; }},
        {"run away vehicles", [](bool on) { GameOptions.run_away_vehicles = on; }},
        {"end kind", [](bool on) { ScriptGameState.end_of_mission = on ? -3 : 0; }},
        {"campaign save", [](bool on) { CurrentCampaignSave = on ? 4 : -1; }},
        {"branch answer", [](bool on) { BranchAnswer = on ? 2 : 1; }},
        {"override", [](bool on) { VictoryOverride.set = on; }},
        {"override follow-up", [](bool on) { VictoryOverride.follow_up = on ? 3 : 0; }},
        {"player present", [](bool on) { GamePlayers[1].present = !on; }},
        {"script slot present", [](bool on) { ScriptMultiGame.slot_present[1] = !on; }},
    };
    // Two entries have to exist before any setter runs, because the setters for the present flags
    // write to index 1.
    GamePlayers.assign(2, TGamePlayer{u"P", 1});
    ScriptMultiGame.slot_present = {true, true};
    for (const auto& c : cases) c.set(false);
    const uint64_t before = ComputeStateHash();
    for (const auto& c : cases) {
        c.set(true);
        EXPECT_NE(ComputeStateHash(), before) << c.name;
        c.set(false);
        EXPECT_EQ(ComputeStateHash(), before) << c.name;
    }
    // The players and slots were sized for this test, so they are emptied for the tests that run
    // after it in the same process.
    GamePlayers.clear();
    ScriptMultiGame = TScriptMultiGame{};
}

} // namespace
} // namespace korv::session
