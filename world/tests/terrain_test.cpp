// A small map with one raised hex, its slopes, node heights and costs
// worked out by hand.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "core/random.h"
#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/map/preprocess.h"
#include "world/rules/def_terrain.h"

namespace korv {
namespace {

constexpr int32_t kHx = 5, kHy = 4; // the raised hex, well inside a 9 x 9 map

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildMoveCostTables();
        TMapBuilder b(9, 9);
        b.GrassEverywhere(0, 0).Height(kHx, kHy, 1);
        map_ = b.Preprocess();
    }
    void TearDown() override { FreeMapGrid(map_); }
    tmapgrid* map_ = nullptr;
};

TEST_F(TerrainTest, SlopesPointUphillAtTheRaisedHex) {
    EXPECT_EQ(Hex(kHx, kHy).slope, 0);
    for (int d = 0; d < 6; ++d) {
        const thexcell& n = Hex(kHx + HexDirX[d], kHy + HexDirY[d]);
        EXPECT_EQ(n.slope, 8 + OppositeDir(d)) << d;
    }
    EXPECT_EQ(Hex(kHx + 2, kHy).slope, 0);
    EXPECT_EQ(Hex(2, 0).slope, 0);
}

TEST_F(TerrainTest, NodeHeights) {
    int32_t gx, gy;
    HexToGraphicHex(kHx, kHy, gx, gy);
    EXPECT_EQ(Node(gx, gy).height, 2); // low + high = 1 is below 2 x 1
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Node(gx + HexDirX[k], gy + HexDirY[k]).height, 2);
    HexToGraphicHex(kHx + 1, kHy, gx, gy);
    EXPECT_EQ(Node(gx, gy).height, 1); // a neighbour's centre: low + high = 0 + 1
    HexToGraphicHex(kHx + 3, kHy, gx, gy);
    EXPECT_EQ(Node(gx, gy).height, 0);
}

TEST_F(TerrainTest, HexCostsAgainstTheSlope) {
    EXPECT_EQ(GetMoveCost(kHx + 3, kHy, 2), 25); // flat, density 0, growth 0
    EXPECT_EQ(GetMoveCost(kHx, kHy, 0), 25);
    // East neighbour: uphill direction 4 (west), steepness 1.
    const int32_t nx = kHx + 1, ny = kHy;
    EXPECT_EQ(GetMoveCost(nx, ny, 4), 32); // straight uphill: Nearest(100 x 13 / 10 x 0.25) = 32.5 -> 32
    EXPECT_EQ(GetMoveCost(nx, ny, 5), 30); // one step off: 12
    EXPECT_EQ(GetMoveCost(nx, ny, 0), 25); // across: 10
    EXPECT_EQ(GetMoveCost(nx, ny, 1), 18); // straight downhill: 17.5 -> 18
    EXPECT_EQ(GetHexMoveCost(nx, ny, 6), 32); // 6 means the hex's own uphill direction
    EXPECT_EQ(GetHexMoveCost(-1, -1, 0), 0);
}

TEST_F(TerrainTest, StepCostsByClimbClass) {
    // Into the raised hex: up = down = 2 -> climb class 2, factor index 4.
    EXPECT_EQ(Hex(kHx, kHy).step[1], 2 * 64 + 4);
    EXPECT_EQ(GetStepCost(kHx - 1, kHy, 1, 1), 40); // Wheeled: 160 x 0.25 x 4 / 4
    EXPECT_EQ(GetStepCost(kHx - 1, kHy, 1, 2), 32); // Tracked: 130 -> 32.5 -> 32
    EXPECT_EQ(GetStepCost(kHx - 1, kHy, 1, 7), 25); // Hover: 100
    // Turning on the raised hex: the steepest neighbour gives class 1.
    EXPECT_EQ(Hex(kHx, kHy).step[6], 64 + 4);
    EXPECT_EQ(GetStepCost(kHx, kHy, 6, 1), 30);
    // Into the east neighbour going west (uphill): class 2; going east: 2 + 9.
    EXPECT_EQ(Hex(kHx + 1, kHy).step[4], 2 * 64 + 4);
    EXPECT_EQ(Hex(kHx + 1, kHy).step[1], 11 * 64 + 4);
    EXPECT_EQ(GetStepCost(kHx + 2, kHy, 4, 1), 40);
    EXPECT_EQ(GetStepCost(kHx, kHy, 1, 1), 30); // Wheeled class 11: 120
    // Far from the hill: class 0, Wheeled 25.
    EXPECT_EQ(GetStepCost(8, 2, 3, 1), 25);
    // Movement types outside 1..7 and directions outside 0..6 cost nothing.
    EXPECT_EQ(GetStepCost(2, 2, 3, 0), 0);
    EXPECT_EQ(GetStepCost(2, 2, 3, 8), 0);
    EXPECT_EQ(GetStepCost(2, 2, 7, 1), 0);
}

