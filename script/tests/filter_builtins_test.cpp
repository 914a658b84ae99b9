// Unit filters, the filter built-ins, script task lists and battle flag
// options over the command tests' world.
#include "script_world.h"

#include "behaviour/orders.h"
#include "script/areas.h"
#include "script/bytecode.h"
#include "script/builtins/unit_filter.h"

using namespace korv;
using korv::test::script_faults;
using korv::test::ScriptWorld;

namespace {

class FilterBuiltins : public ScriptWorld {
protected:
    void TearDown() override {
        DeleteAllAreas();
        ScriptWorld::TearDown();
    }
    std::string Filtered(const std::string& filter) {
        korv::test::script_log().clear();
        Run("DebugLog(FilterAllUnits(" + filter + "));");
        return Log();
    }
};

// The value of the program's one variable.
const tvar& OnlyGlobal() { return module_vars.back(); }

} // namespace

// Placed objects: humans 3, 4, 7 (side 1), 9 (side 2), depot 14, vehicle 15,
// crate 16, foe vehicle 18 and its driver 17 (side 2).
TEST_F(FilterBuiltins, TheFilterLanguage) {
    struct Case {
        std::string filter, units, fault;
    };
    const Case cases[] = {
        {"[]", "[3,4,7,9,12,13,14,15,16,17,18]", ""},
        {"[f_or]", "[]", ""},
        {"[f_and]", "[3,4,7,9,12,13,14,15,16,17,18]", ""},
        {"[f_side, 2]", "[9,17,18]", ""},
        {"[f_not, [f_side, 1]]", "[9,16,17,18]", ""},
        {"[f_not, f_not, [f_side, 1]]", "[3,4,7,12,13,14,15]", ""},
        {"[[f_side, 1], [f_type, 2]]", "[15]", ""},
        {"[f_or, [f_type, 3], f_not, [f_type, 1]]", "[12,13,14,15,16,18]", ""},
        {"[f_side]", "[]", "parameters missing in f_side"},
        {"[f_side, 1, 2]", "[]", "too many parameters in f_side"},
        {"[f_and, 5]", "[]", "list or 'not' expected"},
        {"[f_and, f_not]", "[]", "list or 'not' expected"},
        {"[f_class]", "[]", "parameters missing in f_class"},
        {"[f_ok, 1]", "[]", "too many parameters in f_ok"},
        {"[f_linked, 1, 2]", "[]", "too many parameters in f_linked"},
        {"[f_distxy, 5]", "[]", "parameters missing in f_distxy"},
        {"[27]", "[]", ""},
        {"[f_class, 0]", "[3,4,7,9,17]", ""},
        {"[f_driving]", "[17]", ""},
        {"[f_outside]", "[3,4,7,9]", ""},
        {"[f_occupied]", "[18]", ""},
        {"[f_dist, 18, 0]", "[17,18]", ""},
        {"[f_distxy, 6, 5, 1]", "[3,4,7]", ""},
        {"[f_enemy, 1]", "[9,17,18]", ""},
        {"[f_ally, 1]", "[3,4,7,12,13,14,15]", ""},
        {"[f_neutral, 1]", "[16]", ""},
        {"[f_lives, 1001]", "[]", ""},
        {"[f_hastask]", "[]", ""},
        {"[f_linked]", "[]", ""},
        {"[f_btype, 2]", "[12]", ""},
        {"[f_minskill, 1, 0]", "[3,4,7,9,17]", ""},
        {"[f_maxskill, 5, 0]", "[]", ""},
        {"[f_nation, 0]", "[3,4,7,9,12,13,14,15,16,17,18]", ""},
    };
    SideAttitude[1][2] = kEnemy;
    SideAttitude[1][1] = kFriend;
    SideAttitude[1][0] = kNeutral;
    for (const Case& c : cases) {
        script_faults().clear();
        EXPECT_EQ(Filtered(c.filter), c.units) << c.filter;
        if (c.fault.empty()) {
            EXPECT_TRUE(script_faults().empty()) << c.filter;
        } else {
            ASSERT_FALSE(script_faults().empty()) << c.filter;
            EXPECT_NE(script_faults()[0].find("Filter error: " + c.fault + "  Result set to false"), std::string::npos)
                << script_faults()[0];
        }
    }
}

