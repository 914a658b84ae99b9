// mcrun: the computer commander's scenario, run headless on the sample rule
// set and the tick scenario's map. It prints the state hash after every tick
// and every script event the tasks raise, in the order raised; two runs must
// print the same bytes. With --reload the task table, every kind in it, is
// saved as MC_COMMANDS and read back at two ticks (text form, then binary
// form): the trace must not change.
//
//   mcrun [--reload] [--seeds folder] <rules folder> <map file> [ticks]
//
// With --seeds the section at tick 60 is written into the folder in both
// forms as seeds of the MC_COMMANDS fuzz target (a first byte '0' text, '1'
// binary, then the section).
//
// Side 1 guards a circle with an enemy registry; a defence task of advantage
// 200 holds five equal vehicles; an attack task leads a human and a vehicle;
// a patrol tours a second guarded circle; a group move and a base builder
// go about their work; east of the river a repair task of a scientist and a
// mechanic looks after a hurt human and a damaged vehicle that a withdrawal
// pulls back and hands to it. Side 2 has an unarmed building in the circle
// from the start; at tick 20 two armed vehicles come down inside it. Side 3,
// a skirmish opponent, starts on a depot foundation in the south-east with
// two engineers and a crate. The group move lends a vehicle to a more
// important task for a while; south of the lake a crane on its own is
// left idle by its repair task. The checks at the end fail the run when the
// commander did not do what the scenario is for.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ai/mc_attack.h"
#include "ai/mc_base.h"
#include "ai/mc_commands.h"
#include "world/info/object_figures.h"
#include "ai/mc_defend.h"
#include "ai/mc_move.h"
#include "ai/mc_patrol.h"
#include "ai/mc_registry.h"
#include "ai/mc_repair.h"
#include "ai/mc_skirmish.h"
#include "ai/mc_tasks.h"
#include "ai/mc_withdraw.h"
#include "behaviour/command_queue.h"
#include "behaviour/game_loop.h"
#include "behaviour/orders/finish_activity.h"
#include "behaviour/orders/order_executor.h"
#include "behaviour/orders/work_orders.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_pass.h"
#include "core/datafile.h"
#include "core/random.h"
#include "core/savestream.h"
#include "world/units/creation.h"
#include "world/rules/definition_loader.h"
#include "world/units/destruction.h"
#include "world/map/maptext.h"
#include "world/map/movecost.h"
#include "world/units/placement.h"
#include "world/units/queries.h"
#include "world/rules/def_tech.h"
#include "world/rules/rulelinks.h"
#include "world/economy/script_events.h"
#include "world/sides/sides.h"
#include "session/session_install.h"
#include "world/state/statehash.h"
#include "world/units/visibility.h"
#include "world/state/world_reset.h"

