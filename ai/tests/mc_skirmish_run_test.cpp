// The computer opponent plays on the sample skirmish map (data/maps/
// skirmish.txt: its terrain, start hexes and crates): side 2 starts with a
// depot foundation on its start hex, a team of workers with a crane, an oil
// pump and crates lying near, and a skirmish task with its own position
// lists, one vehicle entry and a strategy; the unit behaviour carries the
// orders out tick by tick. Side 1 keeps a small camp on its own start. The
// run checks when the side's buildings stand and that it made a vehicle and
// researched a technology; it prints its per-tick hash trace.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
#include "world/map/maptext.h"
#include "world/units/creation.h"
#include "world/units/placement.h"
#include "world/units/queries.h"

namespace korv {
namespace {

constexpr int32_t kRunTicks = 20000;
// The ticks after which the reloading run saves the task table and reads it
// back (text form, then binary form): before the technology is researched.
constexpr int32_t kFirstReload = 1500, kSecondReload = 3500;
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
        InstallUnitBehaviour();
        InstallMcCommander();
        SetUnitStageHooks(&stages_);
    }
    void TearDown() override {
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

    // The starts and crates the test map lists after its terrain.
    struct TMapStarts {
        struct TStart {
            int32_t side = 0, x = 0, y = 0, cans = 0, oil = 0;
        };
        std::vector<TStart> starts;
        std::vector<std::array<int32_t, 4>> crates; // x, y, amount, kind
        const TStart& Of(int32_t side) const {
            for (const TStart& s : starts)
                if (s.side == side) return s;
            ADD_FAILURE() << "the map has no start of side " << side;
            return starts.front();
        }
    };
    static TMapStarts ReadStarts(const std::string& text) {
        TMapStarts m;
        std::istringstream in(text.substr(text.find("END_OF_TEST_MAP") + 15));
        std::string w;
        while (in >> w && w != "END_OF_STARTS") {
            if (w.front() == '{') {
                while (w.back() != '}' && in >> w) {
                }
            } else if (w == "START") {
                TMapStarts::TStart s;
                std::string cans, oil;
                in >> s.side >> s.x >> s.y >> cans >> s.cans >> oil >> s.oil;
                m.starts.push_back(s);
            } else if (w == "CRATE") {
                std::array<int32_t, 4> c{};
                in >> c[0] >> c[1] >> c[2] >> c[3];
                m.crates.push_back(c);
            } else {
                ADD_FAILURE() << "unknown word " << w;
                break;
            }
        }
        return m;
    }

    // The skirmish world: the sample skirmish map's terrain, its two starts
    // and its crates. Side 2 (on the south-eastern plateau) starts with a
    // depot foundation on its start hex, an oil pump, four engineers, a
    // mechanic, a scientist and a crane, with crates lying near; side 1
    // keeps a small camp on its own start in the north-west.
    int32_t BuildWorld() {
        FreeMapGrid(CurrentMap);
        std::ifstream file(std::string(KORV_SOURCE_DIR) + "/data/maps/skirmish.txt", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        LoadTestMapBytes(text.str(), "skirmish.txt");
        const TMapStarts map = ReadStarts(text.str());
        SeedRandomStreams(12345);
        GameTick = 0;
        InitSideAttitudes();
        SideAttitude[1][2] = SideAttitude[2][1] = kEnemy;
        for (int32_t t = 1; t <= kTechCount; ++t) TechState[t][2].allowed = 1;
        for (int32_t t : {2, 3, 4}) TechState[t][2].researched = 1;
        const TMapStarts::TStart& west = map.Of(1);
        const TMapStarts::TStart& east = map.Of(2);
        Building(0, west.x, west.y, 1, false);
        Human(west.x + 2, west.y + 3, 1, 1);
        for (const auto& c : map.crates) Crate(c[3], c[2], c[0], c[1]);
        // Side 2, placed around its start hex (ex, ey).
        const int32_t ex = east.x, ey = east.y;
        Building(0, ex, ey, 2, true);
        Building(29, ex + 4, ey + 3, 2, false);
        tintlist team;
        for (int32_t i = 0; i < 4; ++i) team.push_back(Human(ex - 2 + i, ey - 6, 2, 2)->number);
        team.push_back(Human(ex + 3, ey - 5, 2, 3)->number);
        team.push_back(Human(ex + 4, ey - 5, 2, 4)->number);
        team.push_back(Crane(ex + 2, ey - 2, 2)->number);
        for (int32_t i = 0; i < 8; ++i) Crate(1, 5, ex - 16 + 2 * i, ey - 8);
        for (int32_t i = 0; i < 4; ++i) Crate(2, 5, ex - 14 + 2 * i, ey - 11);
        const int32_t slot = NewTask(kMcSkirmish, 0);
        SetMcTaskUnits(slot, team, false);
        McSkirmishCreate(slot);
        using V = tmcsvalue;
        auto pos = [&](int32_t dx, int32_t dy) { return V::List({V::Num(ex + dx), V::Num(ey + dy), V::Num(0)}); };
        auto list = [](int32_t which, std::vector<V> p) {
            p.insert(p.begin(), V::Num(which));
            return V::List(std::move(p));
        };
        SetSkirmishPosList(slot, V::List({list(1, {pos(0, 0)}), list(3, {pos(4, 0)}), list(4, {pos(1, 4)}),
                                          list(5, {pos(-3, -3), pos(-2, -4)}), list(8, {pos(4, 3)})}));
        const tintlist chassis{1}, engines{2}, controls{1}, weapons{2};
        SetSkirmishVehicles(slot, 0, &weapons, &chassis, &engines, &controls, -1);
        auto item = [](std::vector<int32_t> v) {
            std::vector<V> e;
            for (int32_t n : v) e.push_back(V::Num(n));
            return V::List(std::move(e));
        };
        // The crates lying near are known from the start (the side saw them
        // being dropped).
        // Filed by amount as the opponent files what it sees: amounts 1 to 5
        // in their own sets, any other in the sixth.
        for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next) {
            if (n->obj == nullptr || n->obj->kind != kKindCrate) continue;
            const int32_t amount = n->obj->anim2;
            AddToIntSet(McTaskTable[slot].skirmishData->crateSets[amount >= 1 && amount <= 5 ? amount - 1 : 5],
                        SkirmishHexKey(n->obj->x, n->obj->y));
        }
        SetSkirmishStrategy(slot, V::List({item({kMcsKwBuild, 0, 1}), item({kMcsKwBuild, 26, 1}),
                                           item({kMcsKwBuild, 3, 1}), item({kMcsKwBuild, 6, 1}), item({kMcsKwTech, kResearched}),
                                           item({kMcsKwVeh, 1, 1})}));
        return slot;
    }
    // A computer-driven crane (the builder arm on a scout chassis).
    static tvehicle* Crane(int32_t x, int32_t y, int32_t side) {
        tvehiclecreate p;
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.side = side;
        p.nation = 1;
        p.life = 1000;
        p.chassis = 1;
        p.engine = 2;
        p.control = 3;
        p.weapon = 13;
        p.fuel = 100;
        tvehicle* v = CreateVehicle(p);
        EXPECT_NE(v, nullptr) << x << "," << y;
        return v;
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

    // With reload the task table is saved and read back at two ticks (text
    // form, then binary form) on the way.
    TMilestones Run(int32_t ticks, bool reload = false) {
        TMilestones m;
        const int32_t slot = BuildWorld();
        for (int32_t t = 1; t <= ticks; ++t) {
            if (reload && (GameTick == kFirstReload || GameTick == kSecondReload))
                LoadMcSection(SaveMcSection(GameTick == kSecondReload), GameTick == kSecondReload);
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
};

void Report(const TMilestones& a) {
    std::printf("depot %d power %d factory %d lab %d research %d vehicle %d; %d buildings, %d vehicles\n", a.depot,
                a.power, a.factory, a.lab, a.research, a.vehicle, a.buildings, a.vehicles);
    std::printf("skirmish trace %016llx\n", static_cast<unsigned long long>(a.trace));
}

// One run per process: the trace line it prints is compared between two
// runs and the reloading run by the CTest ai_skirmish_trace.
TEST_F(McSkirmishRun, TheComputerSideBuildsItsBase) {
    const TMilestones a = Run(kRunTicks);
    Report(a);
    // In order: the depot, then power, a factory and a laboratory, then the
    // technology and the vehicle that need them.
    EXPECT_GT(a.depot, 0);
    EXPECT_GT(a.power, a.depot);
    EXPECT_GT(a.factory, a.power);
    EXPECT_GT(a.lab, a.factory);
    EXPECT_GT(a.research, a.lab);
    EXPECT_GT(a.vehicle, a.factory);
    EXPECT_EQ(a.buildings, 5); // depot, oil pump, power plant, factory, laboratory
    EXPECT_EQ(a.vehicles, 2); // the crane and the vehicle made
}

// The task table saved and read back at two ticks, while the base
// is being built (text form, then binary form): the skirmish
// task goes on as the saved one, so the trace is the plain run's.
TEST_F(McSkirmishRun, AReloadedTaskGoesOnAsTheSavedOne) {
    const TMilestones a = Run(kRunTicks, true);
    Report(a);
    EXPECT_GT(a.research, kSecondReload); // the reloads came while there was work to do
}

} // namespace
} // namespace korv
