/*
 * Pins down the hex arithmetic the map rests on: distances, directions, angles, conversion to the
 * graphic lattice, map bounds and hex lists. The geometry tests compare pure functions with
 * hand-made tables and need no map. The bounds tests first run with no current map, then allocate
 * a small slanted grid and free it. The list tests own each list they make or get back and release
 * it with FreeShape.
 */
#include "world/geometry/hex.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "world/geometry/hexlist.h"
#include "world/map/mapgrid.h"

namespace korv {
namespace {

struct DistanceCase {
    int32_t x1, y1, x2, y2, distance;
};

// An offset of (3, 3) costs 3, since one step can change both coordinates the same way, while (3,
// -3) costs 6. From (2, 7) to (4, 1) the offset is (2, -6), so 2 + 6 = 8.
TEST(HexDistance, SameSignsTakeTheLargerOppositeSignsTheSum) {
    const DistanceCase cases[] = {
        {0, 0, 3, 3, 3},   {0, 0, 3, -3, 6}, {0, 0, 0, -4, 4}, {0, 0, -2, -5, 5},
        {0, 0, -3, 2, 5},  {5, 5, 5, 5, 0},  {2, 7, 4, 1, 8},  {10, 10, 7, 9, 3},
        {0, 0, 1, 0, 1},   {0, 0, -1, -1, 1}, {0, 0, 1, -1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexDistance(c.x1, c.y1, c.x2, c.y2), c.distance) << c.x2 << "," << c.y2;
        EXPECT_EQ(HexDistance(c.x2, c.y2, c.x1, c.y1), c.distance);
    }
}

// The angle counts 36 steps to a full turn, so each of the six directions is 6 steps wide.
TEST(HexDirection, NeighbourInDirectionDGivesDAndItsAngleIs6D) {
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(HexDistance(4, 4, 4 + HexDirX[d], 4 + HexDirY[d]), 1);
        EXPECT_EQ(GetHexDirection(4, 4, 4 + HexDirX[d], 4 + HexDirY[d]), d);
        EXPECT_EQ(GetHexAngle36(4, 4, 4 + HexDirX[d], 4 + HexDirY[d]), 6 * d) << d;
        // Farther along the same line too.
        EXPECT_EQ(GetHexDirection(0, 0, 5 * HexDirX[d], 5 * HexDirY[d]), d);
        EXPECT_EQ(GetHexAngle36(0, 0, 5 * HexDirX[d], 5 * HexDirY[d]), 6 * d);
    }
    // Two equal hexes have no direction; callers get 0, the same value as a real direction 0.
    EXPECT_EQ(GetHexDirection(3, 3, 3, 3), 0);
}

TEST(HexDirection, BetweenTheAxes) {
    struct Case {
        int32_t dx, dy, dir, angle;
    };
    // Angles halfway between two directions do not all round the same way: 9 goes up to direction
    // 2, and 15 goes down to 2 as well. Opposite offsets stay opposite: (2, 1) gives 2 and 9, (-2,
    // -1) gives 2 + 3 = 5 and 9 + 18 = 27.
    const Case cases[] = {
        // worked out by hand from the screen offsets and the sector rule
        {2, 1, 2, 9}, {1, 2, 2, 15}, {-1, -2, 5, 33}, {1, -1, 0, 3}, {3, 1, 1, 8}, {-2, -1, 5, 27},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetHexDirection(0, 0, c.dx, c.dy), c.dir) << c.dx << "," << c.dy;
        EXPECT_EQ(GetHexAngle36(0, 0, c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
    }
}

TEST(HexGeometry, RotationTablesTurnDirectionZeroIntoEachDirection) {
    for (int d = 0; d < 6; ++d) {
        // (0, -1) is the step of direction 0. With x at 0, only the second column of each table is
        // tested here.
        const int x = 0, y = -1;
        EXPECT_EQ(x * RotA[d][0] + y * RotA[d][1], HexDirX[d]);
        EXPECT_EQ(x * RotB[d][0] + y * RotB[d][1], HexDirY[d]);
        EXPECT_EQ(OppositeDir(d), (d + 3) % 6);
    }
}

TEST(HexGeometry, LatticeConversionsRoundTrip) {
    int32_t gx, gy, x, y;
    HexToGraphicHex(3, 2, gx, gy);
    EXPECT_EQ(gx, 5);
    EXPECT_EQ(gy, 6);
    HexCornerToGraphicHex(3, 2, 1, gx, gy);
    EXPECT_EQ(gx, 6);
    EXPECT_EQ(gy, 6);
    for (int32_t hy = 0; hy < 12; ++hy) {
        for (int32_t hx = 0; hx < 12; ++hx) {
            HexToGraphicHex(hx, hy, gx, gy);
            GraphicHexToHex(gx, gy, x, y);
            EXPECT_EQ(x, hx);
            EXPECT_EQ(y, hy);
            GraphicHexToHexRounded(gx, gy, x, y);
            EXPECT_EQ(x, hx);
            EXPECT_EQ(y, hy);
        }
    }
    // C++ division drops the fraction towards zero, where rounding down would give -1 for both.
    GraphicHexToHex(0, 0, x, y); // (-2 div 3, -1 div 3) truncates to zero
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(HexGeometry, SmallUtilities) {
    EXPECT_EQ(HexPixelDistance(0, 0), 0);
    EXPECT_EQ(HexPixelDistance(1, 0), 86);
    EXPECT_EQ(HexPixelDistance(0, 1), 86); // sqrt(43^2 + 75^2) = 86.45
    EXPECT_EQ(Sign(-7), -1);
    EXPECT_EQ(Sign(0), 0);
    EXPECT_EQ(Sign(9), 1);
    EXPECT_EQ(PowerReal(0, 3.5), 0);
    // A base of 0 gives 0 even for a negative exponent, where the standard pow would give
    // infinity.
    EXPECT_EQ(PowerReal(0, -1), 0);
    EXPECT_NEAR(PowerReal(2, 10), 1024, 1e-9);
}

TEST(MapBounds, EverythingIsOutsideWithoutAMap) {
    // The checks below hold only while no map is current, so a grid left over from another test
    // stops this one here.
    ASSERT_EQ(CurrentMap, nullptr);
    EXPECT_TRUE(IsOutsideMap(0, 0));
    EXPECT_TRUE(IsOutsideGraphicMap(1, 1));
    EXPECT_TRUE(IsBlockedOrOutside(0, 0));
    EXPECT_EQ(HexAt(0, 0), nullptr);
}

TEST(MapBounds, ClampAboveTheFirstRowLandsInsideThatRow) {
    tmapgrid* m = AllocMapGrid(10, 6);
    // The row is clamped first, as the valid columns depend on it.
    int32_t x = -5, y = -3;
    ClampToMap(x, y);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(x, 0);
    x = 40, y = 99;
    ClampToMap(x, y);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(x, m->row_last[5]);
    EXPECT_FALSE(IsOutsideMap(0, 0));
    EXPECT_TRUE(IsOutsideMap(0, 1)); // row 1 starts at column 1
    EXPECT_TRUE(IsOutsideMap(10, 0));
    EXPECT_TRUE(IsOutsideMap(3, 6));
    EXPECT_TRUE(IsOutsideMap(3, -1));
    FreeMapGrid(m);
}

// The caller owns the list and frees it with FreeShape.
thexlist* MakeList(std::initializer_list<thexentry> items) {
    thexlist* l = NewShape(static_cast<int32_t>(items.size()));
    int i = 0;
    for (const auto& e : items) (*l)[i++] = e;
    return l;
}

TEST(HexList, OutlineOfOneHexIsItsSixNeighboursInDirectionOrder) {
    // The entry is not set here; the expected ring shows that it starts as (0, 0).
    thexlist* one = NewShape(1);
    thexlist* ring = ShapeOutline(one);
    ASSERT_EQ(ring->count, 6);
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ((*ring)[d].x, HexDirX[d]);
        EXPECT_EQ((*ring)[d].y, HexDirY[d]);
    }
    thexlist* empty = NewShape(0);
    thexlist* none = ShapeOutline(empty);
    EXPECT_EQ(none->count, 0);
    thexlist* two = MakeList({{0, 0}, {0, 1}});
    thexlist* around = ShapeOutline(two);
    // Two adjacent hexes have 6 + 6 neighbours; 2 are the hexes themselves and 2 are shared, which
    // leaves 8.
    EXPECT_EQ(around->count, 8);
    for (thexlist* p : {one, ring, empty, none, two, around}) FreeShape(p);
}

TEST(HexList, RotateTranslateUnion) {
    thexlist* l = MakeList({{0, -1}, {1, 1}});
    thexlist* r = RotateShape(l, 2);
    EXPECT_EQ((*r)[0].x, 1);
    EXPECT_EQ((*r)[0].y, 1);
    EXPECT_EQ((*r)[1].x, -1); // (1,1): x' = 1*0 + 1*-1, y' = 1*1 + 1*-1
    EXPECT_EQ((*r)[1].y, 0);
    // l still holds its first coordinates: rotating and translating return new lists.
    thexlist* t = TranslateShape(l, 10, 20);
    EXPECT_EQ((*t)[1].x, 11);
    EXPECT_EQ((*t)[1].y, 21);
    thexlist* u = UnionShapes(l, r);
    ASSERT_EQ(u->count, 3); // (1,1) is in both
    // The union keeps the first list's order and appends what is new from the second.
    EXPECT_EQ((*u)[2].x, -1);
    EXPECT_TRUE(in_shape(PackHexEntry(-1, 0), u));
    EXPECT_FALSE(in_shape(PackHexEntry(0, 0), u));
    FreeShape(l);
    FreeShape(r);
    FreeShape(t);
    FreeShape(u);
}

TEST(HexList, MembershipOnABadCountRaises) {
    thexlist* empty = NewShape(0);
    EXPECT_THROW(in_shape(0, empty), Error);
    thexlist* big = NewShape(1001);
    EXPECT_THROW(in_shape(0, big), Error);
    EXPECT_THROW(in_shape(0, nullptr), Error);
    // The throw itself is checked above; this reads its text.
    try {
        in_shape(0, empty);
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Shape error (in_shape)");
    }
    FreeShape(empty);
    FreeShape(big);
    // FreeShape takes the pointer by reference and clears it.
    EXPECT_EQ(empty, nullptr);
}

} // namespace
} // namespace korv