namespace korv {
namespace {

struct TEventTrace : TScriptEventHook {
    std::vector<std::vector<int32_t>> raised;
    void RaiseEvent(int32_t event, const int32_t* args, int32_t count) override {
        std::vector<int32_t> e{GameTick, event};
        e.insert(e.end(), args, args + count);
        raised.push_back(e);
        std::printf("event %d:", event);
        for (int32_t i = 0; i < count; ++i) std::printf(" %d", args[i]);
        std::printf("\n");
    }
};

// The figures the strength reads: speed 20, sight 10 and range 10 make a
// unit's strength its defence at life 1000.
void SetFigures(tjednotka* o, int32_t defence, int32_t a1, int32_t a2, int32_t a3) {
    o->speed = 20;
    o->sight = 10;
    o->range = 10;
    o->defence = defence;
    o->damage[0] = a1;
    o->damage[1] = a2;
    o->damage[2] = a3;
}

tjednotka* Vehicle(int32_t x, int32_t y, int32_t side, int32_t a2) {
    tvehiclecreate p;
    p.ident = "v";
    p.placed = 1;
    p.x = x;
    p.y = y;
    p.side = side;
    p.nation = 1;
    p.life = 1000;
    p.chassis = 1;
    p.engine = 1;
    p.control = 3;
    p.weapon = 2;
    p.fuel = 100;
    tvehicle* v = CreateVehicle(p);
    if (v == nullptr) throw Error("a vehicle could not be made at " + std::to_string(x) + "," + std::to_string(y));
    v->vtype = 1;
    SetFigures(v, 1, 0, a2, 0);
    return v;
}

tjednotka* Human(int32_t x, int32_t y, int32_t side, int32_t a2, uint8_t cls = 1, int32_t skill = 0) {
    thumancreate p;
    p.ident = "h";
    p.placed = 1;
    p.x = x;
    p.y = y;
    p.side = side;
    p.nation = 1;
    p.life = 1000;
    p.class_ = cls;
    p.sex = 1;
    p.name = "h";
    p.attr[0] = 12;
    p.attr[1] = 12;
    for (int32_t& s : p.skill_values) s = skill;
    tclovek* h = CreateHuman(p);
    if (h == nullptr) throw Error("a human could not be made");
    SetFigures(h, 1, 0, a2, 0);
    return h;
}

// An unarmed building of the first kind of class 0 under the next number.
tjednotka* Depot(int32_t x, int32_t y, int32_t side) {
    tcreateparams p;
    p.x = x;
    p.y = y;
    p.side = side;
    p.life = 1000;
    tjednotka* o = AllocObject(p, kKindBuilding, 0);
    o->size = 1;
    o->placed = 1;
    for (auto& m : o->unsuitable) m = -1;
    for (int32_t k = 1; k <= 100; ++k)
        if (RuleBuildingClass(k) == 0) {
            AsBuilding(o)->btype = static_cast<uint8_t>(k);
            NoteSightTerrainChange();
            break;
        }
    PlaceUnitOnMap(o, false);
    return o;
}

void MoveTo(tjednotka* o, int32_t x, int32_t y) {
    RemoveUnitFromMap(o, false);
    o->x = x;
    o->y = y;
    PlaceUnitOnMap(o, false);
}

int32_t NewTask(uint8_t kind, int32_t importance) {
    const int32_t id = AllocMcTask();
    StartMcTask(id, kind, importance);
    return McSlotOf(id);
}

std::string SavedSection(bool binary) {
    const std::string path = "/tmp/mcrun_" + std::to_string(getpid());
    SaveBinaryMode = binary;
    SaveOpen(path);
    SaveMcCommands();
    SaveClose();
    SaveBinaryMode = false;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return bytes;
}

void WriteSeeds(const std::string& folder) {
    for (const bool binary : {false, true}) {
        std::ofstream out(folder + (binary ? "/scenario_binary.bin" : "/scenario_text.txt"), std::ios::binary);
        out << (binary ? '1' : '0') << SavedSection(binary);
    }
}

// Saves the task table and reads it back in the chosen form.
void Reload(bool binary) {
    const std::string bytes = SavedSection(binary);
    ResetMcTasks();
    SaveBinaryMode = binary;
    LoadOpenBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), "mcrun");
    if (LoadReadKeyword() != 200) throw Error("MC_COMMANDS expected");
    LoadMcCommands();
    LoadClose();
    SaveBinaryMode = false;
}

// A group move of two vehicles along two waypoints and a base builder of
// one engineer with one building to put up; the task ids.
std::pair<int32_t, int32_t> StartMoveAndBase() {
    const int32_t move = NewTask(kMcMove, 2);
    McMoveCreate(move, {Vehicle(24, 8, 1, 1)->number, Vehicle(25, 8, 1, 1)->number}, {{28, 8}, {32, 10}});
    tjednotka* engineer = Human(22, 6, 1, 1);
    AsHuman(engineer)->class_ = 2;
    const int32_t base = NewTask(kMcBase, 1);
    SetMcTaskUnits(base, {engineer->number}, false);
    SetBaseBuildList(base, {{4, 26, 4, -1}});
    return {McTaskTable[move].id, McTaskTable[base].id};
}

