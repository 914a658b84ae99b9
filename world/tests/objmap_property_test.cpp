// Any sequence of placements, moves, removals and sight research leaves the
// occupancy and visibility exactly as the objects still on the map and the
// permanent sight sources would make them afresh, and nothing at all once
// none remains.
#include <gtest/gtest.h>

#include <vector>

#include "world/geometry/hex.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/queries.h"

namespace korv {
namespace {

// The test's own generator, so that the simulation's streams stay untouched.
struct TestRandom {
    uint32_t s;
    int32_t operator()(int32_t n) {
        s = s * 1103515245u + 12345u;
        return static_cast<int32_t>((s >> 8) % static_cast<uint32_t>(n));
    }
};

// The technology that raises the sight upgrade (35) of the sample rules from 4 to 6.
constexpr int32_t kSightTech = 7;

class OccupancyProperty : public ObjMapWorld {
protected:
    std::vector<pjednotka> MakeObjects(TestRandom& rnd) {
        std::vector<pjednotka> objs;
        for (int32_t i = 0; i < 24; ++i) {
            const int32_t pick = rnd(6);
            const int32_t x = 6 + rnd(28), y = 4 + rnd(22), dir = rnd(6), side = 1 + rnd(4), sight = rnd(9) - 1;
            pjednotka o;
            if (pick <= 1) {
                o = Bare(kKindHuman, pick + 1, x, y, dir, side, sight);
                if (rnd(3) == 0) o->stealth = 255;
            } else if (pick <= 3) {
                o = Bare(kKindVehicle, pick + 1, x, y, dir, side, sight);
                static_cast<tvehicle*>(o)->movement = 1;
            } else if (pick == 4) {
                o = Bare(kKindBuilding, 0, x, y, dir, side, sight);
                o->shape = NewShape(4);
                (*o->shape)[1] = {1, 0};
                (*o->shape)[2] = {0, 1};
                (*o->shape)[3] = {1, 1};
            } else {
                o = Bare(kKindHuman, 1, x, y, dir, side, sight);
            }
            objs.push_back(o);
        }
        return objs;
    }

    static bool MapEmpty() {
        const tmapgrid* m = CurrentMap;
        for (int32_t r = m->first_row; r <= m->last_row; ++r)
            for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
                const thexcell& h = Hex(c, r);
                if (h.unit != nullptr || h.near_dirs != 0 || h.occupancy != 0) return false;
                for (int32_t v : h.vis)
                    if (v != 0) return false;
            }
        return true;
    }
};

TEST_F(OccupancyProperty, RandomSequencesLeaveTheStateOfAFreshPlacement) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        TestRandom rnd{seed};
        std::vector<pjednotka> objs = MakeObjects(rnd);
        // Permanent sources that follow the sight upgrade of every side they
        // serve: one of all sides, one of side 2.
        const int32_t source_at[2][3] = {{-1, 12 + rnd(12), 8 + rnd(12)}, {2, 14 + rnd(12), 10 + rnd(12)}};
        for (const auto& s : source_at) AddTemporarySight(s[0], s[1], s[2], -1, 4);
        int32_t placements = 0, research = 0;
        for (int32_t step = 0; step < 300; ++step) {
            if (rnd(12) == 0) {
                // A side researches the sight technology, or loses it again.
                const int32_t side = 1 + rnd(8);
                TechState[kSightTech][side].researched ^= 1;
                RefreshPermanentSights();
                ++research;
            }
            pjednotka o = objs[rnd(static_cast<int32_t>(objs.size()))];
            const int32_t op = rnd(3);
            if (o->placed == 0) {
                if (CanPlaceUnit(o)) {
                    ++placements;
                    o->placed = 1;
                    PlaceUnitOnMap(o, true);
                }
            } else if (op == 0) {
                RemoveUnitFromMap(o, true);
                o->placed = 0;
            } else {
                // A move: off the map, a new anchor and facing, back on; the
                // sight goes along either with the placement or by itself.
                RemoveUnitFromMap(o, op == 2);
                if (op == 1) ApplyObjectSight(o, false);
                const int32_t ox = o->x, oy = o->y;
                const uint8_t od = o->dir;
                o->x += rnd(3) - 1;
                o->y += rnd(3) - 1;
                o->dir = static_cast<uint16_t>(rnd(6));
                if (!CanPlaceUnit(o)) o->x = ox, o->y = oy, o->dir = od;
                if (op == 1) ApplyObjectSight(o, true);
                PlaceUnitOnMap(o, op == 2);
            }
        }
        int32_t remaining = 0;
        for (pjednotka o : objs) remaining += o->placed;
        EXPECT_GT(placements, 20);
        EXPECT_GT(remaining, 4);
        EXPECT_GT(research, 10);
        // What the sequence left...
        const std::string cells = CellBytes();
        std::vector<std::vector<uint16_t>> seen;
        for (pjednotka o : objs) seen.emplace_back(o->seen_by, o->seen_by + 9);
        // ...is nothing once every object is gone...
        for (pjednotka o : objs)
            if (o->placed != 0) RemoveUnitFromMap(o, true);
        for (const auto& s : source_at) RemoveTemporarySightAt(s[0], s[1], s[2]);
        EXPECT_TRUE(MapEmpty());
        // ...and exactly a fresh placement of the objects that remained,
        // with the sources seen at each side's current sight upgrade.
        for (pjednotka o : objs)
            if (o->placed != 0) PlaceUnitOnMap(o, true);
        for (const auto& s : source_at)
            for (int32_t side = 1; side <= 8; ++side) {
                if (s[0] > 0 && s[0] != side) continue;
                const int32_t r = GetUpgradeValue(35, side);
                ApplySightScan(nullptr, s[1], s[2], 0, 256, 1, GetVisionSlot(side), r, (r + 1) * 2 / 3);
            }
        EXPECT_EQ(CellBytes(), cells);
        for (size_t i = 0; i < objs.size(); ++i) {
            if (objs[i]->placed == 0) continue;
            EXPECT_EQ(std::vector<uint16_t>(objs[i]->seen_by, objs[i]->seen_by + 9), seen[i]) << "object " << i;
            // The count rule: placed afresh or updated, it is the number of seen hexes.
            std::vector<uint16_t> before(objs[i]->seen_by, objs[i]->seen_by + 9);
            RecountSeenBy(objs[i]);
            EXPECT_EQ(std::vector<uint16_t>(objs[i]->seen_by, objs[i]->seen_by + 9), before);
        }
        for (pjednotka o : objs)
            if (o->placed != 0) RemoveUnitFromMap(o, true), o->placed = 0;
        for (auto& state : TechState[kSightTech]) state.researched = 0;
        ClearObjectTable();
        FreeMapGrid(CurrentMap);
        BuildMap(40, 30, [](int32_t c, int32_t r) { return uint8_t((c * 7 + r * 3) % 5 == 0 ? 3 : 0); });
    }
}

