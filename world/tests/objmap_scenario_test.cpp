// The determinism scenario of objects on the map: a fixed set of objects
// created, placed, moved and destroyed over a fixed number of steps gives
// the same state hash at every step in two runs, and the hash sees
// occupancy, visibility, environment elements and sight sources.
#include <gtest/gtest.h>

#include <vector>

#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/state/statehash.h"
#include "world/state/world_reset.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/creation.h"

namespace korv {
namespace {

// Derived parameters as the parameter part would give them: sight by kind.
class SightByKind : public TObjMapHooks {
public:
    void RecalcParameters(tjednotka* o) override {
        o->sight = o->kind == kKindHuman ? 6 : (o->kind == kKindVehicle ? 8 : (o->kind == kKindBuilding ? 5 : -1));
    }
};

class ObjMapScenario : public ObjMapWorld {
protected:
    void TearDown() override {
        MissionRunning = false;
        ObjMapWorld::TearDown();
    }

    // One machine's run of the scenario: a mission in which people die and
    // sides place buildings. With lockstep it is one machine of a
    // multiplayer game whose player has the given side; the interface state
    // of that machine (its side, its selected object) is its own.
    std::vector<uint64_t> Run(uint8_t local_side = 0, bool lockstep = false) {
        ClearTemporarySights();
        DestroyAllObjects();
        ResetWorldGlobals();
        SeedRandomStreams(20261216);
        GameTick = 0;
        MultiplayerGame = lockstep ? 1 : 0;
        LocalSide = local_side;
        MissionRunning = true;
        deaths = placements = 0;
        SightByKind hooks;
        SetObjMapHooks(&hooks);
        BuildMap(40, 30, [](int32_t c, int32_t r) { return uint8_t((c / 5 + r / 4) % 3 == 0 ? 4 : 0); });
        for (int32_t i = 0; i < 30; ++i) {
            tenvcreate e;
            e.x = 6 + (i * 7) % 30;
            e.y = 3 + (i * 11) % 24;
            e.set = static_cast<uint8_t>(i % 3 == 0 ? 3 : 1);
            e.element = 1;
            if (CanPlaceEnvironment(e)) CreateEnvironmentElement(e);
        }
        // By number: a mover may die under a building at any step.
        std::vector<int32_t> movers;
        for (int32_t i = 0; i < 8; ++i) {
            thumancreate p;
            p.placed = 1, p.x = 8 + 3 * i, p.y = 8 + (i % 3), p.side = 1 + i % 3, p.nation = 1, p.life = 1000;
            p.class_ = 1, p.sex = 1, p.aggressivity = -99;
            if (CanPlaceHuman(p)) movers.push_back(CreateHuman(p)->number);
        }
        for (int32_t i = 0; i < 3; ++i) {
            tvehiclecreate p;
            p.placed = 1, p.x = 10 + 8 * i, p.y = 20, p.side = 1 + i, p.nation = 1, p.life = 1000;
            p.chassis = 1, p.engine = 1, p.control = 3, p.weapon = 1, p.fuel = 50;
            if (CanPlaceVehicle(p)) movers.push_back(CreateVehicle(p)->number);
        }
        for (int32_t i = 0; i < 2; ++i) {
            tbuildingcreate p;
            p.kind = 3, p.placed = 1, p.x = 12 + 14 * i, p.y = 14, p.side = 1 + i, p.nation = 1, p.life = 1000;
            int32_t code;
            if (CanPlaceBuilding(p, true, code, false)) CreateBuilding(p);
        }
        AddTemporarySight(2, 30, 10, 25, 4);
        AddTemporarySight(-1, 5, 25, 0, 3);
        AddTemporarySight(-1, 22, 6, -1, 4); // follows every side's sight research
        std::vector<uint64_t> hashes;
        for (int32_t step = 0; step < 80; ++step) {
            ++GameTick;
            for (int32_t n : movers) {
                pjednotka o = GetObjectByNumber(n);
                if (o == nullptr || o->placed == 0) continue;
                RemoveUnitFromMap(o, true);
                const int32_t ox = o->x, oy = o->y, d = StreamRandom7(6);
                o->x += HexDirX[d];
                o->y += HexDirY[d];
                o->dir = static_cast<uint8_t>(d);
                if (!CanPlaceUnit(o)) o->x = ox, o->y = oy;
                PlaceUnitOnMap(o, true);
            }
            // This machine's player has one of its own people selected.
            ActiveObject = nullptr;
            for (int32_t n : movers)
                if (pjednotka o = GetObjectByNumber(n); o != nullptr && local_side != 0 && o->side == local_side)
                    ActiveObject = o;
            if (step % 13 == 12) {
                // The lowest-numbered mover still there dies.
                for (int32_t n : movers)
                    if (pjednotka o = GetObjectByNumber(n)) {
                        deaths += o->kind == kKindHuman;
                        destroy_unit(o, true);
                        break;
                    }
            }
            if (step % 9 == 4) {
                // A side places a building beside one of its people, on
                // ground those people have seen.
                const int32_t side = 1 + (step / 9) % 3;
                for (int32_t n : movers) {
                    const pjednotka o = GetObjectByNumber(n);
                    if (o == nullptr || o->kind != kKindHuman || o->side != side) continue;
                    tbuildingcreate p;
                    p.kind = 3, p.placed = 1, p.x = o->x + 2, p.y = o->y + 1, p.side = side, p.nation = 1;
                    p.life = 1000;
                    int32_t code;
                    if (CanPlaceBuilding(p, false, code, true) && CreateBuilding(p) != nullptr) ++placements;
                    break;
                }
            }
            if (step % 17 == 5) {
                tcratecreate c;
                c.x = 20, c.y = 12, c.amount = 10 + step, c.crate_type = 1;
                c.placed = 0;
                if (tcrate* k = CreateCrate(c)) {
                    RemoveUnitFromMap(k, false);
                    if (!PlaceUnitNear(k, 4)) destroy_unit(k);
                }
            }
            if (step % 11 == 3) {
                // A side researches the sight technology (7), or loses it.
                TechState[7][1 + (step / 11) % 3].researched ^= 1;
                RefreshPermanentSights();
            }
            if (step == 40) ClearEnvironmentAt(EnvElements[0]->x, EnvElements[0]->y);
            ExpireTemporarySights();
            hashes.push_back(ComputeStateHash());
        }
        SetObjMapHooks(nullptr);
        ActiveObject = nullptr;
        return hashes;
    }
    int32_t deaths = 0, placements = 0;
};

TEST_F(ObjMapScenario, TwoRunsGiveTheSameHashAtEveryStep) {
    const std::vector<uint64_t> a = Run();
    const std::vector<uint64_t> b = Run();
    ASSERT_EQ(a.size(), 80u);
    EXPECT_EQ(a, b);
    int32_t changes = 0;
    for (size_t i = 1; i < a.size(); ++i) changes += a[i] != a[i - 1];
    EXPECT_GT(changes, 70);
}

TEST_F(ObjMapScenario, TwoMachinesOfDifferentSidesStayInLockstep) {
    const std::vector<uint64_t> first = Run(1, true);
    EXPECT_GE(deaths, 3);
    EXPECT_GE(placements, 3);
    const std::vector<uint64_t> second = Run(2, true);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "step " << i;
}

TEST_F(ObjMapScenario, TheHashSeesOccupancyVisibilityEnvironmentAndSightSources) {
    Placed(kKindHuman, 1, 20, 15, 0, 1, 5);
    const uint64_t base = ComputeStateHash();
    Hex(21, 15).vis[1] += 1;
    EXPECT_NE(ComputeStateHash(), base);
    Hex(21, 15).vis[1] -= 1;
    EXPECT_EQ(ComputeStateHash(), base);
    Hex(25, 15).near_dirs ^= 4;
    EXPECT_NE(ComputeStateHash(), base);
    Hex(25, 15).near_dirs ^= 4;
    tenvcreate e;
    e.x = 30, e.y = 10, e.set = 1, e.element = 1;
    CanPlaceEnvironment(e);
    tenvelement* el = CreateEnvironmentElement(e);
    const uint64_t with_tree = ComputeStateHash();
    EXPECT_NE(with_tree, base);
    el->element = 2;
    EXPECT_NE(ComputeStateHash(), with_tree);
    el->element = 1;
    AddSightSource(3, 5, 5, 10, 2);
    EXPECT_NE(ComputeStateHash(), with_tree);
    SightSources->ticks = 9;
    const uint64_t nine = ComputeStateHash();
    SightSources->ticks = 10;
    EXPECT_NE(ComputeStateHash(), nine);
    const uint64_t ten = ComputeStateHash();
    SightSources->side_radius[3] = 7; // the radius one side holds the source with
    EXPECT_NE(ComputeStateHash(), ten);
}

} // namespace
} // namespace korv
