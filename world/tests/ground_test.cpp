/*
 * Exercises the ground layer: how wear, craters, units, buildings and regrowth change the grass
 * density, growth and tint of graphic nodes. The density and growth tests pack known values into
 * nodes with SetGround, run the ground calls and read the bytes back. Tests that depend on chance
 * seed the random streams first, so a run repeats exactly. The drawing test installs a hook of its
 * own to count redraws.
 */
#include <gtest/gtest.h>

#include "core/random.h"
#include "world/geometry/hex.h"
#include "world/map/ground.h"
#include "world/map/mapgrid.h"
#include "world/tests/bases_fixture.h"

namespace korv {
namespace {

class GroundTest : public BasesWorld {
protected:
    static tgraphichex& CentreOf(int32_t c, int32_t r) {
        int32_t gx, gy;
        HexToGraphicHex(c, r, gx, gy);
        return Node(gx, gy);
    }
    // Density has 7 bits and growth 5, packed into two bytes: the low nibble of grass holds
    // density / 8 (the class), the growth byte holds growth above the low three density bits.
    // Density 100 with growth 31 gives nibble 12 and growth byte 31 * 8 + 4 = 252. Values must
    // stay within 0..127 and 0..31, or they spill into neighbouring bits.
    static void SetGround(tgraphichex& n, int32_t density, int32_t growth) {
        n.grass = static_cast<uint8_t>((n.grass & 0xF0) | (density >> 3));
        n.growth = static_cast<uint8_t>((growth << 3) | (density & 7));
    }
    static int32_t Density(const tgraphichex& n) { return NodeDensityOf(n.grass, n.growth); }
    static int32_t Growth(const tgraphichex& n) { return NodeGrowthOf(n.growth); }
};

TEST_F(GroundTest, NodeWearAndGrowth) {
    int32_t gx, gy;
    HexToGraphicHex(10, 10, gx, gy);
    tgraphichex& n = Node(gx, gy);
    struct tcase {
        int32_t density, growth, wear, grow_amount, cap;
        int32_t density_after, growth_after;
    };
    // First row: 50 - 80 stops at 0, and 31 - 9 = 22 is under the cap of 25. Last row: 16 - 1 = 15
    // meets the cap, so 15 - 2 = 13 is left.
    const tcase cases[] = {
        {50, 31, 80, 9, 25, 0, 22},  // wear above the density leaves 0
        {50, 31, 3, 0, 25, 47, 25},  // above the cap: the cap
        {50, 25, 0, 0, 25, 50, 23},  // at the cap: cap - 2
        {50, 24, 0, 0, 25, 50, 23},  // cap - 1: cap - 2
        {50, 20, 0, 0, 25, 50, 20},  // below: unchanged
        {127, 5, 1, 9, 15, 126, 0},  // growth never below 0
        {9, 16, 0, 1, 15, 9, 13},    // 15 is the cap: 13
    };
    for (const tcase& t : cases) {
        SetGround(n, t.density, t.growth);
        WearNodeDensity(gx, gy, t.wear);
        ReduceNodeGrowth(gx, gy, t.grow_amount, t.cap);
        EXPECT_EQ(Density(n), t.density_after) << t.density << "/" << t.growth;
        EXPECT_EQ(Growth(n), t.growth_after) << t.density << "/" << t.growth;
    }
    // The map's own bits of `grass` stay.
    n.grass = 0x50;
    WearNodeDensity(gx, gy, 1);
    EXPECT_EQ(n.grass & 0xF0, 0x50);
    // Outside the node map nothing happens (and nothing breaks).
    WearNodeDensity(-5, -5, 3);
    ReduceNodeGrowth(5000, 3, 3, 25);
}

TEST_F(GroundTest, Tints) {
    int32_t gx, gy;
    HexToGraphicHex(12, 12, gx, gy);
    tgraphichex& n = Node(gx, gy);
    SeedRandomStreams(5);
    int32_t expected[16];
    // A tint of -150 means -1.5, so half of the draws give -2 and half -1. The second seeding
    // replays these draws, which fits only if SetNodeTint takes one draw per call.
    for (int32_t& e : expected) e = StreamRandom15(100) < 50 ? -2 : -1;
    SeedRandomStreams(5);
    for (int32_t e : expected) {
        SetNodeTint(gx, gy, -150);
        EXPECT_EQ(n.tint, e);
    }
    // 400 would be 4, but tints stop at 3, and at -3 on the other side.
    SetNodeTint(gx, gy, 400);
    EXPECT_EQ(n.tint, 3);
    n.tint = 0;
    AddNodeTint(gx, gy, -200);
    EXPECT_EQ(n.tint, -2);
    AddNodeTint(gx, gy, -200);
    EXPECT_EQ(n.tint, -2); // not below the current tint: nothing
    AddNodeTint(gx, gy, -900);
    EXPECT_EQ(n.tint, -3);
}

TEST_F(GroundTest, CratersHalveTheNeighbours) {
    int32_t gx, gy;
    HexToGraphicHex(15, 15, gx, gy);
    SetGround(Node(gx, gy), 100, 30);
    SetGround(Node(gx + 1, gy), 100, 30);
    ClearGroundAt(gx, gy);
    EXPECT_EQ(Node(gx, gy).grass & 15, 0);
    EXPECT_EQ(Node(gx, gy).growth >> 6, 0);
    // Class 100 / 8 = 12 halves to 6; the top two growth bits, 30 / 8 = 3, halve to 1.
    EXPECT_EQ(Node(gx + 1, gy).grass & 15, (100 >> 3) >> 1);
    EXPECT_EQ(Node(gx + 1, gy).growth >> 6, (30 >> 3) >> 1);
}

TEST_F(GroundTest, PeopleVehiclesAndBuildingsMarkTheGround) {
    for (int32_t r = 5; r < 25; ++r)
        for (int32_t c = 5; c < 35; ++c)
            if (!IsOutsideMap(c, r)) SetGround(CentreOf(c, r), 100, 31);
    pjednotka h = Bare(kKindHuman, 1, 10, 10);
    MarkObjectGround(h, 10, 10, 0);
    // A person costs 3 density and 9 growth: 100 - 3 = 97, 31 - 9 = 22.
    EXPECT_EQ(Density(CentreOf(10, 10)), 97);
    EXPECT_EQ(Growth(CentreOf(10, 10)), 22);
    tvehicle* v = AsVehicle(Bare(kKindVehicle, 2, 20, 10));
    v->chassis = 1;
    const tdefchassis& ch = tdefvehicles.chassis[1];
    MarkObjectGround(v, 20, 10, 0);
    // The wear comes from the chassis table, so only a drop is checked, and only where the entry
    // has a trample effect.
    if (ch.trample_type >= 1 && ch.trample_type <= 6 && ch.trample_c > 0) {
        EXPECT_LT(Density(CentreOf(20, 10)), 100);
    }
    tbuilding* b = Build(1, 20, 18);
    ASSERT_NE(b, nullptr);
    MarkObjectGround(b, b->x, b->y, b->dir);
    // 7 is the highest density of class 0; growth keeps its 31.
    EXPECT_EQ(Density(CentreOf(20, 18)), 7);
    EXPECT_EQ(Growth(CentreOf(20, 18)), 31);
}

TEST_F(GroundTest, RegrowthVisitsEveryAthPositionAndSkipsWornGround) {
    // Density 5 is class 0 and 64 is class 8, so a third of the diagonals must stay as they are.
    for (int32_t r = CurrentMap->first_row; r <= CurrentMap->last_row; ++r)
        for (int32_t c = CurrentMap->row_first[r]; c <= CurrentMap->row_last[r]; ++c)
            SetGround(CentreOf(c, r), (c + r) % 3 == 0 ? 5 : 64, 2);
    SeedRandomStreams(77);
    for (int32_t i = 0; i < 400; ++i) RegrowGroundStep();
    int32_t grown = 0;
    for (int32_t r = CurrentMap->first_row; r <= CurrentMap->last_row; ++r)
        for (int32_t c = CurrentMap->row_first[r]; c <= CurrentMap->row_last[r]; ++c) {
            const tgraphichex& n = CentreOf(c, r);
            if ((c + r) % 3 == 0) {
                ASSERT_EQ(Growth(n), 2) << c << "," << r; // density class 0 never regrows
            } else {
                grown += Growth(n) > 2;
                ASSERT_LE(Growth(n), 31);
            }
        }
    EXPECT_GT(grown, 0);
    // A pass draws its step and start from stream 1 only.
    SeedRandomStreams(3);
    const int32_t s15 = StreamSeed(15), s7 = StreamSeed(7);
    RegrowGroundStep();
    EXPECT_EQ(StreamSeed(15), s15);
    EXPECT_EQ(StreamSeed(7), s7);
}

TEST_F(GroundTest, HiddenChangesAreDrawnOnlyOnceSeen) {
    struct TRecorder : TGroundViewHook {
        int32_t redraws = 0;
        void RedrawNode(int32_t, int32_t) override { ++redraws; }
    } view;
    SetGroundViewHook(&view);
    LocalSide = 1;
    const int32_t slot = GetVisionSlot(1);
    int32_t gx, gy;
    HexToGraphicHex(12, 14, gx, gy);
    tgraphichex& n = Node(gx, gy);
    SetGround(n, 100, 20);
    // The drawn copy starts equal, so a later difference comes from the wear alone.
    n.drawn_grass = n.grass, n.drawn_growth = n.growth, n.drawn_flags = n.ground_flags;
    WearNodeDensity(gx, gy, 58); // density 100 -> 42: class 12 -> 5, unseen
    EXPECT_EQ(view.redraws, 0);
    EXPECT_NE(n.drawn_grass, n.grass);
    Hex(12, 14).vis[slot] = 1;
    RedrawHexForLocalSide(12, 14);
    EXPECT_EQ(view.redraws, 1);
    EXPECT_EQ(n.drawn_grass, n.grass);
    WearNodeDensity(gx, gy, 1); // within the class: nothing to draw
    EXPECT_EQ(view.redraws, 1);
    Hex(12, 14).vis[slot] = 0;
    // The hook object lives on this stack and must be unhooked before the test returns.
    SetGroundViewHook(nullptr);
}

TEST_F(GroundTest, ObjectsStopRegrowth) {
    for (int32_t r = 8; r < 13; ++r)
        for (int32_t c = 8; c < 13; ++c)
            if (!IsOutsideMap(c, r)) SetGround(CentreOf(c, r), 64, 0);
    Placed(kKindHuman, 1, 10, 10);
    SeedRandomStreams(9);
    for (int32_t i = 0; i < 3000; ++i) RegrowGroundStep();
    EXPECT_EQ(Growth(CentreOf(10, 10)), 0);
    // 31 is the most that five bits hold, so a free hex grows full while the occupied one stays at
    // 0.
    EXPECT_EQ(Growth(CentreOf(11, 10)), 31);
}

} // namespace
} // namespace korv