TEST_F(OccupancyProperty, PlacingAndRemovingAnObjectWithoutSightAmongOthersLeavesTheGridAsItWas) {
    TestRandom rnd{99};
    std::vector<pjednotka> objs = MakeObjects(rnd);
    for (pjednotka o : objs)
        if (CanPlaceUnit(o)) o->placed = 1, PlaceUnitOnMap(o, true);
    pjednotka extra = Bare(kKindVehicle, 5, 20, 15, 2, 3, -1);
    static_cast<tvehicle*>(extra)->movement = 1;
    const std::string before = GridBytes();
    PlaceUnitOnMap(extra, false);
    EXPECT_NE(GridBytes(), before);
    RemoveUnitFromMap(extra, false);
    EXPECT_EQ(GridBytes(), before);
}


// A unit's sight entries come out the same whatever the sequence they were
// added in (a game read back rebuilds them in another one); a refresh after
// the radius changed, with an entry of the new radius already on the same
// hex, ends and leaves the counters as a fresh placement would.
TEST_F(OccupancyProperty, SightEntriesDependOnlyOnWhatTheyHoldAndRefreshEnds) {
    const auto add_at = [](pjednotka o, int32_t x, int32_t y) {
        const int32_t ox = o->x, oy = o->y;
        o->x = x, o->y = y;
        ApplyObjectSight(o, true);
        o->x = ox, o->y = oy;
    };
    pjednotka a = Bare(kKindHuman, 1, 10, 10, 0, 1, 4);
    pjednotka b = Bare(kKindHuman, 1, 10, 10, 0, 1, 4);
    add_at(a, 10, 10), add_at(a, 11, 10);
    add_at(b, 11, 10), add_at(b, 10, 10);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a->sight_marks[i].x, b->sight_marks[i].x) << i;
        EXPECT_EQ(a->sight_marks[i].y, b->sight_marks[i].y) << i;
        EXPECT_EQ(a->sight_marks[i].count, b->sight_marks[i].count) << i;
    }
    ApplyObjectSight(a, false), ApplyObjectSight(b, false);
    a->x = 11, b->x = 11;
    ApplyObjectSight(a, false), ApplyObjectSight(b, false);
    ASSERT_TRUE(MapEmpty());

    const std::string fresh = [&] {
        pjednotka c = Bare(kKindHuman, 1, 20, 15, 0, 1, 6);
        ApplyObjectSight(c, true), ApplyObjectSight(c, true);
        const std::string g = GridBytes();
        ApplyObjectSight(c, false), ApplyObjectSight(c, false);
        return g;
    }();
    pjednotka d = Bare(kKindHuman, 1, 20, 15, 0, 1, 4);
    ApplyObjectSight(d, true);
    d->sight = 6;
    ApplyObjectSight(d, true);
    RefreshObjectSight(d);
    EXPECT_EQ(GridBytes(), fresh);
    EXPECT_EQ(d->sight_marks[0].count, 2);
    EXPECT_EQ(d->sight_marks[0].radius, 6);
    EXPECT_EQ(d->sight_marks[1].count, 0);
}

} // namespace
} // namespace korv
