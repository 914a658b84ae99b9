// The determinism scenario of objects on the map: a fixed set of objects
// created, placed, moved and destroyed over a fixed number of steps gives
// the same state hash at every step in two runs, and the hash sees
// occupancy, visibility, environment elements and sight sources.
#include <gtest/gtest.h>

#include <vector>

#include "world/creation.h"
#include "world/envelement.h"
#include "world/hex.h"
#include "world/statehash.h"
#include "world/tests/objmap_fixture.h"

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
    std::vector<uint64_t> Run() {
        ClearTemporarySights();
        DestroyAllObjects();
        ResetWorldGlobals();
        SeedRandomStreams(20261216);
        GameTick = 0;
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
        std::vector<pjednotka> movers;
        for (int32_t i = 0; i < 8; ++i) {
            thumancreate p;
            p.placed = 1, p.x = 8 + 3 * i, p.y = 8 + (i % 3), p.side = 1 + i % 3, p.nation = 1, p.life = 1000;
            p.class_ = 1, p.sex = 1, p.aggressivity = -99;
            if (CanPlaceHuman(p)) movers.push_back(CreateHuman(p));
        }
        for (int32_t i = 0; i < 3; ++i) {
            tvehiclecreate p;
            p.placed = 1, p.x = 10 + 8 * i, p.y = 20, p.side = 1 + i, p.nation = 1, p.life = 1000;
            p.chassis = 1, p.engine = 1, p.control = 3, p.weapon = 1, p.fuel = 50;
            if (CanPlaceVehicle(p)) movers.push_back(CreateVehicle(p));
        }
        for (int32_t i = 0; i < 2; ++i) {
            tbuildingcreate p;
            p.kind = 3, p.placed = 1, p.x = 12 + 14 * i, p.y = 14, p.side = 1 + i, p.nation = 1, p.life = 1000;
            int32_t code;
            if (CanPlaceBuilding(p, true, code, false)) CreateBuilding(p);
        }
        AddTemporarySight(2, 30, 10, 25, 4);
        AddTemporarySight(-1, 5, 25, 0, 3);
        std::vector<uint64_t> hashes;
        for (int32_t step = 0; step < 80; ++step) {
            ++GameTick;
            for (pjednotka o : movers) {
                if (o == nullptr || o->number == 0 || o->placed == 0) continue;
                RemoveUnitFromMap(o, true);
                const int32_t ox = o->x, oy = o->y, d = StreamRandom7(6);
                o->x += HexDirX[d];
                o->y += HexDirY[d];
                o->dir = static_cast<uint8_t>(d);
                if (!CanPlaceUnit(o)) o->x = ox, o->y = oy;
                PlaceUnitOnMap(o, true);
            }
            if (step % 13 == 12) {
                // The lowest-numbered mover still there goes.
                for (pjednotka& o : movers)
                    if (o != nullptr) {
                        destroy_unit(o, false);
                        o = nullptr;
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
            if (step == 40) ClearEnvironmentAt(EnvElements[0]->x, EnvElements[0]->y);
            ExpireTemporarySights();
            hashes.push_back(ComputeStateHash());
        }
        SetObjMapHooks(nullptr);
        return hashes;
    }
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
}

} // namespace
} // namespace korv
