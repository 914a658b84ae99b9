// The debug map layers that show the path search's grids and the fog, read
// through the links the behaviour installs over the world.
#include <gtest/gtest.h>

#include "behaviour/game_loop.h"
#include "behaviour/orders.h"
#include "behaviour/search/search_drivers.h"
#include "behaviour/search/search_work.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/tests/objmap_fixture.h"

namespace korv {
namespace {

// Puts the unit behaviour's links over the object map world, so that ShowMapLayer reaches the
// search grids. TearDown takes the links and hooks out again before the base world goes, or they
// would stay installed for later tests.
class MapLayers : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        InstallUnitBehaviour();
    }
    void TearDown() override {
        SetWorldLinks(nullptr);
        SetObjMapHooks(nullptr);
        ObjMapWorld::TearDown();
    }
    static int32_t Shown(int32_t layer, int32_t direction, int32_t x, int32_t y) {
        // The planted 777 tells a layer that writes 0 from one that leaves the hex alone.
        Hex(x, y).debug_value = 777;
        ShowMapLayer(layer, direction);
        return Hex(x, y).debug_value;
    }
};

TEST_F(MapLayers, FlatGridsShowCostsAndGoals) {
    tsearchwork& w = SearchWork();
    // The work area is shared between searches, so it is reset before single cells are set by
    // hand.
    ResetSearchFlat(w);
    w.cost[FlatIndex(5, 5)] = 40;                                   // reached, no goal
    w.cost[FlatIndex(6, 5)] = 40, w.goal[FlatIndex(6, 5)] = 3;      // a goal reached
    w.goal[FlatIndex(7, 5)] = 3;                                    // a goal not reached
    // On layer 5 a plain cost shows as it is, and a goal turns the value negative: cost 40 with
    // goal 3 gives -(40 + 5 * 3) = -55. Layer 14 shows the goal less one, so 3 reads as 2, and 0
    // where there is none.
    struct Case {
        int32_t layer, x, value;
    } cases[] = {
        {5, 5, 40}, {5, 6, -55}, {5, 7, -16}, {5, 8, 0},
        {14, 6, 2}, {14, 8, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.layer, 0, c.x, 5), c.value) << "layer " << c.layer << " at " << c.x;
}

TEST_F(MapLayers, VehicleGridsTakeTheCheapestFacingInDirectionSix) {
    tsearchwork& w = SearchWork();
    ResetSearchFacing(w);
    w.layout = TSearchLayout::Facing;
    w.cost[FacingIndex(5, 5, 2)] = 30;
    w.cost[FacingIndex(5, 5, 4)] = 20;
    w.goal[FacingIndex(6, 5, 1)] = 9;
    w.goal[FacingIndex(6, 5, 3)] = 127;
    // Direction 2 reads its own facing's cost, while direction 6 takes the smaller of 30 and 20.
    EXPECT_EQ(Shown(6, 2, 5, 5), 30);
    EXPECT_EQ(Shown(6, 6, 5, 5), 20);
    // An unreached goal of 9 shows as -(5 * 9 + 1) = -46, the same rule that gives -16 for goal 3
    // on the flat grid.
    EXPECT_EQ(Shown(6, 1, 6, 5), -46);
    EXPECT_EQ(Shown(15, 6, 6, 5), 8);
    EXPECT_EQ(Shown(15, 2, 6, 5), 777); // direction 6 only
    w.goal[FacingIndex(6, 5, 1)] = kNoGoal;
    EXPECT_EQ(Shown(15, 6, 6, 5), 0);   // 127 reads as none
}

TEST_F(MapLayers, AHumansSearchLeavesItsStartAtCostZero) {
    tjednotka* u = Placed(kKindHuman, 1, 10, 10);
    AsHuman(u)->class_ = 1;
    u->state = 1;
    torder* o = AppendOrder(u, 0);
    o->code = 'M', o->p1 = 14, o->p2 = 10;
    ASSERT_GT(SearchPathForOrder(u, 32000), 0);
    // The layer reads what the search has left in the work area, so it must be drawn after
    // SearchPathForOrder and before another search.
    EXPECT_EQ(Shown(5, 0, 10, 10), 0);
    EXPECT_GT(Shown(5, 0, 11, 10), 0);
}

TEST_F(MapLayers, TheFogLayerReadsAsTheViewsQuery) {
    // The pairs 1 and 129, 2 and 130 differ by 128 alone and show the same value, so the top bit
    // of the fog byte has no say in the layer.
    struct Case {
        uint8_t fog;
        int32_t value;
    } cases[] = {{1, 0}, {129, 0}, {2, 1}, {130, 1}, {4, 2}};
    for (const Case& c : cases) {
        Hex(5, 5).fog = c.fog;
        EXPECT_EQ(Shown(16, 0, 5, 5), c.value) << int(c.fog);
    }
}

} // namespace
} // namespace korv
