#include <gtest/gtest.h>

#include "behaviour/game_loop.h"
#include "behaviour/unit_hooks.h"
#include "core/random.h"
#include "gameui/game_view_link.h"
#include "gameui/panels/game_panels.h"
#include "gameui/screen_session_hooks.h"
#include "gameui/selection/selection.h"
#include "script/game_state.h"
#include "script/program.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/stream/stream_hooks.h"
#include "view/effects/effect_random.h"
#include "view/effects/smoke.h"
#include "view/effects/wind.h"
#include "view/view_focus.h"
#include "view/hex_geometry.h"
#include "view/state/view_stream_hooks.h"
#include "world/combat/combat_hooks.h"
#include "world/combat/combat_state.h"
#include "world/combat/impacts.h"
#include "world/state/statehash.h"
#include "world/map/ground.h"
#include "world/objects/worldlinks.h"
#include "world/tests/objmap_fixture.h"
#include "script/script_install.h"

namespace korv {
namespace {

using gameui::InstallPanelHooks;
using gameui::InstallScreenSessionHooks;
using gameui::InstallViewOverBehaviour;
using gameui::RemovePanelHooks;
using gameui::RemoveScreenSessionHooks;

class GameEffectsLink : public ObjMapWorld {
protected:
    void TearDown() override {
        RemovePanelHooks();
        RemoveScreenSessionHooks();
        session::SetStreamHooks(nullptr);
        SetObjMapHooks(nullptr);
        SetWorldLinks(nullptr);
        SetGroundViewHook(nullptr);
        SetCombatHooks(nullptr);
        ResetWind();
        ObjMapWorld::TearDown();
    }
};

// The game's hooks hand the view what the session and the unit tick raise:
// a saved game's view records, the wind each tick, a vehicle's smoke, and
// fresh seeds for the presentation's copies of the streams at a game's start.
TEST_F(GameEffectsLink, TheGameHandsTheViewItsRecordsWindSmokeAndSeeds) {
    InstallViewOverBehaviour();
    InstallScreenSessionHooks();
    InstallPanelHooks();

    session::TStreamWind w;
    w.time[0] = 7, w.time[1] = 9, w.time[2] = 30;
    w.strength[1] = 61.0;
    SetViewStreamWind(w);
    const session::TStreamWind back = session::StreamHooks().GetWind();
    EXPECT_EQ(back.time[2], 30);
    EXPECT_EQ(back.strength[1], 61.0);

    ResetWind();
    const TWind calm = Wind();
    for (int i = 0; i < 50; ++i) session::GameTickSteps().UpdateWind();
    EXPECT_NE(Wind().current, calm.current);

    pjednotka v = Bare(kKindVehicle, 0, 3, 3);
    SetObjMapHooks(nullptr); // the smoke ring starts from the world's call
    StartSmoke(v, 0, 12);
    UnitInterfaceHooks().SetVehicleSmoke(v, 4);
    ASSERT_NE(SmokeRingOf(v), nullptr);
    EXPECT_EQ(SmokeRingOf(v)->min_delay, 6);
    EXPECT_EQ(SmokeRingOf(v)->max_delay, 12);

    SeedRandomStreams(1234);
    session::SessionStartHooks().SeedPresentationStreams();
    TThreadRandom expected(static_cast<uint32_t>(StreamSeed(18)));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(EffectRandom18(1000), expected.Next(1000));
}

// A siberium blast at (20, 15) among three humans of the player, the
// nearest of them leading the selection, run through the simulation tick.
struct TBlastRun {
    std::vector<uint64_t> hashes;
    std::vector<int32_t> speeds;
    std::vector<bool> flags;
    bool leader_gave_way = false;
};

class BlastThroughTheGame : public GameEffectsLink {
protected:
    TBlastRun Run(bool game_hooks) {
        ClearObjectTable();
        ClearTemporarySights();
        ClearCombatState();
        ResetWorldGlobals();
        SeedRandomStreams(12345);
        GameTick = 0;
        LocalSide = 1;
        BuildMap(40, 30, [](int32_t, int32_t) { return uint8_t(0); });
        ResetScriptGameState();
        ResetSelection();
        InstallUnitBehaviour();
        SetCombatHooks(nullptr);
        if (game_hooks) InstallViewOverBehaviour();
        ViewWidth = 320, ViewHeight = 200, ViewLeft = ViewTop = 0;
        pjednotka centre = Placed(kKindHuman, 1, 20, 15);
        pjednotka near = Placed(kKindHuman, 1, 22, 15); // ring 2: destroyed outright
        pjednotka far = Placed(kKindHuman, 1, 27, 15);  // ring 7: hit, it falls
        for (pjednotka o : {centre, near, far}) o->nation = 1, o->max_life = 1000;
        AsHuman(far)->defence = 1;
        SetUnitSelected(far, 1);
        SetLeader(far);
        AddPendingImpact(1, 23, nullptr, tdamagetriple{}, 20, 15, 6, -1, -1);
        TBlastRun run;
        for (int32_t t = 0; t < 130; ++t) {
            RunSimulationTick();
            run.hashes.push_back(ComputeStateHash());
            run.speeds.push_back(ScriptGameState.game_speed);
            run.flags.push_back(ViewBlastFlag);
        }
        run.leader_gave_way = SelectionLeader() == nullptr;
        ResetSelection();
        SetCombatHooks(nullptr);
        return run;
    }
};

TEST_F(BlastThroughTheGame, TheSpeedStopsAndComesBackAndTheViewFollowsWithTheSameHashAsWithoutTheView) {
    SAIL_clear_globals();
    InstallScriptHooks(); // the script machine's answers, the game speed's among them
    ScriptGameState.game_speed = 4;
    const TBlastRun bare = Run(false);
    const TBlastRun game = Run(true);
    // The blast lands on tick 1; its wave ends on tick 126.
    for (size_t t = 0; t < bare.speeds.size(); ++t) {
        const int32_t speed = t + 1 < 126 ? 0 : 4;
        EXPECT_EQ(bare.speeds[t], speed) << "tick " << t + 1;
        EXPECT_EQ(game.speeds[t], speed) << "tick " << t + 1;
        EXPECT_FALSE(bare.flags[t]);
        EXPECT_EQ(game.flags[t], t + 1 < 126) << "tick " << t + 1;
    }
    EXPECT_EQ(game.hashes, bare.hashes);
    // The view is centred on the blast.
    const TPoint32 p = HexToScreen(20, 15);
    EXPECT_NEAR(ViewLeft + ViewWidth / 2, p.x, 1);
    EXPECT_NEAR(ViewTop + ViewHeight / 2, p.y, 1);
    // The leader fell and gave way; without the interface nobody told the selection.
    EXPECT_TRUE(game.leader_gave_way);
    EXPECT_FALSE(bare.leader_gave_way);
}

} // namespace
} // namespace korv