TEST_F(TerrainTest, EdgeZonesBlockSteps) {
    EXPECT_EQ(Hex(0, 0).zone, 4);
    EXPECT_EQ(Hex(2, 1).zone, 2);
    EXPECT_EQ(Hex(2, 1).move_flags, 2);
    EXPECT_EQ(Hex(0, 0).move_flags, 10);
    EXPECT_EQ(GetMoveCost(2, 1, 0), 25); // zone 2: the hex cost stands
    EXPECT_EQ(GetStepCost(2, 2, 0, 1), 0); // but no step goes into it
    EXPECT_EQ(GetMoveCost(0, 0, 0), 0);
    EXPECT_EQ(GetStepCost(0, 0, 5, 1), 0); // off the map
}

// The zones come from the edge rings alone, however often the terrain is
// prepared: whatever a map or a save stored in a hex's zone is replaced,
// and water blocks by its ground kind (a hover still crosses it).
TEST(TerrainKinds, ZonesComeFromTheEdgeRingsOnly) {
    BuildMoveCostTables();
    TMapBuilder b(9, 9);
    b.GrassEverywhere(0, 0);
    b.Ground(5, 4, 4);
    struct TCase {
        int32_t x, y;
        uint8_t stored, zone, flags;
    };
    const TCase cases[] = {
        {5, 4, 4, 1, 0},  // a water hex inside opens
        {6, 5, 5, 1, 0},  // so does any other stored kind
        {5, 3, 1, 1, 0},
        {2, 1, 5, 2, 2},  // next to the edge: steps are blocked
        {0, 0, 3, 4, 10}, // the edge closes
    };
    for (const TCase& c : cases) Hex(c.x, c.y).zone = c.stored;
    tmapgrid* map = b.Preprocess();
    for (int pass = 0; pass < 2; ++pass) {
        for (const TCase& c : cases) {
            EXPECT_EQ(Hex(c.x, c.y).zone, c.zone) << c.x << "," << c.y << " pass " << pass;
            EXPECT_EQ(Hex(c.x, c.y).move_flags, c.flags) << c.x << "," << c.y << " pass " << pass;
        }
        for (const TCase& c : cases) Hex(c.x, c.y).zone = c.stored;
        PrepareTerrainState();
    }
    EXPECT_EQ(GetMoveCost(5, 4, 0), 0); // nobody walks on water
    EXPECT_EQ(GetStepCost(5 - HexDirX[1], 4 - HexDirY[1], 1, 1), 0);
    EXPECT_EQ(GetStepCost(5 - HexDirX[1], 4 - HexDirY[1], 1, 7), 25);
    FreeMapGrid(map);
}

TEST_F(TerrainTest, OccupiedAndClosedHexes) {
    tcrate crate;
    crate.kind = kKindCrate;
    Hex(3, 3).unit = &crate;
    EXPECT_EQ(GetHexMoveCost(3, 3, 0), -1);
    tvehicle v;
    v.kind = kKindVehicle;
    v.movement = 1;
    EXPECT_EQ(GetVehicleStepCost(&v, 3, 2, 3, 3, 3), -1);
    EXPECT_EQ(GetVehicleStepCost(&v, 3, 2, 3, 99, 99), 0); // a target off the map
    EXPECT_FALSE(CanPlaceCrateAt(3, 3));
    Hex(3, 3).unit = nullptr;
    EXPECT_TRUE(CanPlaceCrateAt(3, 3));
    Hex(3, 3).closed = 1;
    EXPECT_EQ(GetMoveCost(3, 3, 0), 0);
    EXPECT_EQ(GetStepCost(3, 2, 3, 1), 0);
    EXPECT_FALSE(CanPlaceCrateAt(3, 3));
}

