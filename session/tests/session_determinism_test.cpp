// What only watches or shows the game changes none of it: the frame step,
// the camera and the player's scrolling, the tick meter and its clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "behaviour/command_line.h"
#include "behaviour/command_queue.h"
#include "behaviour/game_loop.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_pass.h"
#include "session/game_tick.h"
#include "session/session_hash.h"
#include "session/tick_meter.h"
#include "session/view_scroll.h"
#include "world/combat/combat_state.h"
#include "world/combat/remains.h"
#include "world/state/statehash.h"
#include "world/tests/bases_fixture.h"

namespace korv::session {
namespace {

// A clock that runs as fast as the test wants.
class TClockSteps : public TGameTickSteps {
public:
    // Now() adds step before it returns, so with a step of 17 each reading is 17 later than the
    // one before, and with a step of 0 the clock stays at 0.
    uint32_t clock = 0, step = 0;
    uint32_t Now() override { return clock += step; }
};

// Run leaves hooks, queued commands, remains and combat state in globals, so TearDown clears them
// before the base fixture takes its world down.
class SessionDeterminism : public BasesWorld {
protected:
    void TearDown() override {
        SetGameTickSteps(nullptr);
        SetUnitStageHooks(nullptr);
        ClearCommandQueue();
        RemoveAllRemains();
        ClearCombatState();
        BasesWorld::TearDown();
    }

    // A few people on the move, a wounded one, a burning wreck; the state
    // hash after each tick.
    std::vector<uint64_t> Run(bool watch) {
        // Run is called twice in one test, so it first resets the tables, globals and random
        // streams that the earlier call left. The same seed, map, units and commands then make
        // watching the one difference between the two runs.
        ClearObjectTable();
        ClearCommandQueue();
        RemoveAllRemains();
        ClearCombatState();
        ResetWorldGlobals();
        SeedRandomStreams(777);
        BuildMap(40, 30, [](int32_t c, int32_t r) { return static_cast<uint8_t>((c / 7 + r / 5) % 3); });
        InstallUnitBehaviour();
        InstallSessionStateHash();
        ResetSearchCredits();
        korv::GameTick = 0;
        ViewLeft = ViewTop = 0;
        ViewWidth = 200;
        ViewHeight = 160;
        for (int32_t i = 0; i < 6; ++i) {
            pjednotka h = Placed(kKindHuman, 1, 6 + 3 * i, 8 + (i % 3), 0, 1 + i % 2);
            h->life = i == 5 ? 200 : 1000;
            h->speed = 10;
        }
        pjednotka wreck = Placed(kKindVehicle, 2, 30, 20);
        AsVehicle(wreck)->vtype = 1;
        wreck->life = 0;
        wreck->dying = -1;
        PostScriptCommand(tcommandstring::From("000001>M0002:0001,0002 to:0020,0016 "));
        PostScriptCommand(tcommandstring::From("000008>M0001:0003 to:0010,0020 "));
        TClockSteps steps;
        steps.step = watch ? 17 : 0;
        SetGameTickSteps(&steps);
        TickMeter.Reset();
        ViewScroll = TViewScroll();
        std::vector<uint64_t> hashes;
        for (int32_t t = 0; t < 60; ++t) {
            // Frames run before and after the scrolling and ahead of the tick, so a change they
            // made to the simulation would show in this tick's hash or in a later one.
            if (watch) {
                GameFrameStep();
                ViewScroll.key_x = t % 2 == 0 ? 2 : -1;
                ViewScroll.wheel = 10;
                ScrollGameView(28);
                ScrollViewToPoint(500, 400);
                GameFrameStep();
            }
            GameTick();
            hashes.push_back(ComputeStateHash());
        }
        // steps is a local of this call, so the global pointer to it has to go before the return.
        SetGameTickSteps(nullptr);
        return hashes;
    }
};

TEST_F(SessionDeterminism, FramesCameraAndMeterChangeNoSimulationState) {
    const std::vector<uint64_t> plain = Run(false);
    // Run sets the view back to 0 when it starts, so the plain run's position is kept here for the
    // comparison after the second run.
    const int32_t view_left = ViewLeft;
    const std::vector<uint64_t> watched = Run(true);
    ASSERT_EQ(plain.size(), watched.size());
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i], watched[i]) << "after tick " << i + 1;
    EXPECT_NE(ViewLeft, view_left) << "the watched run did move the view";
    // The 60 ticks open 60 columns and the running one is not counted. The mean is above 0 because
    // the watched clock moves on by 17 at each reading.
    EXPECT_EQ(TickMeter.Ticks(), 59);
    EXPECT_GT(TickMeter.MeanMs(), 0.0);
    EXPECT_NE(plain.front(), plain.back()) << "the world did change";
}

TEST(TickMeter, KeepsItsColumnsTheMeanAndTheWorst) {
    TTickMeter m;
    // The rows add up to 6, 14 and 4, so the mean is 24 / 3 = 8 and the worst is 14.
    const uint32_t ticks[][4] = {{2, 3, 0, 1}, {10, 0, 4, 0}, {1, 1, 1, 1}};
    for (const auto& t : ticks) {
        m.NewColumn();
        for (int32_t s = 0; s < 4; ++s) m.Add(s, t[s]);
    }
    EXPECT_EQ(m.Ticks(), 2) << "the running column is not counted yet";
    m.NewColumn();
    EXPECT_EQ(m.Ticks(), 3);
    EXPECT_DOUBLE_EQ(m.MeanMs(), 8.0);
    EXPECT_EQ(m.WorstMs(), 14u);
    // Value takes the series and then the age of the column, 0 being the running one. Series 2 at
    // age 2 is the 4 of the second row, and series 0 at age 3 is the 2 of the first.
    EXPECT_EQ(m.Value(0, 0), 0u);
    EXPECT_EQ(m.Value(0, 1), 1u);
    EXPECT_EQ(m.Value(2, 2), 4u);
    EXPECT_EQ(m.Value(0, 3), 2u);
    EXPECT_EQ(m.Value(0, TTickMeter::kColumns), 0u);
    m.Add(7, 5); // no such series
    for (int32_t i = 0; i < TTickMeter::kColumns; ++i) m.NewColumn();
    EXPECT_EQ(m.Value(0, 3), 0u) << "old columns fall out of the history";
    m.Reset();
    EXPECT_EQ(m.Ticks(), 0);
    EXPECT_EQ(m.WorstMs(), 0u);
}

} // namespace
} // namespace korv::session
