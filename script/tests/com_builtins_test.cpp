// The unit command built-ins: the lines they post, byte for byte, against
// the command interpreter's own fixture lines, and their refusals.
#include "script_world.h"

#include <cstdio>

#include "behaviour/command_queue.h"
#include "world/units/queries.h"

using namespace korv;
using korv::test::script_faults;
using korv::test::script_log;
using korv::test::ScriptWorld;

namespace {

// Runs short scripts in a small test world and compares the command lines they post with expected
// text. A call passes from the script through the built-in, which checks its arguments and either
// posts a line or reports a fault; the last test also pumps the queue to see the lines become
// orders. Each Posted() check expects only the lines of the latest Run, while faults and log text
// are cleared by hand where a test needs a fresh start. Tests that touch globals such as
// ObjectCount or MultiplayerGame depend on the order of their steps.
class ComBuiltins : public ScriptWorld {};

TEST_F(ComBuiltins, LinesMatchTheInterpreterFixtures) {
    struct Case {
        const char* call;
        const char* fixture;
        int32_t tick;
    };
    const Case cases[] = {
        {"ComMoveXY([3, 7], 10, 20)", "move_replace", 120},
        {"AddComMoveXY(3, 10, 20)", "move_append", 120},
        {"AddComAgressiveMove(3, 8, 9)", "aggressive", 5},
        {"ComAttackPlace(3, 20, 10)", "attack_place_crate", 5},
        {"ComCollect(3, 20, 10)", "collect_crate", 5},
        {"ComTurnXY(3, 4, 5)", "turn_hex", 5},
        {"ComContaminate(3, 30, 5)", "contaminate", 5},
        {"ComGet(3, 4, 5)", "get", 5},
        {"ComAttackUnit(4, 99)", "attack_missing", 5},
        {"ComAttackUnit([4, 9], 9)", "attack_others", 5},
        {"ComRepairBuilding(3, 14)", "repair_building", 5},
        {"ComTurnUnit([3, 9], 9)", "turn_unit", 5},
        {"ComMoveToArea(3, 2)", "area_two", 5},
        {"ComMoveUnit(3, 9)", "default_move", 5},
        {"ComEnterUnit(3, 15)", "enter_vehicle", 5},
        {"ComTransport(3, 15, 77)", "transport_par", 5},
        {"ComTeleportExit(3, 11, 12, 4)", "teleport_exit", 5},
        {"ComPlaceRemoteCharge([3, 7], 7, 8, 0)", "charge_remote", 5},
        {"ComUpgradeLab(12, 300)", "upgrade", 5},
        {"ComChangeProfession(3, 3)", "profession_human", 5},
        {"ComResearch([13, 3], 12)", "research", 5},
        {"ComConstruct(12, 1, 2, 3, 4)", "construct", 5},
        {"ComSailEvent(3, 513)", "sail", 5},
        {"ComWait(3, 1234)", "wait", 5},
        {"ComPlaceWeapon(12, 258)", "weapon", 5},
        {"ComAnim(3, 7)", "anim", 5},
        {"ComExitVehicle(17)", "exit_vehicle", 5},
        {"AddComWalk(3)", "walk_append", 5},
        {"ComPause([12, 3])", "pause", 5},
        {"AddComCancel(12)", "cancel", 5},
        {"ComHold(3)", "hold", 5},
        {"ComFireExplosives([3, 7])", "fire", 5},
        {"ComRemember(3)", "remember", 5},
        {"ComReturn(3)", "return", 5},
        {"ComUnload(3)", "unload", 5},
        {"ComStop(3)", "stop", 5},
    };
    for (const Case& c : cases) {
        // The tick is part of the posted line, so it must be the one the fixture line was written
        // with.
        Run(std::string(c.call) + ";", c.tick);
        EXPECT_EQ(Posted(), std::vector<std::string>{InterpreterFixture(c.fixture)}) << c.call;
    }
    EXPECT_TRUE(script_faults().empty());
}

TEST_F(ComBuiltins, LinesOfTheOtherShapes) {
    struct Case {
        const char* call;
        const char* line; // empty: nothing posted
    };
    // A line holds a six-digit tick, > to replace or + to append, the command character, a
    // four-digit unit count and the unit numbers. In the last case the character is itself a
    // digit: +40001 is command 4 for 0001 unit. Unit 0 is still sent as a number, 2001 gives a
    // line with a count of 0000, and an empty list posts nothing.
    const Case cases[] = {
        {"ComMoveXY([5, 7], 10, 12)", "000005>M0002:0005,0007 to:0010,0012 "},
        {"ComMoveXY(0, 1, 1)", "000005>M0001:0000 to:0001,0001 "},
        {"ComMoveXY(2001, 1, 1)", "000005>M0000: to:0001,0001 "},
        {"ComMoveXY([], 1, 1)", ""},
        {"ComTameXY(3, 13, 14)", "000005>T0001:0003 unit:0000  to:0013,0014 "},
        {"ComPlaceDelayedCharge(3, 7, 8, 2)", "000005>p0001:0003 unit:0002  x:0007  y:0008 0 "},
        {"ComTransport(3, 3, 9)", "000005><0001:0003 unit:0003  par:0009 "},
        {"ComUpgrade(12)", "000005>b0001:0012 unitcr:0000 "},
        {"ComEnterUnit(3, 14)", "000005>m0001:0003 unit:0014 "},
        {"ComEnterUnit(3, 99)", ""},
        {"ComLinkTo(15, 3)", ""}, // a human that controls nothing
        {"ComLinkTo(15, 0)", ""},
        {"ComInvisible(3)", "000005>I0001:0003"},
        {"ComHiddenCamera(3, 2, 2)", "000005>g0001:0003 to:0002,0002 "},
        {"ComLinkToBase(3, 14)", "000005>]0001:0003 unit:0014 "},
        {"AddComStand(3)", "000005+40001:0003"},
    };
    for (const Case& c : cases) {
        Run(std::string(c.call) + ";");
        // An empty string stands for no line at all, so it becomes an empty vector and not a
        // vector with one empty line.
        const std::vector<std::string> want = *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{};
        EXPECT_EQ(Posted(), want) << c.call;
    }
    EXPECT_TRUE(script_faults().empty());
}

TEST_F(ComBuiltins, UnitListLimitAndAppendModeRestored) {
    std::string list42 = "[", list43;
    for (int i = 1; i <= 42; ++i) list42 += std::to_string(i) + (i < 42 ? ", " : "");
    list43 = list42 + ", 43]";
    list42 += "]";
    // One unit over the limit of 42 drops the whole command; the list is not cut short.
    Run("ComHold(" + list43 + ");");
    EXPECT_TRUE(Posted().empty());
    // The Add form appends for its own call only: com_queue must read 0 again afterwards.
    Run("AddComHold(" + list42 + "); DebugLog(com_queue);");
    const std::vector<std::string> lines = Posted();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 13), "000005+H0042:");
    // The 13 characters up to the colon are followed by 42 four-digit numbers with 41 commas
    // between them, 13 + 42 * 5 - 1 = 222 in all.
    EXPECT_EQ(lines[0].size(), 13u + 42 * 5 - 1);
    EXPECT_EQ(Log(), "0");
    // Setting com_queue by hand turns a plain command into an appending one, which shows as + in
    // the line.
    Run("com_queue := true; ComHold(3); com_queue := false;");
    EXPECT_EQ(Posted(), std::vector<std::string>{"000005+H0001:0003"});
}

