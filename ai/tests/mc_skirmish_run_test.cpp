// The computer opponent plays: side 2 starts with a depot foundation, a
// team of workers, an oil pump and crates lying near, and a skirmish task
// with its own position lists, one vehicle entry and a strategy; the unit
// behaviour carries the orders out tick by tick. Side 1 keeps a small camp
// far away. The run checks when the side's buildings stand and that it made
// a vehicle and researched a technology; it prints its per-tick hash trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ai/mc_skirmish.h"
#include "ai/tests/mc_world.h"
#include "behaviour/game_loop.h"
#include "behaviour/orders/finish_activity.h"
#include "behaviour/orders/order_executor.h"
#include "behaviour/orders/work_orders.h"
#include "behaviour/unit_hooks.h"
#include "core/random.h"
#include "world/rules/def_tech.h"
#include "world/economy/bases.h"
#include "world/units/creation.h"
#include "world/units/placement.h"
#include "world/units/queries.h"

namespace korv {
namespace {

constexpr int32_t kRunTicks = 20000;
constexpr int32_t kResearched = 7; // the technology the strategy asks for

struct TMilestones {
    int32_t depot = -1, power = -1, factory = -1, lab = -1, vehicle = -1, research = -1;
    uint64_t trace = 0; // all per-tick hashes folded
    int32_t buildings = 0, vehicles = 0;
};

class McSkirmishRun : public McWorld {
protected:
    void SetUp() override {
        McWorld::SetUp();
        // The sample rules file their basic technologies under laboratory
        // kind 1; a plain laboratory researches kind 9.
        saved_lab_ = tech_table[kResearched].lab;
        tech_table[kResearched].lab = 9;
        InstallUnitBehaviour();
        InstallMcCommander();
        SetUnitStageHooks(&stages_);
    }
    void TearDown() override {
        tech_table[kResearched].lab = saved_lab_;
        SetUnitStageHooks(nullptr);
        McWorld::TearDown();
    }

    static tclovek* Human(int32_t x, int32_t y, int32_t side, int32_t cls) {
        thumancreate p;
        p.ident = "h";
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.side = side;
        p.nation = 1;
        p.life = 1000;
        p.class_ = static_cast<uint8_t>(cls);
        p.sex = 1;
        p.name = "h";
        p.attr[0] = 12;
        p.attr[1] = 12;
        for (int32_t& s : p.skill_values) s = 3;
        tclovek* h = CreateHuman(p);
        EXPECT_NE(h, nullptr) << x << "," << y;
        if (h != nullptr) {
            // The figures of a human of the start (the rules leave its sight open).
            RemoveUnitFromMap(h, true);
            h->sight = 10;
            h->speed = 10;
            PlaceUnitOnMap(h, true);
        }
        return h;
    }
    static tbuilding* Building(int32_t cls, int32_t x, int32_t y, int32_t side, bool foundation) {
        tbuildingcreate p;
        p.kind = FindBuildingKind(cls, 1);
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.side = side;
        p.nation = 1;
        p.life = foundation ? 1 : 1000;
        p.base = static_cast<int16_t>(cls == 0 ? -1 : 0);
        tbuilding* b = CreateBuilding(p);
        EXPECT_NE(b, nullptr) << cls;
        if (b != nullptr && foundation) {
            b->state = 4;
            BeginActivity(b, 18, 1, ConstructionDuration(p.kind, side));
            b->life = 1;
            b->max_life = 1;
        }
        return b;
    }
    static void Crate(int32_t type, int32_t units, int32_t x, int32_t y) {
        tcratecreate p;
        p.number = -1;
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.crate_type = static_cast<uint8_t>(type);
        p.amount = units;
        EXPECT_NE(CreateCrate(p), nullptr) << x << "," << y;
    }