// The repair, withdrawal and skirmish part of the scenario.
struct TCareTasks {
    int32_t repair = 0, withdraw = 0, skirmish = 0; // slots
    tjednotka* hurt = nullptr;                      // a human of life 350
    tjednotka* wreck = nullptr;                     // a vehicle of life 300
    tjednotka* foundation = nullptr;                // side 3's depot
};

TCareTasks StartCareAndSkirmish() {
    TCareTasks c;
    tjednotka* doctor = Human(50, 30, 1, 1, 4, 3);
    tjednotka* mechanic = Human(51, 30, 1, 1, 3, 3);
    c.repair = NewTask(kMcRepair, 1);
    McRepairCreate(c.repair, {doctor->number, mechanic->number}, {});
    c.hurt = Human(56, 24, 1, 1);
    c.hurt->life = 350;
    c.wreck = Vehicle(58, 24, 1, 1);
    c.wreck->life = 300;
    c.withdraw = NewTask(kMcWithdraw, 1);
    McWithdrawCreate(c.withdraw, {c.hurt->number, c.wreck->number}, McTaskTable[c.repair].id);
    tmcwithdraw& w = *McTaskTable[c.withdraw].withdrawData;
    w.humArea = {2, 0, 51, 31, 2};
    w.vehArea = {2, 0, 53, 31, 2};

    for (int32_t t = 1; t <= kTechCount; ++t) TechState[t][3].allowed = 1;
    for (int32_t t : {2, 3, 4}) TechState[t][3].researched = 1;
    tbuildingcreate b;
    b.kind = FindBuildingKind(0, 1);
    b.placed = 1;
    b.x = 56;
    b.y = 36;
    b.side = 3;
    b.nation = 1;
    b.life = 1;
    b.base = -1;
    c.foundation = CreateBuilding(b);
    if (c.foundation == nullptr) throw Error("side 3's depot foundation could not be made");
    c.foundation->state = 4;
    BeginActivity(c.foundation, 18, 1, ConstructionDuration(b.kind, 3));
    c.foundation->life = 1;
    c.foundation->max_life = 1;
    tjednotka* e1 = Human(60, 34, 3, 1, 2, 3);
    tjednotka* e2 = Human(61, 34, 3, 1, 2, 3);
    tcratecreate crate;
    crate.number = -1;
    crate.placed = 1;
    crate.x = 62;
    crate.y = 37;
    crate.crate_type = 1;
    crate.amount = 5;
    if (CreateCrate(crate) == nullptr) throw Error("side 3's crate could not be made");
    c.skirmish = NewTask(kMcSkirmish, 1);
    SetMcTaskUnits(c.skirmish, {e1->number, e2->number}, false);
    McSkirmishCreate(c.skirmish);
    using V = tmcsvalue;
    auto at = [](int32_t which, int32_t x, int32_t y) {
        return V::List({V::Num(which), V::List({V::Num(x), V::Num(y), V::Num(0)})});
    };
    SetSkirmishPosList(c.skirmish, V::List({at(1, 56, 36), at(3, 60, 30)}));
    SetSkirmishStrategy(c.skirmish, V::List({V::List({V::Num(kMcsKwBuild), V::Num(0), V::Num(1)}),
                                             V::List({V::Num(kMcsKwBuild), V::Num(26), V::Num(1)})}));
    AddToIntSet(McTaskTable[c.skirmish].skirmishData->crateSets[0], SkirmishHexKey(crate.x, crate.y));
    return c;
}

