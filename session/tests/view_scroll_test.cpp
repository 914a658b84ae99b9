/*
 * Drives the view scrolling through its global state and compares the resulting view position with
 * worked-out pixel values. The window is 100 by 100, so centring on a point puts the view's corner
 * 50 pixels left of and above it. The tests go from single scroll steps to player input, then to
 * the camera that follows an object or a hex, and end with a script call that sets the target.
 */
#include <gtest/gtest.h>

#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/attitude_camera_builtins.h"
#include "script/game_state.h"
#include "session/view_scroll.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv::session {
namespace {

// Gives each test the view at the origin and no map, so positions are not held back by map bounds
// unless the test calls WithMap.
class ViewScrolling : public ::testing::Test {
protected:
    tmapgrid map{};
    void SetUp() override {
        ViewScroll = TViewScroll{};
        ViewLeft = ViewTop = 0;
        ViewWidth = ViewHeight = WindowWidth = WindowHeight = 100;
        ScriptGameState.game_speed = 4; // 30 ms a step: 14 pixels along the line
        ScriptGameState.interface_hidden = false;
        CurrentMap = nullptr;
    }
    // CurrentMap may point at this fixture's own map member, so it has to be cleared before the
    // fixture is destroyed.
    void TearDown() override { CurrentMap = nullptr; }
    void WithMap(int32_t right, int32_t bottom) {
        map.view_bounds = TMapRect{0, 0, right, bottom};
        CurrentMap = &map;
    }
};

TEST_F(ViewScrolling, CameraStepsAlongTheLineAndJumpsFarTargets) {
    EXPECT_FALSE(ScrollViewToPoint(150, 50));
    EXPECT_EQ(ViewLeft, 14);
    EXPECT_EQ(ViewTop, 0);
    ViewLeft = 0;
    CameraTarget.progress = 0;
    for (int i = 0; i < 14; ++i) ScrollViewToPoint(1050, 50);
    EXPECT_EQ(ViewLeft, 196);
    EXPECT_EQ(CameraTarget.progress, 196);
    // The 15th step brings the progress to 210. The distance left is 1000 - 196 = 804, so the step
    // becomes 804 - 40 = 764 pixels and the view lands on 196 + 764 = 960.
    ScrollViewToPoint(1050, 50); // past 200 pixels, 804 away: to within 40
    EXPECT_EQ(ViewLeft, 960);
    EXPECT_EQ(CameraTarget.progress, 0);
    int steps = 0;
    while (!ScrollViewToPoint(1050, 50) && steps < 100) ++steps;
    EXPECT_EQ(ViewLeft, 1000);
    EXPECT_EQ(steps, 3); // 40 pixels in steps of 14, then the still step
}

TEST_F(ViewScrolling, TheMapEdgeEndsACameraMove) {
    WithMap(300, 300);
    int steps = 0;
    while (!ScrollViewToPoint(1050, 50) && steps < 100) ++steps;
    // The wanted left edge is 1000, but a 300 pixel map and a 100 pixel view allow at most 200.
    // The move ends because a step changes nothing, not because the target is reached.
    EXPECT_EQ(ViewLeft, 200);
    EXPECT_LT(steps, 100);
}

TEST_F(ViewScrolling, KeysEdgesAndWheel) {
    // Base steps are 14 pixels for 28 ms and 50 for 100 ms. A wheel delta of -1200 would add 60
    // but is held at 24; the call then scrolls 2 * 50 = 100 down and uses up 2, leaving 22. The
    // hidden case keeps its wheel value of 6 because neither movement nor decay runs.
    const struct {
        int32_t key_x, mouse_x, mouse_y, wheel_delta;
        bool hidden;
        int32_t ms, dx, dy, wheel_after;
    } cases[] = {
        {1, 50, 50, 0, false, 28, 14, 0, 0},
        {-2, 50, 50, 0, false, 100, -100, 0, 0},
        {0, 2, 50, 0, false, 28, -14, 0, 0},
        {0, 50, 798, 0, false, 28, 0, 14, 0},
        {0, 50, 50, -1200, false, 100, 0, 100, 22},
        {0, 50, 50, 120, false, 100, 0, -100, -4},
        {1, 2, 50, -120, true, 28, 0, 0, 6},
    };
    for (const auto& c : cases) {
        ViewScroll = TViewScroll{};
        ViewScroll.map_loaded = true;
        ViewScroll.screen_w = 800;
        ViewScroll.screen_h = 800;
        ViewScroll.mouse_x = c.mouse_x;
        ViewScroll.mouse_y = c.mouse_y;
        ViewScroll.key_x = c.key_x;
        ScriptGameState.interface_hidden = c.hidden;
        AddWheelDelta(c.wheel_delta);
        // The view starts well away from zero so that movement to either side shows up in full.
        ViewLeft = ViewTop = 500;
        ScrollGameView(c.ms);
        EXPECT_EQ(ViewScroll.moved_x, c.dx) << c.key_x << " " << c.mouse_x;
        EXPECT_EQ(ViewScroll.moved_y, c.dy) << c.mouse_y << " " << c.wheel_delta;
        EXPECT_EQ(ViewScroll.wheel, c.wheel_after) << c.wheel_delta;
    }
    ScriptGameState.interface_hidden = false;
}

TEST_F(ViewScrolling, TheWheelAccumulatorStaysWithin24) {
    for (int i = 0; i < 10; ++i) AddWheelDelta(-1200);
    // One delta of -1200 is worth 60, so the limit is already reached on the first call and the
    // other nine must not push past it.
    EXPECT_EQ(ViewScroll.wheel, 24);
    for (int i = 0; i < 10; ++i) AddWheelDelta(1200);
    EXPECT_EQ(ViewScroll.wheel, -24);
}

TEST_F(ViewScrolling, TheScriptedCameraFollowsItsObjectThenItsHexAndLetsGo) {
    // An object at hex (10, 4) of the flat geometry: map pixel (224, 72).
    tcreateparams p;
    p.x = 10;
    p.y = 4;
    pjednotka o = AllocObject(p, kKindHuman, 0);
    ASSERT_NE(o, nullptr);
    // A single step is far from arriving, so the follow number and the target must both survive
    // it. The missing object keeps its number too: the lookup fails and the step falls through to
    // the hex without clearing anything.
    const struct { int32_t follow, tx, ty; bool moves; int32_t follow_after, tx_after; } cases[] = {
        {o->number, 2, 2, true, o->number, 2},  // follows the object first
        {o->number + 1, 2, 2, true, o->number + 1, 2}, // a missing object: the hex instead
        {0, -1, -1, false, 0, -1},             // nothing set: no camera move
    };
    for (const auto& c : cases) {
        ViewLeft = ViewTop = 0;
        ViewScroll.follow_object = c.follow;
        CameraTarget.x = c.tx;
        CameraTarget.y = c.ty;
        EXPECT_EQ(StepCamera(), c.moves) << c.follow;
        EXPECT_EQ(ViewLeft != 0 || ViewTop != 0, c.moves) << c.follow;
        EXPECT_EQ(ViewScroll.follow_object, c.follow_after);
        EXPECT_EQ(CameraTarget.x, c.tx_after);
    }
    // Arrival lets go: the object's move ends with the follow number, the hex's with the target.
    ViewScroll.follow_object = o->number;
    // The number is cleared by the step that finds the view already in place, one step after the
    // last movement, so the position checked below is exact. The cap of 100 keeps a failure from
    // looping forever.
    for (int32_t i = 0; i < 100 && ViewScroll.follow_object != 0; ++i) StepCamera();
    EXPECT_EQ(ViewScroll.follow_object, 0);
    EXPECT_EQ(ViewLeft, 224 - 50);
    EXPECT_EQ(ViewTop, 72 - 50);
    for (int32_t i = 0; i < 100 && CameraTarget.x >= 0; ++i) StepCamera();
    EXPECT_EQ(CameraTarget.x, -1);
    EXPECT_EQ(CameraTarget.y, -1);
    ClearObjectTable();
}

// CenterOnXY in a mission script sets the target the frames scroll to: the
// view moves there step by step and lets the target go on arrival.
TEST_F(ViewScrolling, TheFramesScrollToTheHexAScriptCentresOn) {
    WithMap(1000, 1000);
    map.first_row = 0;
    map.last_row = 20;
    // Rows 0 to 20 each reach column 40, which puts hex (10, 4) well inside the map.
    for (int32_t r = 0; r <= 20; ++r) map.row_last[r] = 40;
    RegisterAttitudeCameraBuiltins();
    // A leftover from an earlier move; the script call has to zero it, or the new move would reach
    // the long jump threshold too soon.
    CameraTarget.progress = 150;
    tvar args[2] = {};
    set_var_int(args[0], 10);
    set_var_int(args[1], 4);
    TBuiltinArgs a(args, 2, "ii");
    tvar result = {};
    BuiltinImplementation(FindBuiltin("CenterOnXY"))(result, a);
    EXPECT_EQ(var_to_int(result), 1);
    EXPECT_EQ(CameraTarget.progress, 0);
    int32_t frames = 0;
    while (CameraTarget.x >= 0 && frames < 100) {
        // The arriving step also returns true, although it moves nothing; only the call after it
        // reports that there is no camera move.
        EXPECT_TRUE(StepCamera());
        ++frames;
    }
    EXPECT_GT(frames, 5); // smoothly, not at once
    EXPECT_EQ(ViewLeft, 224 - 50);
    EXPECT_EQ(ViewTop, 72 - 50);
    EXPECT_EQ(CameraTarget.y, -1);
    EXPECT_FALSE(StepCamera());
    UnregisterAllBuiltins();
}

} // namespace
} // namespace korv::session