TEST_F(TerrainTest, ValuesOutsideTheTablesCostNothing) {
    // Ground kinds, slope codes and surfaces come from map files: a value
    // beyond the tables reads as impassable instead of past their end.
    Hex(8, 8).ground = 30;
    RefreshTerrainRings(8, 8, 1);
    EXPECT_EQ(Hex(8, 8).surface, 64);
    EXPECT_EQ(GetMoveCost(8, 8, 0), 0);
    EXPECT_EQ(GetStepCost(8, 7, 3, 2), 0);
    ASSERT_EQ(GetMoveCost(8, 6, 0), 25);
    ASSERT_EQ(GetStepCost(8, 5, 3, 1), 25);
    Hex(8, 6).slope = 60;
    EXPECT_EQ(GetMoveCost(8, 6, 0), 0);
    Hex(8, 6).slope = 0;
    Hex(8, 6).surface = 200;
    EXPECT_EQ(GetMoveCost(8, 6, 0), 0);
    Hex(8, 6).step[3] = 5000;
    EXPECT_EQ(GetStepCost(8, 5, 3, 1), 0);
    EXPECT_EQ(GroundFactor(-1), 0);
    EXPECT_EQ(GroundFactor(8), 3);
}

// The rings' refresh gives every hex within n of the centre its surface
// and every hex within n + 1 its step indices as the single-hex
// computations do, whatever stood there before: over rough ground with
// water, rock, blocked hexes and unknown ground kinds, in the middle of
// the map and at its edges.
TEST(TerrainRingsTest, RefreshEqualsThePlainRecomputation) {
    BuildMoveCostTables();
    TMapBuilder b(24, 20);
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    b.Heights([&](int32_t, int32_t) { return static_cast<uint8_t>(next(10)); });
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = -20; x < 44; ++x) {
            if (IsOutsideMap(x, y)) continue;
            b.Grass(x, y, static_cast<int32_t>(next(128)), static_cast<int32_t>(next(32)));
            if (next(6) == 0) b.Ground(x, y, static_cast<uint8_t>(next(8)));
        }
    tmapgrid* m = b.Preprocess();
    const auto each_hex = [m](const auto& f) {
        for (int32_t r = m->first_row; r <= m->last_row; ++r)
            for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) f(c, r);
    };
    std::vector<thexcell*> cells;
    each_hex([&](int32_t c, int32_t r) { cells.push_back(&Hex(c, r)); });
    for (thexcell* h : cells) {
        if (next(9) == 0) h->move_flags = static_cast<uint8_t>(next(4));
        if (next(40) == 0) h->ground = 30;
        for (int16_t& s : h->step) s = static_cast<int16_t>(next(3000)); // left stale
        h->surface = static_cast<uint8_t>(next(65));
    }
    const auto state = [&] {
        std::vector<int16_t> v;
        for (const thexcell* h : cells) {
            v.push_back(h->surface);
            v.insert(v.end(), std::begin(h->step), std::end(h->step));
        }
        return v;
    };
    const auto restore = [&](const std::vector<int16_t>& v) {
        size_t i = 0;
        for (thexcell* h : cells) {
            h->surface = static_cast<uint8_t>(v[i++]);
            for (int16_t& s : h->step) s = v[i++];
        }
    };
    const std::vector<int16_t> start = state();
    const int32_t centres[][2] = {{12, 10}, {3, 2}, {0, 0}, {23, 19}, {1, 10}, {22, 9}, {12, 1}, {12, 18}};
    for (const auto& at : centres)
        for (int32_t n = 0; n <= 3; ++n) {
            restore(start);
            RefreshTerrainRings(at[0], at[1], n);
            const std::vector<int16_t> rings = state();
            restore(start);
            each_hex([&](int32_t c, int32_t r) {
                if (HexDistance(at[0], at[1], c, r) <= n) ComputeHexSurface(c, r);
            });
            each_hex([&](int32_t c, int32_t r) {
                if (HexDistance(at[0], at[1], c, r) <= n + 1) ComputeHexStepIndices(c, r);
            });
            EXPECT_EQ(rings, state()) << at[0] << "," << at[1] << " n " << n;
        }
    FreeMapGrid(m);
}

TEST_F(TerrainTest, HoverGlidesOverWater) {
    Hex(7, 6).ground = 4; // a ground kind only a hover vehicle crosses
    RefreshTerrainRings(7, 6, 1);
    EXPECT_EQ(Hex(7, 6).surface, 64);
    EXPECT_EQ(GetMoveCost(7, 6, 0), 0);
    EXPECT_EQ(GetStepCost(7, 5, 3, 1), 0);
    EXPECT_EQ(GetStepCost(7, 5, 3, 7), 25);
    EXPECT_EQ(GetStepCost(8, 5, 3, 1), 0);  // next to the water the table gives 0
    EXPECT_EQ(GetStepCost(8, 5, 3, 7), 50); // but a hover vehicle passes
}