    // The skirmish world from scratch: a 70 x 50 plain.
    int32_t BuildWorld() {
        BuildMap(70, 50, [](int32_t, int32_t) { return uint8_t(0); });
        SeedRandomStreams(12345);
        GameTick = 0;
        InitSideAttitudes();
        SideAttitude[1][2] = SideAttitude[2][1] = kEnemy;
        for (int32_t t = 1; t <= kTechCount; ++t) TechState[t][2].allowed = 1;
        for (int32_t t : {2, 3, 4}) TechState[t][2].researched = 1;
        // Side 1: a camp in the far corner.
        Building(0, 60, 40, 1, false);
        Human(56, 42, 1, 1);
        // Side 2.
        Building(0, 14, 14, 2, true);
        Building(29, 10, 18, 2, false);
        tintlist team;
        for (int32_t i = 0; i < 4; ++i) team.push_back(Human(18 + i, 20, 2, 2)->number);
        team.push_back(Human(18, 22, 2, 3)->number);
        team.push_back(Human(19, 22, 2, 4)->number);
        for (int32_t i = 0; i < 8; ++i) Crate(1, 5, 22 + 2 * i, 10);
        for (int32_t i = 0; i < 4; ++i) Crate(2, 5, 22 + 2 * i, 6);
        const int32_t slot = NewTask(kMcSkirmish, 0);
        SetMcTaskUnits(slot, team, false);
        McSkirmishCreate(slot);
        using V = tmcsvalue;
        auto pos = [](int32_t x, int32_t y, int32_t d) { return V::List({V::Num(x), V::Num(y), V::Num(d)}); };
        auto list = [](int32_t which, std::vector<V> p) {
            p.insert(p.begin(), V::Num(which));
            return V::List(std::move(p));
        };
        SetSkirmishPosList(slot, V::List({list(1, {pos(14, 14, 0)}), list(3, {pos(22, 16, 0)}), list(4, {pos(14, 24, 0)}),
                                          list(5, {pos(8, 10, 0), pos(10, 10, 0)}), list(8, {pos(10, 18, 0)})}));
        const tintlist chassis{1}, engines{2}, controls{1}, weapons{2};
        SetSkirmishVehicles(slot, 0, &weapons, &chassis, &engines, &controls, -1);
        auto item = [](std::vector<int32_t> v) {
            std::vector<V> e;
            for (int32_t n : v) e.push_back(V::Num(n));
            return V::List(std::move(e));
        };
        // The crates lying near are known from the start (the side saw them
        // being dropped).
        for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next)
            AddToIntSet(McTaskTable[slot].skirmishData->crateSets[n->obj->anim2 - 1], SkirmishHexKey(n->obj->x, n->obj->y));
        SetSkirmishStrategy(slot, V::List({item({kMcsKwBuild, 0, 1}), item({kMcsKwBuild, 26, 1}),
                                           item({kMcsKwBuild, 3, 1}), item({kMcsKwBuild, 6, 1}), item({kMcsKwTech, kResearched}),
                                           item({kMcsKwVeh, 1, 1})}));
        return slot;
    }

    static bool Stands(int32_t cls_lo, int32_t cls_hi) {
        for (int32_t n = 1; n <= ObjectCount; ++n) {
            const tjednotka* o = GetObjectByNumber(n);
            const int32_t c = BuildingClassOf(o);
            if (o != nullptr && o->side == 2 && c >= cls_lo && c <= cls_hi && o->activity != 18 && o->life > 250)
                return true;
        }
        return false;
    }

    TMilestones Run(int32_t ticks) {
        TMilestones m;
        const int32_t slot = BuildWorld();
        for (int32_t t = 1; t <= ticks; ++t) {
            UpdateMcTasks();
            RunSimulationTick();
            m.trace = (m.trace ^ ComputeStateHash()) * 1099511628211ull;
            const tmcskirmish* s = McTaskTable[slot].skirmishData.get();
            if (m.depot < 0 && s != nullptr && s->depot != 0 && Stands(0, 1)) m.depot = GameTick;
            if (m.power < 0 && Stands(26, 28)) m.power = GameTick;
            if (m.factory < 0 && Stands(2, 3)) m.factory = GameTick;
            if (m.lab < 0 && Stands(6, 8)) m.lab = GameTick;
            if (m.research < 0 && HasResearched(2, kResearched)) m.research = GameTick;
            if (m.vehicle < 0 && events_.Count(kEvMcSVehicleAdded) > 0) m.vehicle = GameTick;
        }
        for (int32_t n = 1; n <= ObjectCount; ++n)
            if (const tjednotka* o = GetObjectByNumber(n); o != nullptr && o->side == 2) {
                m.buildings += o->kind == kKindBuilding ? 1 : 0;
                m.vehicles += o->kind == kKindVehicle ? 1 : 0;
            }
        return m;
    }

    TOrderStages stages_;
    uint8_t saved_lab_ = 0;
};

// One run per process: the trace line it prints is compared between two
// runs by the CTest ai_skirmish_trace.
TEST_F(McSkirmishRun, TheComputerSideBuildsItsBase) {
    const TMilestones a = Run(kRunTicks);
    std::printf("depot %d power %d factory %d lab %d research %d vehicle %d; %d buildings, %d vehicles\n", a.depot,
                a.power, a.factory, a.lab, a.research, a.vehicle, a.buildings, a.vehicles);
    std::printf("skirmish trace %016llx\n", static_cast<unsigned long long>(a.trace));
    // In order: the depot, then power, a factory and a laboratory, then the
    // technology and the vehicle that need them.
    EXPECT_GT(a.depot, 0);
    EXPECT_GT(a.power, a.depot);
    EXPECT_GT(a.factory, a.power);
    EXPECT_GT(a.lab, a.factory);
    EXPECT_GT(a.research, a.lab);
    EXPECT_GT(a.vehicle, a.factory);
    EXPECT_EQ(a.buildings, 5); // depot, oil pump, power plant, factory, laboratory
    EXPECT_EQ(a.vehicles, 1);
}

} // namespace
} // namespace korv
