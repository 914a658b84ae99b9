// The task-creating and skirmish configuration built-ins, called from a
// mission script through the compiler and interpreter over the commander's
// test world.
#include "ai/mc_base.h"
#include "ai/mc_move.h"
#include "ai/mc_registry.h"
#include "ai/mc_repair.h"
#include "ai/mc_skirmish.h"
#include "ai/mc_skirmish_builtins.h"
#include "ai/mc_withdraw.h"
#include "ai/tests/mc_script_world.h"
#include "behaviour/game_loop.h"
#include "behaviour/unit_pass.h"
#include "core/random.h"
#include "script/builtin_table.h"

namespace korv {
namespace {

// Runs each built-in from script text and checks both what the script logs and what lands in the
// C++ task record. The tests read the fault list straight after a call, since each expected count
// covers that one script run alone.
class McTaskBuiltins : public McScriptWorld {
protected:
    void SetUp() override {
        // The base world has to exist before units can be placed in it. Numbers 1 to 3 are the
        // units the scripts name in their lists, with a vehicle between two humans.
        McScriptWorld::SetUp();
        Unit(1, {kKindHuman, 3, 3});
        Unit(2, {kKindVehicle, 5, 3});
        Unit(3, {kKindHuman, 7, 3});
    }
    // The id a script expression gives.
    int32_t Id(const std::string& expr) { return std::stoi(Run("DebugLog(" + expr + ");")); }
    // Looks up by slot alone and does not check that the id is still live, so a test asserts
    // IsMcTaskAlive first or uses an id it has just received.
    static tmctask& Task(int32_t id) { return McTaskTable[McSlotOf(id)]; }
    // Turns each fault into one letter, F for a format error and ? for anything else, so a single
    // string comparison checks the number, kind and order of the faults.
    static std::string Faults() {
        std::string s;
        for (const std::string& f : mc_script_faults()) s += f.find("format error") != std::string::npos ? "F" : "?";
        return s;
    }
};

// The registry and the repair task come first because later calls take their ids as arguments. A
// unit carries one task id, so units 1 and 3 pass from case to case, and each task must be checked
// before the next call is made.
TEST_F(McTaskBuiltins, EachCreatingCallFillsItsKind) {
    const int32_t reg = Id("McRegistry(2, [[1, 40]])");
    const int32_t rep = Id("McRepair(3, [1], [2], [mcr_area_only, [mcr_hum_limit, 50], [mcr_safety, 300]])");
    const std::string r = std::to_string(reg), p = std::to_string(rep);
    struct Case {
        std::string expr;
        uint8_t kind;
        int8_t importance;
        std::vector<int32_t> units;
    };
    // Importance is kept in a signed byte and wraps instead of failing: 300 is stored as 300 - 256
    // = 44, and 130 as 130 - 256 = -126. McDefend is handed unit 1 but is expected to hold no
    // units.
    const Case cases[] = {
        {"McBase(5, [1, 3], [[2, 1], [11, 1]], [9], [3, 4], [[b_depot, 10, 12, 0], [3]])", kMcBase, 5, {1, 3}},
        {"McMove(300, [1, 3], [[5, 6], [7, 8]], [[1, 1]])", kMcMove, 44, {1, 3}},
        {"McDefend(7, " + r + ", [1], [])", kMcDefend, 7, {}},
        {"McAttack(-2, " + r + ", [1], [])", kMcAttack, -2, {1}},
        {"McPatrol(130, " + r + ", [3], [])", kMcPatrol, -126, {3}},
        {"McSkirmish(100, [1, 3], [[mcs_PosList, [[mcs_depot_pos, [76, 46, 4]]]], [mcs_Parking, 4]])", kMcSkirmish,
         100, {1, 3}},
        {"McWithdraw(1, " + p + ", [1, 3], [[mcw_hum_lo, 300], [mcw_veh_area, [5, 6, 3]]])", kMcWithdraw, 1, {1, 3}},
        {"McCustom(-1, [3])", kMcCustom, -1, {3}},
    };
    for (const Case& c : cases) {
        const int32_t id = Id(c.expr);
        ASSERT_TRUE(IsMcTaskAlive(id)) << c.expr;
        const tmctask& t = Task(id);
        EXPECT_EQ(t.kind, c.kind) << c.expr;
        EXPECT_EQ(t.importance, c.importance) << c.expr;
        EXPECT_EQ(GetMcTaskUnits(McSlotOf(id), 0), c.units) << c.expr;
        EXPECT_EQ(Faults(), "") << c.expr;
        switch (c.kind) {
        case kMcBase:
            // The entry [3] gives only a building, so its three remaining fields are filled with
            // -1.
            EXPECT_EQ(t.baseData->buildList, (std::vector<tmcbaseentry>{{0, 10, 12, 0}, {3, -1, -1, -1}}));
            EXPECT_EQ(t.baseData->techList, (std::vector<uint8_t>{3, 4}));
            // Script parameters count from 1 and the array from 0, so the pair [2, 1] sets
            // params[1].
            EXPECT_EQ(t.params[1], 1);
            break;
        case kMcMove:
            EXPECT_EQ(t.moveData->pathCount, 2);
            EXPECT_EQ(t.moveData->path[1][0], 7);
            EXPECT_EQ(t.params[2], 1); // keeping together follows from parameter 1
            EXPECT_EQ(t.moveData->memberState[1], (tmcmovemember{1, 0, 0, 1}));
            EXPECT_EQ(t.moveData->memberState[2], tmcmovemember{});
            break;
        case kMcSkirmish:
            EXPECT_EQ(t.skirmishData->positions[0][0], (tmcsposition{76, 46, 4}));
            // A plain number as an area becomes kind 1 with the number in the second field; the
            // triple [5, 6, 3] in the withdraw case becomes kind 2 with its values in the last
            // three fields.
            EXPECT_EQ(t.skirmishData->parkingArea, (tareaspec{1, 4, 0, 0, 0}));
            break;
        case kMcWithdraw:
            EXPECT_EQ(t.withdrawData->humLo, 300);
            EXPECT_EQ(t.withdrawData->repairTaskId, rep);
            EXPECT_EQ(t.withdrawData->vehArea, (tareaspec{2, 0, 5, 6, 3}));
            break;
        default: break;
        }
    }
    EXPECT_EQ(Task(reg).kind, kMcRegistry);
    // McRegistry takes no importance argument; the task gets the lowest value a signed byte can
    // hold.
    EXPECT_EQ(Task(reg).importance, -128);
    EXPECT_EQ(Task(reg).registryData->side, 2);
    const tmcrepair& d = *Task(rep).repairData;
    EXPECT_EQ(d.areaOnly, 1);
    EXPECT_EQ(d.humLimit, 50);
    // The safety field keeps only the low byte, so 300 reads back as 44.
    EXPECT_EQ(d.safety, 300 & 0xff);
    EXPECT_EQ(d.patientList, tintlist{2});
}

// A bad option costs one format error and is skipped, while its neighbours are still read. The
// first case has five options and four faults, because the bare mcr_area_only is valid.
TEST_F(McTaskBuiltins, MalformedOptionsWarnAndTheTaskStillComes) {
    struct Case {
        std::string expr, faults;
    };
    const Case cases[] = {
        {"McRepair(1, [], [], [[12, 1], mcr_area_only, 'x', [], [mcr_hum_limit]])", "FFFF"},
        {"McRepair(1, [], [], [-3, [-3], 5])", "F"},
        {"McSkirmish(1, [], [[1], 7, [], [mcs_Strategy, 5], [9, [1]]])", "FFFFF"},
        {"McWithdraw(1, 0, [], [mcw_hum_lo, [], [mcw_hum_lo], [3, 1], [mcw_hum_hi, 900]])", "FFFF"},
    };
    for (const Case& c : cases) {
        const int32_t id = Id(c.expr);
        EXPECT_TRUE(IsMcTaskAlive(id)) << c.expr;
        EXPECT_EQ(Faults(), c.faults) << c.expr;
    }
    // Options apply in order: mcr_area_only sets the flag and the -3 after it clears it again.
    EXPECT_EQ(Task(Id("McRepair(1, [], [], [mcr_area_only, -3])")).repairData->areaOnly, 0);
    const tmcskirmish& s = *Task(Id("McSkirmish(1, [], [[mcs_PosList]])")).skirmishData;
    EXPECT_TRUE(s.positions[0][0].Empty());
}

// Failure shows in three ways: creating calls give -1, McRegistryChangeOptions gives 0 without a
// fault, and the skirmish calls give 0 or an empty list together with one fault.
TEST_F(McTaskBuiltins, RegistryArgumentsAndDeadIds) {
    const int32_t reg = Id("McRegistry(1, [])");
    // A live task of the wrong kind, which must be refused just like a dead id.
    const int32_t other = Id("McCustom(0, [])");
    const std::string r = std::to_string(reg);
    struct Case {
        std::string expr, result;
        size_t faults;
    };
    const Case cases[] = {
        {"McDefend(1, " + std::to_string(reg + 256) + ", [], [])", "-1", 0},
        {"McAttack(1, " + std::to_string(other) + ", [], [])", "-1", 0},
        {"McPatrol(1, 0, [], [])", "-1", 0},
        {"McRegistryChangeOptions(" + r + ", [[1, 10]])", "1", 0},
        {"McRegistryChangeOptions(" + std::to_string(other) + ", [])", "0", 0},
        {"McRegistryChangeOptions(0, [])", "0", 0},
        {"McRegistryChangeOptions(-1, [])", "0", 0},
        {"McRegistryChangeOptions(128, [])", "0", 0},
        {"McSSetPosList(0, [])", "0", 1},
        {"McSSetPosList(" + std::to_string(other) + ", [])", "0", 1},
        {"McSAddVehicles(-5, [1], [1], [1], [1], 0)", "0", 1},
        {"McSGetVehList(" + r + ", 1)", "[]", 1},
        {"McSParking(200, [1], true)", "0", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run("DebugLog(" + c.expr + ");"), c.result) << c.expr;
        EXPECT_EQ(mc_script_faults().size(), c.faults) << c.expr;
        if (c.faults > 0) {
            EXPECT_NE(mc_script_faults()[0].find("McSkirmish config: macro not found."), std::string::npos);
        }
    }
    // The one accepted change wrote 10, and the refused calls after it left that value alone.
    EXPECT_EQ(Task(reg).registryData->refreshTime, 10);
    // Only the registry and the custom task count here, so a refused creating call must fail
    // before it allocates.
    EXPECT_EQ(McTaskHighWater, 2); // no call above took a slot
}

TEST_F(McTaskBuiltins, AFullTableFailsTheThreadAndTouchesNoSlot) {
    for (int32_t s = 0; s < kMcSlots; ++s) StartMcTask(AllocMcTask(), kMcCustom, 0);
    const int32_t first = McTaskTable[0].id;
    // Only the 1 is logged: the failed call stops the thread, so the second DebugLog is not
    // reached.
    EXPECT_EQ(Run("DebugLog(1); McCustom(5, [1]); DebugLog(2);"), "1");
    EXPECT_EQ(McTaskTable[0].id, first);
    EXPECT_EQ(GetObjectByNumber(1)->mc_task, 0);
}

// A value outside its field while a task is filled fails the thread like a
// full table, and the half-made task is ended with its units let go.
TEST_F(McTaskBuiltins, AFaultWhileFillingLeavesNoTask) {
    // Unlike importance, which wraps, an oversized parameter value such as 500 raises a fault. The
    // units are already listed in the call, so the clean-up has to release them too.
    const std::string cases[] = {
        "McMove(1, [1, 3], [[1, 1]], [[2, 500]])",
        "McBase(1, [1], [[1, -200]], [], [], [])",
    };
    for (const std::string& c : cases) {
        EXPECT_EQ(Run("DebugLog(1); " + c + "; DebugLog(2);"), "1") << c;
        EXPECT_EQ(McTaskTable[0].kind, kMcFree) << c;
        EXPECT_EQ(GetObjectByNumber(1)->mc_task, 0) << c;
    }
}

TEST_F(McTaskBuiltins, SkirmishConfiguration) {
    const int32_t id = Id("McSkirmish(1, [], [])");
    const std::string t = std::to_string(id);
    // The reference stays in use across the script runs below, so it sees their changes; the task
    // must stay alive until the end of the test.
    const tmcskirmish& s = *Task(id).skirmishData;
    std::string adds;
    for (int32_t i = 0; i < 21; ++i) adds += "DebugLog(McSAddVehicles(" + t + ", [3], [1], [2], [1], 5));";
    // Entry numbers start at 1 and there is room for 20, so the twenty-first call gives 0.
    EXPECT_EQ(Run(adds), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 0");
    struct Case {
        std::string call, result;
    };
    // The calls build on each other and their order matters. Changing vehicle entry 2 with an
    // empty weapon list switches it off, and changing or listing entry 21, past the end, raises no
    // fault. Parking [4, 5, 4] with true stores 4 and 5 once each, then 5 with false removes 5,
    // which leaves a count of 1.
    const Case cases[] = {
        {"McSChangeVehicles(" + t + ", 3, [4, 5], [1], [2], [1], -1)", "1"},
        {"McSChangeVehicles(" + t + ", 2, [], [1], [2], [1], -1)", "1"},
        {"McSChangeVehicles(" + t + ", 21, [4], [1], [2], [1], -1)", "1"},
        {"McSAddFortification(" + t + ", [31, 33], [7])", "1"},
        {"McSAddFortification(" + t + ", [32], [])", "2"},
        {"McSChangeFortification(" + t + ", 1, [32], [8])", "1"},
        {"McSSetPosList(" + t + ", [[mcs_fact_pos, [10, 12, 0], 5], [mcs_lab_pos, [1, 1, 1]]])", "1"},
        {"McSSetStrategy(" + t + ", [[mcs_Build, b_depot, 1], [mcs_Veh, 3, 2], [mcs_Blank]])", "1"},
        {"McSParking(" + t + ", [4, 5, 4], true)", "1"},
        {"McSParking(" + t + ", 5, false)", "1"},
        {"McSGetVehList(" + t + ", 1)", "[]"},
        {"McSGetVehList(" + t + ", 21)", "[]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run("DebugLog(" + c.call + ");"), c.result) << c.call;
        EXPECT_TRUE(mc_script_faults().empty()) << c.call;
    }
    // Script entry 3 is index 2. Its area argument of -1 gives kind 0, while the untouched entry 0
    // keeps area 5 from the adding call.
    EXPECT_EQ(s.vehicleEntries[2].weaponList, (tintlist{4, 5}));
    EXPECT_TRUE(s.vehicleEntries[2].area.kind == 0);
    EXPECT_EQ(s.vehicleEntries[0].area, (tareaspec{1, 5, 0, 0, 0}));
    EXPECT_EQ(s.vehicleEntries[1].active, 0);
    // A change replaces the whole list: [31, 33] becomes [32] and nothing is merged.
    EXPECT_EQ(s.fortEntries[0].classList, tintlist{32});
    EXPECT_EQ(s.fortEntries[0].weaponList, tintlist{8});
    EXPECT_EQ(s.positions[2][0], (tmcsposition{10, 12, 0}));
    EXPECT_TRUE(s.positions[3][0].Empty()); // reading stopped at the scalar
    EXPECT_EQ(s.strategy, (std::vector<tmcsitem>{{kMcsBuild, 0, 1, 0, 0}, {kMcsVehicles, 0, 0, 3, 2}, {kMcsBlank, 0, 0, 0, 0}}));
    EXPECT_EQ(s.parkingSet.count, 1);
    EXPECT_EQ(s.parkingSet.values[0], 4);
    // The vehicle list is filled by hand, count first and then the numbers, to give McSGetVehList
    // something to return. It goes through the table because s is const.
    McTaskTable[McSlotOf(id)].skirmishData->vehicleEntries[0].vehicles = {2, {9, 11}};
    EXPECT_EQ(Run("DebugLog(McSGetVehList(" + t + ", 1));"), "[9,11]");
}

TEST_F(McTaskBuiltins, ConditionalStrategyFilter) {
    struct Case {
        std::string argument, result;
    };
    // The argument alternates condition and item. A zero condition drops its item, any other value
    // keeps it, and a last condition without an item is ignored. In the first case [1,6,1] is
    // inserted ahead of both [2,9,0] and [2,11,0], the repeated [2,9,0] adds nothing, and [1,20,7]
    // falls to its 0. A bare item such as 7 comes out as [7].
    const Case cases[] = {
        {"[1, [2, 9, 0], 1, [2, 11, 0], 1, [2, 9, 0], 0, [1, 20, 7]]", "[[1,6,1],[2,9,0],[1,6,1],[2,11,0]]"},
        {"[1, [1, 17, 12]]", "[[1,2,3],[2,3,3],[1,17,12]]"},
        {"[1, [1, 16, 0], 1, [1, 15, 4]]", "[[1,2,1],[2,3,1],[1,16,0],[1,15,4]]"},
        {"[1, [2, 5, 2], 1, [2, 1, 1], 1, [2, 3, 4], 1, [2, 4, 1]]",
         "[[1,4,2],[2,5,2],[1,0,1],[2,1,1],[1,2,4],[2,3,4],[2,4,1]]"},
        {"[1, [2, 12, 0], 1, [2, 13, 0], 1, [2, 14, 0], 1, [2, 9, 3], 2, 7]",
         "[[1,6,1],[2,12,0],[1,6,1],[2,13,0],[1,6,2],[2,14,0],[1,6,3],[2,9,3],[7]]"},
        {"[1]", "[]"},
        {"[]", "[]"},
        {"[1, [3, 5], 1]", "[[3,5]]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run("DebugLog(McSConditionalStrategyFilter(" + c.argument + "));"), c.result) << c.argument;
}

// A script makes one task of every kind; the table and the world then step
// for 300 ticks. Two runs from the same start give the same hash at every
// tick.
TEST_F(McTaskBuiltins, EveryKindMadeByAScriptStepsTheSameTwice) {
    // The ids kept in reg and rep feed the later calls, so the registry must precede its three
    // users and the repair task the withdraw task.
    const std::string script =
        "reg := McRegistry(1, []);"
        "McDefend(5, reg, [1], []);"
        "McAttack(5, reg, [2], []);"
        "McPatrol(5, reg, [3], [[mc_area_dont_leave, [6, 6, 4]]]);"
        "McMove(4, [4], [[9, 9], [3, 8]], []);"
        "McBase(3, [5], [], [], [1], [[b_depot, 12, 12, 0]]);"
        "rep := McRepair(2, [6], [4], []);"
        "McWithdraw(2, rep, [7], []);"
        "McSkirmish(1, [8], [[mcs_PosList, [[mcs_depot_pos, [14, 6, 0]]]], [mcs_Strategy, [[mcs_Build, b_depot, 1]]]]);"
        "McCustom(1, [9]);";
    std::vector<uint64_t> traces[2];
    InstallUnitBehaviour();
    for (std::vector<uint64_t>& trace : traces) {
        // Random streams, search credits and the tick counter are reset at the top of each run, so
        // that nothing left from the first can shift the second.
        SeedRandomStreams(77);
        ResetSearchCredits();
        GameTick = 0;
        for (int32_t n = 4; n <= 9; ++n) Unit(n, {n % 2 == 0 ? kKindHuman : kKindVehicle, n, 5 + n % 3});
        Unit(20, {kKindVehicle, 6, 9, 2});
        Run(script, "var reg, rep;");
        EXPECT_TRUE(mc_script_faults().empty());
        // One slot for each of the ten creating calls in the script, which shows that none of them
        // failed.
        EXPECT_EQ(McTaskHighWater, 10);
        for (int32_t t = 0; t < 300; ++t) {
            UpdateMcTasks();
            RunSimulationTick();
            // Hashing after every tick, not just at the end, means a difference that later evens
            // out is still caught.
            trace.push_back(ComputeStateHash());
        }
        // Rebuilds the fixture by hand so the second run starts from a fresh world. After the last
        // run, SetUp also leaves a valid world for the TearDown that the test framework calls
        // itself.
        TearDown();
        SetUp();
    }
    EXPECT_EQ(traces[0], traces[1]);
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// With the script's own families and the commander's bound, every number of
// the table has its implementation except the reserved one and those whose
// service comes later.
TEST(BuiltinTable, EveryNumberIsBound) {
    RegisterScriptBuiltins();
    RegisterMcSteeringBuiltins();
    RegisterMcTaskBuiltins();
    RegisterMcSkirmishBuiltins();
    // Names are collected rather than checked one at a time, so a failure lists every unbound
    // built-in at once.
    std::vector<std::string> unbound;
    for (int32_t n = 1; n <= kBuiltinCount; ++n)
        if (n != kReservedBuiltin && !BuiltinAvailable(n)) unbound.push_back(BuiltinName(n));
    EXPECT_EQ(unbound, std::vector<std::string>{});
    // The bindings are shared by the whole process, so they are removed to keep later tests from
    // finding them.
    UnregisterAllBuiltins();
}

} // namespace
} // namespace korv
