// Task steering built-ins run from a mission script over the commander's
// test world.
#include "ai/tests/mc_script_world.h"
#include "script/builtin_table.h"

namespace korv {
namespace {

using McSteering = McScriptWorld;

TEST_F(McSteering, LiveIdsKillOnceAndUnitLists) {
    const int32_t id = AllocMcTask();
    StartMcTask(id, kMcCustom, 0);
    Unit(5, {kKindVehicle, 3, 3});
    Unit(6, {kKindVehicle, 4, 3});
    tjednotka* off_map = Unit(7, {kKindVehicle, 5, 3});
    off_map->placed = 0;
    const std::string t = std::to_string(id);
    struct Case {
        std::string expr, result;
    };
    const Case cases[] = {
        {"ExistMc(0)", "0"},
        {"ExistMc(" + t + ")", "1"},
        {"GetMcUnits(" + t + ")", "[]"},
        {"ClearMcUnits(" + t + ")", "1"},
        {"AddMcUnits(" + t + ", [5, 1999, 7, 6])", "1"},
        {"GetMcUnits(" + t + ")", "[5,6]"},
        {"GetUnitMc(5)", t},
        {"GetUnitMc(7)", "0"},
        {"GetUnitMc(1999)", "0"},
        {"RemoveMcUnits(" + t + ", [6])", "1"},
        {"GetMcUnitsSpec(" + t + ", 256)", "[5]"},
        {"ClearMcUnitsSpec(" + t + ", 0)", "1"},
        {"GetMcUnits(" + t + ")", "[]"},
        {"AddMcUnits(" + t + " + 256, [5])", "0"},
        {"ClearMcUnits(-1)", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Run("DebugLog(" + c.expr + ");"), c.result) << c.expr;
    const std::string on_done = "on McDone(id, why) do DebugLog([id, why]);";
    EXPECT_EQ(Run("DebugLog(KillMc(" + t + "));", on_done), "[" + t + ",-1] 1");
    EXPECT_EQ(Run("DebugLog(KillMc(" + t + "));", on_done), "0");
    EXPECT_EQ(Run("DebugLog(ExistMc(" + t + "));"), "0");
}

// The game's start binds the script families and installs the commander;
// nothing else is needed for a mission script to steer its tasks.
TEST_F(McSteering, InstallingTheCommanderBindsTheSteeringBuiltins) {
    UnregisterAllBuiltins();
    RegisterScriptBuiltins();
    RegisterBuiltin(359, [](tvar&, TBuiltinArgs& a) { mc_script_log().push_back(var_to_string(a.Value(1))); });
    EXPECT_FALSE(BuiltinAvailable(FindBuiltin("KillMc")));
    InstallMcCommander();
    const int32_t id = AllocMcTask();
    StartMcTask(id, kMcCustom, 0);
    const std::string t = std::to_string(id);
    EXPECT_EQ(Run("DebugLog([ExistMc(" + t + "), KillMc(" + t + "), ExistMc(" + t + ")]);"), "[1,1,0]");
}

// A thread waiting for a task goes on in the first tick after the task
// ended; a task that is not alive ends the wait at the next tick.
TEST_F(McSteering, WaitForMcWaitsUntilTheTaskEnds) {
    InstallMcCommander();
    const int32_t id = AllocMcTask();
    StartMcTask(id, kMcCustom, 0);
    const std::string t = std::to_string(id);
    EXPECT_EQ(Run("WaitForMc(" + t + "); DebugLog(tick); WaitForMc(" + t + "); DebugLog(tick);"), "");
    constexpr int32_t kEndsAt = 17;
    for (int32_t tick = 6; tick <= 30; ++tick) {
        GameTick = tick;
        if (tick == kEndsAt) {
            ASSERT_TRUE(KillMcTask(id));
        }
        SAIL_run_tick();
        if (tick < kEndsAt) {
            EXPECT_TRUE(mc_script_log().empty()) << tick;
        }
    }
    EXPECT_EQ(mc_script_log(), (std::vector<std::string>{std::to_string(kEndsAt), std::to_string(kEndsAt + 1)}));
    SetScriptRuntimeHooks(nullptr);
}

} // namespace
} // namespace korv