TEST_F(ComBuiltins, FaultsPostNothingAndTheThreadGoesOn) {
    struct Case {
        const char* call;
        const char* fault;
    };
    // Numbers must fit the four digits of a line's field, so 10000 is the first value refused
    // above the range.
    const Case cases[] = {
        {"ComMoveXY(3, 500, 10)", "Command to invalid hex!"},
        {"ComPlaceDelayedCharge(3, -1, 0, 1)", "Command to invalid hex!"},
        {"ComMoveUnit(3, -1)", "Command number outside 0..9999!"},
        {"ComWait(3, 10000)", "Command number outside 0..9999!"},
        {"ComConstruct(12, 1, 2, 3, 65535)", "Command number outside 0..9999!"},
    };
    for (const Case& c : cases) {
        script_faults().clear();
        script_log().clear();
        // The second statement shows that the fault ends only the built-in call: the thread still
        // reaches DebugLog.
        Run(std::string(c.call) + "; DebugLog('on');");
        EXPECT_TRUE(Posted().empty()) << c.call;
        ASSERT_EQ(script_faults().size(), 1u) << c.call;
        EXPECT_NE(script_faults()[0].find(c.fault), std::string::npos) << script_faults()[0];
        EXPECT_EQ(Log(), "on");
    }
}

TEST_F(ComBuiltins, AttackUnitSendsAGarrisonInsteadOfItsBuilding) {
    tbuilding* barracks = AsBuilding(Make(20, kKindBuilding, 25, 20, 1, true, KindOfClass(5)));
    ASSERT_NE(barracks, nullptr);
    const int32_t soldiers[] = {21, 22, 23};
    for (int32_t s : soldiers) {
        tjednotka* h = Make(s, kKindHuman, 25, 20, 1, false);
        h->placed = 0;
        // occupants and occupant_count have to grow together, as the count marks how much of the
        // array is in use.
        barracks->occupants[barracks->occupant_count++] = h;
    }
    // Building 20 drops out and 23 stands in its place. Soldiers 21 and 22 are in the list already
    // and must not be sent twice, even though 21 comes after the building.
    Run("ComAttackUnit([3, 22, 20, 21], 9);");
    EXPECT_EQ(Posted(), std::vector<std::string>{"000005>A0004:0003,0022,0023,0021 unit:0009 "});
}