TEST_F(FilterBuiltins, EveryOperatorHasItsParameterCount) {
    // name, parameters: one fewer reports "missing", one more "too many".
    const std::pair<const char*, int32_t> ops[] = {
        {"f_type", 1},   {"f_side", 1},     {"f_nation", 1},   {"f_lives", 1},     {"f_class", 1},
        {"f_sex", 1},    {"f_minskill", 2}, {"f_maxskill", 2}, {"f_btype", 1},     {"f_chassis", 1},
        {"f_engine", 1}, {"f_control", 1},  {"f_weapon", 1},   {"f_bweapon", 1},   {"f_ok", 0},
        {"f_alive", 0},  {"f_placed", 0},   {"f_ready", 0},    {"f_inside", 0},    {"f_driving", 0},
        {"f_outside", 0}, {"f_constructed", 0}, {"f_empty", 0}, {"f_occupied", 0}, {"f_hastask", 0},
        {"f_linked", 1}, {"f_enemy", 1},    {"f_ally", 1},     {"f_neutral", 1},   {"f_dist", 2},
        {"f_distxy", 3}, {"f_inarea", 1},   {"f_exceptarea", 1}, {"f_see", 1},
    };
    for (const auto& [name, params] : ops) {
        std::string args;
        for (int32_t k = 0; k < params; ++k) args += ", 1";
        script_faults().clear();
        Run("DebugLog(UnitFilter([3], [" + std::string(name) + args + ", 1]));");
        ASSERT_EQ(script_faults().size(), 1u) << name;
        EXPECT_NE(script_faults()[0].find(std::string("too many parameters in ") + name), std::string::npos);
        if (params == 0 || std::string(name) == "f_linked") continue;
        script_faults().clear();
        Run("DebugLog(UnitFilter([3], [" + std::string(name) + args.substr(3) + "]));");
        ASSERT_EQ(script_faults().size(), 1u) << name;
        EXPECT_NE(script_faults()[0].find(std::string("parameters missing in ") + name), std::string::npos);
    }
}

TEST_F(FilterBuiltins, RemoteLinks) {
    AsVehicle(Obj(kVehicle))->control = 2;
    Run("DebugLog(LinkVehicleToHuman(15, 3)); DebugLog(LinkVehicleToHuman(18, 3)); DebugLog(LinkVehicleToHuman(15, 12));"
        "DebugLog(FilterAllUnits([f_linked])); DebugLog(FilterAllUnits([f_linked, 3]));"
        "DebugLog(FilterAllUnits([f_linked, 4]));");
    EXPECT_EQ(Log(), "1 0 0 [15] [15] []");
    EXPECT_EQ(AsVehicle(Obj(kVehicle))->controller, Obj(kHumanA));
}

TEST_F(FilterBuiltins, UnitStates) {
    Obj(kFactory)->activity = 18;
    Obj(kHumanC)->life = 200;
    Run("DebugLog(PlaceHumanInUnit(CreateHuman, 14)); DebugLog(FilterAllUnits([f_inside]));"
        "DebugLog(FilterAllUnits([f_constructed])); DebugLog(UnitFilter([3, 4, 7], [f_ok]));"
        "DebugLog(UnitFilter([3, 4, 7], [f_not, [f_lives, 201]])); DebugLog(UnitFilter([14, 18], [f_occupied]));");
    const std::string seated = std::to_string(ObjectCount);
    EXPECT_EQ(Log(), "1 [" + seated + "] [12] [3,7] [4] [14,18]");
}