TEST_F(TerrainTest, VehiclesThatClearTheWay) {
    tdefenviroments.sets[2].destroy = true;
    tenvelement tree;
    tree.set = 2;
    Hex(6, 6).env = &tree;
    RefreshMoveFlagsSquare(6, 6, 2);
    RefreshTerrainSquare(6, 6, 2);
    EXPECT_EQ(Hex(6, 6).move_flags, 10);
    EXPECT_EQ(Hex(7, 6).move_flags, 2);
    EXPECT_EQ(GetStepCost(6, 5, 3, 2), 0);
    EXPECT_EQ(GetBehemothStepCost(nullptr, 6, 5, 2, 3), 25);    // onto the tree itself
    EXPECT_EQ(GetClearingStepCost(nullptr, 7, 5, 2, 3, 3), 35); // next to it, in its facing
    EXPECT_EQ(GetClearingStepCost(nullptr, 7, 5, 2, 0, 3), 50); // next to it, another facing
    EXPECT_EQ(GetBehemothStepCost(nullptr, 7, 5, 2, 3), 75);
    EXPECT_EQ(GetBehemothStepCost(nullptr, 7, 4, 2, 3), StepCostTable[2][Hex(7, 5).step[3]]);
    tdefenviroments.sets[2].destroy = false; // a boulder: no way through
    EXPECT_EQ(GetBehemothStepCost(nullptr, 7, 5, 2, 3), 0);
    EXPECT_EQ(GetBehemothStepCost(nullptr, 6, 5, 2, 3), 0);
    Hex(6, 6).env = nullptr;
}

TEST(TerrainTables, EdgeCasesOfTheCostTables) {
    BuildMoveCostTables();
    EXPECT_EQ(HexCostTable[0][0][3 * 16 + 15], 48); // 190 x 10 / 10 x 0.25 = 47.5 -> 48
    EXPECT_EQ(HexCostTable[2][4 * 8 + 2][0], 60);   // steepness 4 straight uphill
    EXPECT_EQ(HexCostTable[5][4 * 8 + 2][0], 35);   // and straight downhill
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(HexCostTable[i][5 * 8 + 1][0], 0);
        EXPECT_EQ(HexCostTable[i][6 * 8 + 3][10], 0);
        EXPECT_EQ(HexCostTable[i][2 * 8 + 6][0], 0); // undetermined direction
        EXPECT_EQ(HexCostTable[i][0][64], 0);
    }
    EXPECT_EQ(StepCostTable[1][4], 25);
    EXPECT_EQ(StepCostTable[1][kBlockedStep], 0);
    EXPECT_EQ(CeilDiv7(20, 25), 9);
    EXPECT_EQ(CeilDiv7(0, 25), INT16_MAX);
}

TEST(Preprocessing, FlatMapAndSteepCliffs) {
    BuildMoveCostTables();
    {
        TMapBuilder b(8, 8);
        b.Heights([](int32_t, int32_t) { return uint8_t{3}; });
        tmapgrid* m = b.Preprocess();
        for (int32_t r = 0; r < 8; ++r)
            for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) EXPECT_EQ(Hex(c, r).slope, 0);
        for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy) {
            for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx) {
                if (Node(gx, gy).node_kind == 255) continue;
                EXPECT_EQ(Node(gx, gy).height, 6);
                EXPECT_EQ(Node(gx, gy).shade, 0);
            }
        }
        FreeMapGrid(m);
    }
    {
        // A hex nine levels below its neighbour ends with steepness 6 and
        // the direction to that neighbour; steepness 5 and 6 cost nothing.
        TMapBuilder b(8, 8);
        b.Heights([](int32_t c, int32_t r) { return uint8_t(c == 4 && r == 4 ? 0 : 9); });
        tmapgrid* m = b.Preprocess();
        EXPECT_EQ(Hex(4, 4).slope >> 3, 6);
        EXPECT_EQ(Hex(4, 4).slope & 7, 6); // every neighbour is as high: no single direction
        EXPECT_EQ(GetMoveCost(4, 4, 0), 0);
        FreeMapGrid(m);
    }
    {
        TMapBuilder b(8, 8);
        b.Height(4, 4, 40); // a spike far above the byte range of steepness x 8
        tmapgrid* m = b.Preprocess();
        EXPECT_EQ(Hex(5, 4).slope, 6 * 8 + 4);
        FreeMapGrid(m);
    }
}