int Run(const std::string& rules, const std::string& map_file, int32_t ticks, bool reload,
        const std::string& seeds) {
    TFolderDataSource source(rules);
    SetDataSources({&source}, {&source});
    LoadGameDefinitions();
    InitMoveCostTables();
    BuildSightTables();
    ResetWorldGlobals();
    SeedRandomStreams(20261217);
    std::ifstream in(map_file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mcrun: cannot read %s\n", map_file.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    LoadTestMapBytes(text.str(), map_file);
    InitSideAttitudes();
    // The simulation wired as the game wires it.
    session::InstallSimulationHooks();
    // The scenario sets every unit's figures, attacks included, directly.
    static TStoredAttackValues set_attacks;
    SetAttackValueHook(&set_attacks);
    ResetMcTasks();
    TOrderStages stages;
    SetUnitStageHooks(&stages);
    TEventTrace trace;
    SetScriptEventHook(&trace);
    ClearCommandQueue();
    LocalSide = 1;
    GameTick = 0;
    MissionRunning = true;

    std::vector<int32_t> pool, attackers, patrollers;
    for (int32_t i = 0; i < 5; ++i) pool.push_back(Vehicle(9 + i, 17, 1, 4)->number);
    attackers.push_back(Human(16, 4, 1, 19)->number);
    attackers.push_back(Vehicle(18, 4, 1, 1)->number);
    patrollers.push_back(Human(20, 20, 1, 1)->number);
    patrollers.push_back(Human(21, 20, 1, 1)->number);
    tjednotka* depot = Depot(12, 14, 2);
    tjednotka* foe1 = Vehicle(40, 14, 2, 1);
    tjednotka* foe2 = Vehicle(42, 14, 2, 4);

    const int32_t reg = NewTask(kMcRegistry, 0);
    McRegistryCreate(reg, 1, {McFlag(7), McFlag(9), McPairList(2, {14, 12, 5})});
    const int32_t reg_id = McTaskTable[reg].id;
    const int32_t reg2 = NewTask(kMcRegistry, 0);
    McRegistryCreate(reg2, 1, {McFlag(7), McPairList(2, {16, 22, 3})});
    const int32_t def = NewTask(kMcDefend, 5);
    McDefendCreate(def, pool, reg_id, {McPair(1, 200)});
    const int32_t att = NewTask(kMcAttack, 4);
    SetMcTaskUnits(att, attackers, false);
    McAttackCreate(att, attackers, reg_id, {});
    const int32_t pat = NewTask(kMcPatrol, 3);
    SetMcTaskUnits(pat, patrollers, false);
    McPatrolCreate(pat, patrollers, McTaskTable[reg2].id, {});

    const auto [move_id, base_id] = StartMoveAndBase();
    const TCareTasks care = StartCareAndSkirmish();
    const int32_t hurt_life = care.hurt->life, wreck_life = care.wreck->life;
    // South of the lake a crane alone beside a damaged depot of side 1: a
    // repair task without a human worker shares out no work and takes no
    // member (the crane may still find the work by itself).
    tjednotka* crane = Vehicle(32, 35, 1, 1);
    AsVehicle(crane)->weapon = 13;
    tjednotka* damaged = Depot(34, 36, 1);
    damaged->life = 400;
    const int32_t crane_repair = NewTask(kMcRepair, 1);
    McRepairCreate(crane_repair, {crane->number}, {damaged->number});
    bool crane_worked = false;
    // The group move lends its second vehicle to a more important task
    // before it sets out and has it back at tick 100: it joins again as a
    // new member at the waypoint the group has reached.
    const int32_t lender = NewTask(kMcCustom, 5);
    tjednotka* lent = GetObjectByNumber(McTaskTable[McSlotOf(move_id)].units[1]);
    bool lent_back = false;

    int32_t listed_at = -1, taken = -1, marks[3] = {-2, -2, -2}, patrol_moves = 0, handed = 0;
    for (int32_t t = 1; t <= ticks; ++t) {
        if (GameTick == 20) {
            MoveTo(foe1, 13, 12);
            MoveTo(foe2, 15, 12);
        }
        if (GameTick == 0) AssignUnitToMcTask(lent, lender);
        if (GameTick == 100) {
            RemoveMcTaskUnit(lender, lent->number, 0);
            lent_back = lent->mc_task == move_id;
        }
        if (!seeds.empty() && GameTick == 60) WriteSeeds(seeds);
        if (reload && (GameTick == 50 || GameTick == 120)) Reload(GameTick == 120);
        if (!ActionStopped) UpdateMcTasks();
        RunSimulationTick();
        const tmcregistry* r = McTaskTable[reg].registryData.get();
        if (listed_at < 0 && r != nullptr && r->registeredCount == 3) listed_at = GameTick;
        if (taken < 0 && listed_at > 0) taken = McTaskTable[def].unitCount;
        if (listed_at > 0 && marks[0] == -2) {
            marks[0] = foe1->unsuitable[1];
            marks[1] = foe2->unsuitable[1];
            marks[2] = depot->unsuitable[1];
        }
        if (const tmcrepair* r = McTaskTable[care.repair].repairData.get(); r != nullptr && r->priorityList)
            handed = std::max(handed, static_cast<int32_t>(r->priorityList->size()));
        for (int32_t n : patrollers)
            if (const tjednotka* o = GetObjectByNumber(n); o != nullptr && o->orders != nullptr) ++patrol_moves;
        crane_worked = crane_worked || crane->mc_task != 0;
        std::printf("%6d %016" PRIx64 "\n", GameTick, ComputeStateHash());
    }
    int failures = 0;
    auto check = [&](bool ok, const std::string& what) {
        std::fprintf(stderr, "check %s: %s\n", ok ? "ok" : "FAILED", what.c_str());
        failures += ok ? 0 : 1;
    };
    check(listed_at > 20 && listed_at <= 20 + 35, "the registry lists the group at tick " + std::to_string(listed_at));
    check(taken == 3, "the defence takes " + std::to_string(taken) + " of 5 units");
    check(marks[0] == 21 && marks[1] == 83 && marks[2] == 100,
          "marks " + std::to_string(marks[0]) + " " + std::to_string(marks[1]) + " " + std::to_string(marks[2]));
    check(patrol_moves > 0, "the patrol gives moves");
    int32_t move_done = -1, base_orders = 0;
    for (const auto& e : trace.raised)
        if (e[1] == kEvMcDone && e[2] == move_id) move_done = e[0];
    for (const auto& e : trace.raised) base_orders += e[1] == kEvMcDone && e[2] == base_id ? 1 : 0;
    check(move_done > 0 || IsMcTaskAlive(move_id), "the group move runs (done at tick " + std::to_string(move_done) + ")");
    check(base_orders == 0 || !IsMcTaskAlive(base_id), "the base builder ends only with McDone");
    int32_t withdrawn = 0;
    for (const auto& e : trace.raised) withdrawn += e[1] == kEvMcWithdrawTakesUnit ? 1 : 0;
    check(withdrawn == 2 && handed == 2,
          "the withdrawal takes " + std::to_string(withdrawn) + " units and hands " + std::to_string(handed) +
              " to the repair task");
    check(care.hurt->life > hurt_life && care.wreck->life > wreck_life,
          "the repair task heals to " + std::to_string(care.hurt->life) + " and repairs to " +
              std::to_string(care.wreck->life));
    check(care.foundation->life > 1, "the skirmish side builds its depot (life " +
                                         std::to_string(care.foundation->life) + ")");
    check(!crane_worked, "the crane alone is never taken into its repair task");
    check(lent_back, "the lent vehicle rejoins the group move");

    SetScriptEventHook(nullptr);
    KillAllMcTasks();
    ResetMcTasks();
    SetUnitStageHooks(nullptr);
    ClearCommandQueue();
    MissionRunning = false;
    DestroyAllObjects();
    SetDataSources({}, {});
    return failures == 0 ? 0 : 1;
}

} // namespace
} // namespace korv

int main(int argc, char** argv) {
    bool reload = false;
    std::string seeds;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--reload") reload = true;
        else if (std::string(argv[i]) == "--seeds" && i + 1 < argc) seeds = argv[++i];
        else args.push_back(argv[i]);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: mcrun [--reload] [--seeds folder] <rules folder> <map file> [ticks]\n");
        return 2;
    }
    const int32_t ticks = args.size() > 2 ? std::atoi(args[2].c_str()) : 300;
    try {
        return korv::Run(args[0], args[1], ticks > 0 ? ticks : 300, reload, seeds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mcrun: %s\n", e.what());
        return 2;
    }
}