TEST_F(FilterBuiltins, AreasAndLists) {
    // Area 1 covers the three humans' row; area 2 does not exist.
    tarea* a = NewArea(1);
    a->bitmap = std::make_unique<tareabitmap>();
    a->bitmap->x0 = 4, a->bitmap->y0 = 5, a->bitmap->width = 4, a->bitmap->height = 1;
    a->bitmap->bytes = {1, 1, 0, 1}; // hexes 4, 5 and 7 of row 5
    Run("DebugLog(FilterUnitsInArea(1, [])); DebugLog(FilterUnitsInArea(2, [])); DebugLog(FilterUnitsExceptArea(1, "
        "[f_type, 1])); DebugLog(UnitFilter([5, 3, 3, 0, 12], [])); DebugLog(FilterAllUnits([f_inarea, 1]));"
        "DebugLog(FilterAllUnits([f_exceptarea, 1, 2]));");
    EXPECT_EQ(Log(), "[3,7] [] [4,9,17] [3,3,12] [3,7] []");
}

TEST_F(FilterBuiltins, TaskListsBecomeOrders) {
    struct Case {
        const char* list;
        bool result;
        const char* orders;
    };
    const Case cases[] = {
        {"[['M', 10, 20, 0, 0, 0, false]]", true, "M:10,20,0,0,0"},
        {"[['A', 1, 2, 9, 4, 5, true], ['M', 3, 4, 2001, 0, 0, 0]]", true, "A:1,2,9,4,5* M:3,4,0,0,0"},
        {"[['M', 10, 20, 0, 0, 0]]", false, "M:10,20,0,0,0"},
        {"[['MM', 10, 20, 0, 0, 0, false]]", false, "#32:0,0,0,0,0"},
        {"[[], ['M', 1, 1, 0, 0, 0, 0]]", false, ""},
    };
    for (const Case& c : cases) {
        korv::test::script_log().clear();
        ClearOrders(Obj(kHumanA));
        Run(std::string("DebugLog(0); t := ") + c.list + ";", 5, "var t;");
        const tvar& value = OnlyGlobal();
        EXPECT_EQ(AppendScriptTaskList(kHumanA, value), c.result) << c.list;
        EXPECT_EQ(OrdersText(Obj(kHumanA)), c.orders) << c.list;
        if (Obj(kHumanA)->orders) {
            EXPECT_EQ(Obj(kHumanA)->plan_flag, 1);
        }
    }
}

TEST_F(FilterBuiltins, BattleFlagOptions) {
    struct TFlags : TBattleFlagHook {
        TBattleFlagOptions flag;
        TBattleFlagOptions* Flag(int32_t n) override { return n == 3 ? &flag : nullptr; }
    } flags;
    SetBattleFlagHook(&flags);
    struct Case {
        const char* options;
        uint16_t human;
        int32_t radius, percent;
        const char* fault;
    };
    const Case cases[] = {
        {"[[1, 100], [10, 5], [20, 150]]", 50, 5, 100, ""},
        {"[[7, 1]]", 100, 0, 0, "BFoptions unknown option 7."},
        {"[[1], [1, 300]]", 25, 0, 0, "BFoptions list format error."},
        {"[[1, -100]]", 10000, 0, 0, ""},
        {"[[1, -5000], [20, -3]]", 10000, 0, 0, ""},
        {"[[1, 60]]", 62, 0, 0, ""}, // 62.5 rounds to even
    };
    for (const Case& c : cases) {
        flags.flag = TBattleFlagOptions{};
        script_faults().clear();
        Run(std::string("t := ") + c.options + ";", 5, "var t;");
        ApplyBattleFlagOptions(3, OnlyGlobal());
        EXPECT_EQ(flags.flag.factor[0], c.human) << c.options;
        EXPECT_EQ(flags.flag.radius, c.radius) << c.options;
        EXPECT_EQ(flags.flag.percent, c.percent) << c.options;
        if (*c.fault) {
            ASSERT_EQ(script_faults().size(), 1u) << c.options;
            EXPECT_NE(script_faults()[0].find(c.fault), std::string::npos);
        } else {
            EXPECT_TRUE(script_faults().empty()) << c.options;
        }
    }
    SetBattleFlagHook(nullptr);
}
