// The determinism scenario of bases, power, marks, ground and experience: a
// base with a depot, a factory with an extension and a power plant, people
// at work and on the move over a fixed number of steps gives the same state
// hash at every step in two runs, and the hash sees bases, stores, marks
// and the ground.
#include <gtest/gtest.h>

#include <vector>

#include "world/economy/experience.h"
#include "world/economy/extensions.h"
#include "world/economy/mapmarks.h"
#include "world/geometry/hex.h"
#include "world/map/ground.h"
#include "world/state/statehash.h"
#include "world/state/world_reset.h"
#include "world/tests/bases_fixture.h"

namespace korv {
namespace {

// Run builds one fixed scene and returns a hash for each step, so two calls can be compared
// element by element.
class BasesScenario : public BasesWorld {
protected:
    // Frees the grid first because SetUp, or the previous Run, has already built one. Hexes where
    // column plus row divides by 7, such as (3, 4), stand at height 2 and the rest at 0.
    void Grass() {
        FreeMapGrid(CurrentMap);
        TMapBuilder b(40, 30);
        b.GrassEverywhere(90, 12).Heights([](int32_t c, int32_t r) { return uint8_t((c + r) % 7 == 0 ? 2 : 0); });
        b.Preprocess();
    }

    // Gives null where the placement is refused, so the caller has to test the result before
    // keeping it.
    static tclovek* Walker(int32_t x, int32_t y, int32_t cls) {
        thumancreate p;
        p.placed = 1, p.x = x, p.y = y, p.side = 1, p.nation = 1, p.life = 1000;
        p.class_ = static_cast<uint8_t>(cls), p.sex = 1, p.aggressivity = -99;
        p.skill_values[0] = 2, p.skill_values[2] = 1;
        return CanPlaceHuman(p) ? CreateHuman(p) : nullptr;
    }