TEST(Preprocessing, TiesOfTheFirstPassAreSettledByTheNeighbours) {
    // Two adjacent raised hexes A (5,4) and B (6,5). Their two common
    // neighbours X (5,5) and Y (6,4) climb both ways in the first pass and
    // stay undecided; the hexes next to one raised hex only point at it.
    // In the repeated pass X counts 1 + 1 for directions 0 and 1, Y for 3
    // and 4: both ties of 2, settled on the lowest direction.
    TMapBuilder b(12, 10);
    b.Height(5, 4, 1).Height(6, 5, 1);
    tmapgrid* m = b.Preprocess();
    EXPECT_EQ(Hex(4, 4).slope, 8 + 1); // next to A only
    EXPECT_EQ(Hex(6, 6).slope, 8 + 0); // next to B only
    EXPECT_EQ(Hex(5, 3).slope, 8 + 3);
    EXPECT_EQ(Hex(7, 5).slope, 8 + 4);
    EXPECT_EQ(Hex(5, 5).slope, 8 + 0);
    EXPECT_EQ(Hex(6, 4).slope, 8 + 3);
    EXPECT_EQ(Hex(5, 4).slope, 0);
    FreeMapGrid(m);
}

TEST(Preprocessing, RowsThatEndAtTheMapGiveTheSameMap) {
    // A map prepared in rows of the map's own width, after a larger map was
    // prepared, must equal the same map in whole rows: the grid's shape, the
    // slopes and steps of every hex, the heights, shades and tints of every node.
    BuildMoveCostTables();
    const auto height = [](int32_t c, int32_t r) { return uint8_t((c * 7 + r * 13) % 11 < 4 ? (c + r) % 9 : 2); };
    const auto prepare = [&](TMapRowWidth rows) {
        SeedRandomStreams(7);
        DefaultMapRowWidth = rows;
        TMapBuilder big(30, 20);
        big.Heights([](int32_t c, int32_t) { return uint8_t(c % 5); });
        FreeMapGrid(big.Preprocess());
        TMapBuilder b(9, 7);
        b.Heights(height);
        tmapgrid* m = b.Preprocess();
        DefaultMapRowWidth = TMapRowWidth::Whole;
        std::vector<int32_t> seen;
        for (int32_t r = m->first_row; r <= m->last_row; ++r)
            for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
                const thexcell& h = Hex(c, r);
                seen.insert(seen.end(), {c, r, h.slope, h.move_flags, h.surface, h.zone});
                seen.insert(seen.end(), std::begin(h.step), std::end(h.step));
            }
        for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy)
            for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx) {
                const tgraphichex& n = Node(gx, gy);
                seen.insert(seen.end(), {gx, gy, n.height, n.shade, n.tint, n.node_kind, n.ground_flags});
            }
        FreeMapGrid(m);
        return seen;
    };
    const std::vector<int32_t> whole = prepare(TMapRowWidth::Whole);
    EXPECT_EQ(prepare(TMapRowWidth::Used), whole);
    EXPECT_GT(whole.size(), 9u * 7u * 13u);
}

TEST(Preprocessing, ShadingIsLimited) {
    tmapgrid* m = AllocMapGrid(8, 8);
    const int32_t gx = 7, gy = 8;
    ASSERT_NE(NodeAt(gx, gy), nullptr);
    for (int d = 0; d <= 6; ++d) Node(gx + HexDirX[d], gy + HexDirY[d]).height = 10;
    Node(gx + HexDirX[3], gy + HexDirY[3]).height = 3; // weight 1, 7 lower
    ComputeGroundShading();
    EXPECT_EQ(Node(gx, gy).shade_raw, 7);
    EXPECT_EQ(Node(gx, gy).shade, 3);
    Node(gx + HexDirX[3], gy + HexDirY[3]).height = 10;
    Node(gx + HexDirX[0], gy + HexDirY[0]).height = 18; // weight -1, 8 higher
    ComputeGroundShading();
    EXPECT_EQ(Node(gx, gy).shade_raw, 8);
    EXPECT_EQ(Node(gx, gy).shade, 3);
    Node(gx + HexDirX[0], gy + HexDirY[0]).height = 2; // 8 lower
    ComputeGroundShading();
    EXPECT_EQ(Node(gx, gy).shade, -3);
    FreeMapGrid(m);
}

} // namespace
} // namespace korv
