// The range band, the line of sight over terrain, sight walls and boulders,
// and the close reach of humans and vehicles.
#include <gtest/gtest.h>

#include <algorithm>

#include "world/combat/range_queries.h"
#include "world/geometry/hex.h"
#include "world/tests/objmap_fixture.h"

namespace korv {
namespace {

class RangeQueries : public ObjMapWorld {};

TEST_F(RangeQueries, TheBandCountsPixelsSlackAndHeight) {
    struct Case {
        int32_t dx, min, max, shooter_height;
        bool in;
    } cases[] = {
        {0, 0, 0, 0, true},   // the own hex
        {1, 0, 1, 0, true},   // 86 + 30 >= 86
        {1, 0, 0, 0, false},  // 30 < 86
        {1, 2, 5, 0, false},  // inside the minimum
        {2, 0, 1, 0, false},  // 172 > 116
        {2, 0, 1, 3, true},   // three levels up: 116 + 72 >= 172
    };
    for (const Case& c : cases) {
        BuildMap(40, 30, [&](int32_t x, int32_t y) { return uint8_t(x == 10 && y == 10 ? c.shooter_height : 0); });
        pjednotka o = Bare(kKindHuman, 1, 10, 10);
        EXPECT_EQ(IsInRangeBand(o, 10 + c.dx, 10, c.min, c.max), c.in) << c.dx << " " << c.min << " " << c.max;
        ClearObjectTable();
    }
}

// BandReachHexes bounds the band: no hex farther than it is in the band, and
// one hex that far is, whatever the shooter's height and range. (Range 47
// from height 1 is a band of 4096 pixels, from height 0 one of 4072.)
TEST_F(RangeQueries, TheBandsReachInHexesIsTheFarthestHexInTheBand) {
    for (const int32_t height : {0, 1, 3, 20}) {
        BuildMap(140, 140, [&](int32_t x, int32_t y) { return uint8_t(x == 70 && y == 70 ? height : 0); });
        pjednotka o = Bare(kKindHuman, 1, 70, 70);
        for (const int32_t range : {0, 1, 6, 12, 47}) {
            const int32_t reach = BandReachHexes(o, range);
            int32_t farthest = -1;
            for (int32_t y = 5; y < 135; ++y)
                for (int32_t x = 5; x < 135; ++x)
                    if (IsInRangeBand(o, x, y, 0, range)) farthest = std::max(farthest, HexDistance(70, 70, x, y));
            EXPECT_EQ(farthest, reach) << "height " << height << ", range " << range;
        }
        ClearObjectTable();
    }
}

TEST_F(RangeQueries, SightEndsBeyondAHundredHexesAndPassesBetweenNeighbours) {
    BuildMap(200, 10, [](int32_t, int32_t) { return uint8_t(0); });
    pjednotka v = Placed(kKindHuman, 1, 5, 5);
    pjednotka far = Placed(kKindHuman, 1, 106, 5);
    pjednotka near = Placed(kKindHuman, 1, 6, 5);
    EXPECT_FALSE(HasLineOfSight(v, far, 0, 200));
    EXPECT_TRUE(HasLineOfSight(v, near, 0, 1));
    EXPECT_FALSE(HasLineOfSight(v, near, 2, 5));
}

TEST_F(RangeQueries, AHillOrASightWallHidesTheTargetButAPlainBuildingDoesNot) {
    // Viewer at (10, 10), target at (16, 10); the middle hex (13, 10) holds
    // what is tested.
    struct Case {
        const char* what;
        int32_t hill;
        int32_t btype; // 20 walls sight, 1 does not
        bool on_viewer;
        bool seen;
    } cases[] = {
        {"open ground", 0, 0, false, true},
        {"hill", 30, 0, false, false},
        {"sight wall", 0, 20, false, false},
        {"plain building", 0, 1, false, true},
        {"wall on the viewer's hex", 0, 20, true, true},
    };
    for (const Case& c : cases) {
        BuildMap(40, 30, [&](int32_t x, int32_t y) { return uint8_t(x == 13 && y == 10 ? c.hill : 0); });
        pjednotka v = Placed(kKindHuman, 1, 10, 10);
        pjednotka t = Placed(kKindHuman, 1, 16, 10);
        if (c.btype != 0) {
            pjednotka b = Bare(kKindBuilding, 1, c.on_viewer ? 10 : 13, 10);
            AsBuilding(b)->btype = static_cast<uint8_t>(c.btype);
            b->placed = 1;
            if (c.on_viewer) Hex(10, 10).unit = b; // the viewer stands inside it
            else PlaceUnitOnMap(b, false);
        }
        EXPECT_EQ(HasLineOfSight(v, t, 0, 10), c.seen) << c.what;
        ClearObjectTable();
    }
}

TEST_F(RangeQueries, ReachByKindOfObject) {
    pjednotka h = Placed(kKindHuman, 1, 10, 10);
    pjednotka friend_beside = Placed(kKindHuman, 1, 11, 10);
    EXPECT_TRUE(IsInActionReach(h, 10, 10));
    EXPECT_TRUE(IsInActionReach(h, 11, 10));
    EXPECT_FALSE(IsInActionReach(h, 12, 10));
    h->activity = 1; // stepping: no reach
    EXPECT_FALSE(IsInActionReach(h, 11, 10));
    (void)friend_beside;

    // A vehicle reaches the object on its front hex or around it, never a bare hex there.
    pjednotka v = Placed(kKindVehicle, 1, 20, 10, 1);
    EXPECT_FALSE(IsInActionReach(v, 21, 10));
    Placed(kKindHuman, 1, 22, 10);
    EXPECT_TRUE(IsInActionReach(v, 22, 10));
    EXPECT_FALSE(IsInActionReach(v, 18, 10));
    // A drill (attack kind 12) reaches the three hexes beyond its front.
    v->attack_kind = 12;
    EXPECT_TRUE(IsInActionReach(v, 22, 10));
    EXPECT_FALSE(IsInActionReach(v, 20, 9));
}

} // namespace
} // namespace korv
