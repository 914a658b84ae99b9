#include <gtest/gtest.h>

#include "behaviour/unit_hooks.h"
#include "core/random.h"
#include "gameui/game_view_link.h"
#include "gameui/panels/game_panels.h"
#include "gameui/screen_session_hooks.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/stream/stream_hooks.h"
#include "view/effects/effect_random.h"
#include "view/effects/smoke.h"
#include "view/effects/wind.h"
#include "view/state/view_stream_hooks.h"
#include "world/combat/combat_hooks.h"
#include "world/map/ground.h"
#include "world/objects/worldlinks.h"
#include "world/tests/objmap_fixture.h"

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

} // namespace
} // namespace korv