    std::vector<uint64_t> Run() {
        // Everything the hash can see must start out equal: objects, globals, random streams or a
        // tick left from the first run would make the second differ from step one.
        DestroyAllObjects();
        ResetWorldGlobals();
        SeedRandomStreams(20261216);
        GameTick = 0;
        MultiplayerGame = 0;
        InstallBaseServices();
        Grass();
        tbuilding* depot = Build(1, 8, 8);
        tbuilding* factory = Build(4, 20, 12);
        int32_t x = 20, y = 12, dir = 0;
        // x, y and dir go in as the factory's own position and facing and come out as those for
        // the extension, which the check on ext[0] confirms.
        GetAttachOffset(x, y, dir, 1);
        tbuilding* ext = Build(10, x, y, 1, dir);
        RelinkExtensions(1);
        tbuilding* plant = Build(15, 8, 18); // combustion plant
        tbuilding* tower = Build(22, 14, 4); // an automatic turret with the time-lapse weapon
        tower->turret_weapon = 49;
        tclovek* veteran = Person(1, 12, 0, 0, 0); // a level above 10, set by a script
        veteran->base_skill[0] = 5;
        Build(23, 28, 6, 1, 0, 23); // a teleport at work
        EXPECT_EQ(factory->ext[0], ext);
        AddMapMark(30, 20, kMarkOil, -1);
        AddMapMark(33, 22, kMarkSiberium, 1);
        tclovek* mechanic = Person(3, 0, 0, 2, 0);
        Occupy(factory, mechanic);
        factory->construct[3] = 1;
        factory->activity = 23;
        std::vector<tclovek*> walkers;
        // Places run from (6, 24) to (26, 26); for i = 4 it is (22, 25) with class 2. A refused
        // place leaves the list shorter.
        for (int32_t i = 0; i < 6; ++i)
            if (tclovek* h = Walker(6 + 4 * i, 24 + (i % 3), 1 + i % 3)) walkers.push_back(h);
        // Index 0 is not stored: entry 1 goes to amount[0] and entry 2 to amount[1], so each step
        // brings 7 CANS and 1 OIL.
        const int32_t income[5] = {0, 7, 1, 0, 0};
        std::vector<uint64_t> hashes;
        for (int32_t step = 0; step < 60; ++step) {
            ++GameTick;
            if (GameTick % 5 == 0) RegrowGroundStep();
            for (tclovek* h : walkers) {
                // The unit leaves the map before its position changes, so that no cell still
                // points to it from the old hex. A refused step restores the position but keeps
                // the new facing.
                RemoveUnitFromMap(h, true);
                const int32_t ox = h->x, oy = h->y, d = StreamRandom7(6);
                h->x += HexDirX[d], h->y += HexDirY[d], h->dir = static_cast<uint8_t>(d);
                if (!CanPlaceUnit(h)) h->x = ox, h->y = oy;
                PlaceUnitOnMap(h, true);
                MarkObjectGround(h, h->x, h->y, h->dir);
                // Grows from 150 at step 0 to 740 at step 59, 26700 in all for each walker.
                GiveSkill1Experience(h, 150 + 10 * step);
            }
            GiveProductionExperience(mechanic, 40);
            AddToBaseStore(depot->base, income);
            // Runs at steps 9, 19 and so on to 59. Nothing is held in hand, so the store alone
            // pays.
            if (step % 10 == 9) {
                int32_t held[3] = {0, 0, 0};
                PayBuildingCostNow(10, depot->base, held);
            }
            if (step == 30) RemoveMapMark(30, 20, kMarkOil);
            if (step == 20) SetHexTint(15, 15, -150);
            if (step == 25) plant->life = 200; // damaged while it stands by or runs
            // Activity 31 is standby. At life 200 the plant no longer counts in the balance, but
            // from standby the recalculation can still switch it on for a deficit.
            if (step == 35) plant->activity = 31;
            if (step % 15 == 7) SyncAllSkillLevels(veteran);
            // The balance must be fresh before the roll, which reads its supply share. With
            // partial power the roll draws from stream 7, the stream that also steers the walkers,
            // so a difference in power would spread to their paths.
            RecalcBase(0);
            RollPowerSupply(depot->base);
            hashes.push_back(ComputeStateHash());
        }
        // The run did what it should: levels rose, the ground wore.
        int32_t risen = 0;
        // Walkers start with 2 in skill[0]. The check after this also fails if no walker could be
        // placed.
        for (tclovek* h : walkers) risen += h->skill[0] > 2;
        EXPECT_GT(risen, 0);
        EXPECT_GT(mechanic->experience[2], 0);
        EXPECT_EQ(ext->activity, 0); // the vehicle needs no gun extension
        return hashes;
    }
};

TEST_F(BasesScenario, TwoRunsGiveTheSameHashAtEveryStep) {
    const std::vector<uint64_t> a = Run();
    const std::vector<uint64_t> b = Run();
    ASSERT_EQ(a.size(), 60u);
    EXPECT_EQ(a, b);
    int32_t changes = 0;
    for (size_t i = 1; i < a.size(); ++i) changes += a[i] != a[i - 1];
    // All 59 neighbouring pairs must differ; otherwise two equal runs could simply mean a hash
    // that sees nothing.
    EXPECT_EQ(changes, 59);
}

TEST_F(BasesScenario, TheHashSeesBasesStoresMarksAndGround) {
    tbuilding* depot = Build(1, 8, 8);
    AddMapMark(20, 20, kMarkOil, 2);
    const uint64_t base = ComputeStateHash();
    // The undo must restore the exact old value, or the second check and every later call fail.
    // The constants used below are therefore the starting values, such as 100 percent supply and
    // side 1.
    const auto counted = [&](const char* what, auto change, auto undo) {
        change();
        EXPECT_NE(ComputeStateHash(), base) << what;
        undo();
        EXPECT_EQ(ComputeStateHash(), base) << what;
    };
    tstore* s = Bases[0].store;
    counted("store", [&] { s->amount[2] += 1; }, [&] { s->amount[2] -= 1; });
    counted("power", [&] { s->supply_percent = 50; }, [&] { s->supply_percent = 100; });
    counted("switch", [] { SeparateStores = true; }, [] { SeparateStores = false; });
    counted("mark", [] { MapMarks[0].known[4] = 1; }, [] { MapMarks[0].known[4] = 0; });
    counted("base side", [] { Bases[0].side = 3; }, [] { Bases[0].side = 1; });
    counted("depot base", [&] { depot->base = 0; }, [&] { depot->base = 1; });
    int32_t gx, gy;
    HexToGraphicHex(30, 10, gx, gy);
    // The same exclusive-or applied twice gives back the old growth, so no copy is needed.
    counted("ground", [&] { Node(gx, gy).growth ^= 8; }, [&] { Node(gx, gy).growth ^= 8; });
    const int8_t tint = Node(gx, gy).tint;
    counted("tint", [&] { Node(gx, gy).tint = static_cast<int8_t>(tint + 1); }, [&] { Node(gx, gy).tint = tint; });
}

} // namespace
} // namespace korv