TEST_F(ComBuiltins, LinkToNamesTheTowersController) {
    tbuilding* tower = AsBuilding(Make(20, kKindBuilding, 25, 20, 1, true, KindOfClass(36)));
    tclovek* mechanic = AsHuman(Make(21, kKindHuman, 25, 20, 1, false));
    mechanic->class_ = 3;
    mechanic->skill[2] = 4;
    // The stay in the tower is recorded on both sides, in the human's inside and in the tower's
    // occupants.
    mechanic->inside = tower;
    tower->occupants[tower->occupant_count++] = mechanic;
    Run("ComLinkTo(15, 20);");
    EXPECT_EQ(Posted(), std::vector<std::string>{"000005>l0001:0015 unit:0021 "});
}

TEST_F(ComBuiltins, BuildReservesOneNumberInSinglePlayer) {
    const int32_t cls = RuleBuildingClass(AsBuilding(GetObjectByNumber(kDepot))->btype);
    // The posted line carries the kind, which depends on the builder's nation as well as on the
    // class given in the script.
    const int32_t kind = FindBuildingKind(cls, GetObjectByNumber(kHumanA)->nation);
    ASSERT_NE(kind, 0);
    const int32_t count = ObjectCount;
    const std::string call = "DebugLog(ComBuild(3, " + std::to_string(cls) + ", 15, 16, 2));";
    char k[8];
    std::snprintf(k, sizeof k, "%04d", kind);
    const std::string line = std::string("000005>B0001:0003 to:0015,0016 unitcr:") + k + ",0002 ";

    // The second call returns the same number as the first, because the builder keeps its
    // reservation in order_number; ObjectCount therefore grows by one and not by two.
    Run(call + call);
    EXPECT_EQ(Log(), std::to_string(count + 1) + " " + std::to_string(count + 1));
    // The extra parentheses are needed: without them the macro would split its arguments at the
    // comma inside the braces.
    EXPECT_EQ(Posted(), (std::vector<std::string>{line, line}));
    EXPECT_EQ(ObjectCount, count + 1);
    EXPECT_EQ(AsHuman(GetObjectByNumber(kHumanA))->order_number, count + 1);
    // The number is only reserved; no object exists under it yet.
    EXPECT_EQ(GetObjectByNumber(count + 1), nullptr);

    script_log().clear();
    // Neither a unit that cannot build nor a hex off the map gets a number: both calls return 0
    // and post nothing.
    Run("DebugLog(ComBuild(15, " + std::to_string(cls) + ", 15, 16, 2)); DebugLog(ComBuild(3, " +
        std::to_string(cls) + ", 500, 16, 2));");
    EXPECT_EQ(Log(), "0 0");
    EXPECT_TRUE(Posted().empty());

    script_log().clear();
    MultiplayerGame = 1;
    // Drops the earlier reservation, so that the check below can tell whether the multiplayer call
    // makes a new one.
    AsHuman(GetObjectByNumber(kHumanA))->order_number = 0;
    // In multiplayer the line is still posted and a number returned, but nothing is stored in the
    // builder.
    Run(call);
    EXPECT_EQ(Log(), std::to_string(count + 1));
    EXPECT_EQ(AsHuman(GetObjectByNumber(kHumanA))->order_number, 0);
    EXPECT_EQ(Posted().size(), 1u);
    MultiplayerGame = 0;
}

TEST_F(ComBuiltins, BuildWithAFullTableReservesNothing) {
    const int32_t cls = RuleBuildingClass(AsBuilding(GetObjectByNumber(kDepot))->btype);
    // With the table at its limit there is no number left to reserve, so the call returns 0 and
    // leaves both the count and the builder unchanged.
    ObjectCount = kMaxObjects;
    Run("DebugLog(ComBuild(3, " + std::to_string(cls) + ", 15, 16, 2));");
    EXPECT_EQ(Log(), "0");
    EXPECT_EQ(ObjectCount, kMaxObjects);
    EXPECT_EQ(AsHuman(GetObjectByNumber(kHumanA))->order_number, 0);
}

TEST_F(ComBuiltins, BehemothSendsTheParameterNotTheKind) {
    const int32_t cls = RuleBuildingClass(AsBuilding(GetObjectByNumber(kDepot))->btype);
    Run("DebugLog(ComBuildBehemoth(3, " + std::to_string(cls) + ", 11, 12, 4));");
    EXPECT_EQ(Posted(), std::vector<std::string>{InterpreterFixture("behemoth")});
    // ObjectCount is read after the run, so the returned number is the newly raised count.
    EXPECT_EQ(Log(), std::to_string(ObjectCount));
}

TEST_F(ComBuiltins, ScriptLinesBecomeOrders) {
    Run("ComMoveXY([3, 7], 10, 20); AddComHold(3);", 120);
    PumpCommandQueue();
    // The appended hold follows the move for the first unit; the second was only in the move's
    // list and gets that order alone.
    EXPECT_EQ(OrdersText(Obj(kHumanA)), "M:10,20,0,0,0 H:0,0,0,0,0");
    EXPECT_EQ(OrdersText(Obj(kHumanB)), "M:10,20,0,0,0");
}

} // namespace
