/*
 * Checks that the section holding the task table survives saving and loading in both text and
 * binary form, and that damaged text is refused. Fill builds a table with many kinds of task and
 * unusual values, which the round trip then compares by state hash and by bytes. The damaged cases
 * are short handwritten sections, each of which must raise a load error and leave the table empty.
 * A last section lacks one flag and must still load.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "ai/mc_attack.h"
#include "ai/mc_base.h"
#include "ai/mc_commands.h"
#include "ai/mc_defend.h"
#include "ai/mc_move.h"
#include "ai/mc_patrol.h"
#include "ai/mc_registry.h"
#include "ai/mc_repair.h"
#include "ai/mc_skirmish.h"
#include "ai/mc_withdraw.h"
#include "ai/tests/mc_world.h"
#include "core/savestream.h"

namespace korv {
namespace {

class McCommands : public McWorld {
protected:
    // A table of every kind this build steps, a custom group with remembered
    // units and parameters, and a freed slot.
    void Fill() {
        // Vehicles 1 to 6 stand side by side at x 3 to 8 and are shared out among the tasks below.
        for (int32_t n = 1; n <= 6; ++n) Unit(n, {kKindVehicle, 2 + n, 3});
        TMcUnit foe;
        foe.side = 2;
        foe.x = 20;
        foe.y = 20;
        Unit(9, foe);
        // The registry comes first because the defence, the attack and the patrol are created with
        // its id.
        const int32_t reg = NewTask(kMcRegistry, 0);
        McRegistryCreate(reg, 1,
                         {McFlag(7), McPairList(2, {20, 20, 4}), McPairList(4, {1, 2}), McPairList(10, {9})});
        const int32_t reg_id = McTaskTable[reg].id;
        // This task holds its slot while the later ones are created. Killing it near the end
        // leaves a gap in the table, which the save has to step over.
        const int32_t freed = NewTask(kMcCustom, 0);
        const int32_t def = NewTask(kMcDefend, 4);
        McDefendCreate(def, {1, 2}, reg_id, {McPair(1, 150), McFlag(-3)});
        const int32_t att = NewTask(kMcAttack, 3);
        SetMcTaskUnits(att, {3, 4}, false);
        McAttackCreate(att, {3, 4}, reg_id, {McFlag(10), McPair(9, 40)});
        const int32_t pat = NewTask(kMcPatrol, -2);
        SetMcTaskUnits(pat, {5}, false);
        McPatrolCreate(pat, {5}, reg_id, {McFlag(11)});
        const int32_t custom = NewTask(kMcCustom, 7);
        SetMcTaskUnits(custom, {6, 5}, false); // 5 stays with the patrol, remembered here
        SetMcTaskParams(custom, {{1, -3}, {4, 9}});
        Unit(7, {kKindVehicle, 12, 3});
        Unit(8, {kKindVehicle, 13, 3});
        const int32_t move = NewTask(kMcMove, 1);
        SetMcTaskParams(move, {{1, 1}, {6, 1}});
        McMoveCreate(move, {7, 8}, {{14, 9}, {20, 12}});
        const int32_t base = NewTask(kMcBase, 2);
        SetMcTaskParams(base, {{1, 1}});
        // The -1 values, one as a direction and one as an x, make sure that negative numbers come
        // through both forms.
        SetBaseBuildList(base, {{4, 30, 20, -1}, {6, -1, 20, 2}}); // a job without a builder
        SetBaseTechList(base, {3, 7});
        Unit(10, {kKindVehicle, 30, 25});
        SetMcTaskUnits(base, {10}, false);
        TMcUnit hurt;
        hurt.x = 20;
        hurt.y = 25;
        // Life 300 is below the default low mark of 400 for humans as well as vehicles, so the
        // unit qualifies for withdrawal whichever it is.
        hurt.life = 300;
        Unit(11, hurt);
        const int32_t wd = NewTask(kMcWithdraw, 6);
        McWithdrawCreate(wd, {11, 3}, 0);
        // With repair id 0 no areas are lent, so one is set by hand: kind 2 at 30, 10 with 2 as
        // the last value, which saves coordinates instead of an area number.
        McTaskTable[wd].withdrawData->vehArea = {2, 0, 30, 10, 2};
        // Four calls bring the counter to 4, the highest value the loader accepts. The fifth call
        // is the first to look at the units.
        for (int32_t i = 0; i < 4; ++i) McWithdrawStep(wd); // the next step works
        const int32_t rep = NewTask(kMcRepair, 5);
        McRepairCreate(rep, {11}, {3, 4});
        // List 2 of a repair task holds the units it looks after first, so this puts unit 5 there
        // and gives that list something to save.
        AddMcTaskUnit(rep, 5, 2);
        McTaskTable[rep].repairData->capbArea = 4;
        McTaskTable[rep].repairData->areaOnly = 1;
        const int32_t sk = NewTask(kMcSkirmish, 1);
        McSkirmishCreate(sk);
        using V = tmcsvalue;
        // Wraps three numbers into the nested list form that the position setter expects.
        const auto pos = [](int32_t x, int32_t y, int32_t d) { return V::List({V::Num(x), V::Num(y), V::Num(d)}); };
        // An all-zero position before the last one is kept.
        SetSkirmishPosList(sk, V::List({V::List({V::Num(3), pos(10, 12, 0), pos(0, 0, 0), pos(14, 12, 2)})}));
        SetSkirmishStrategy(sk, V::List({V::List({V::Num(1), V::Num(0), V::Num(1)}), V::List({V::Num(8), V::Num(3)}),
                                         V::List({V::Num(4), V::Num(1), V::Num(2)}), V::List({V::Num(3), V::Num(7)}),
                                         V::List({V::Num(5), V::Num(1), V::Num(1)}), V::List({V::Num(6), V::Num(1), V::Num(2)}),
                                         V::List({V::Num(7), V::Num(90)})}));
        const tintlist one{1}, two{2, 3};
        SetSkirmishVehicles(sk, 0, &two, &one, &one, &one, 3);
        // A null list and the value -1 stand beside the filled entry 0, so both full and partly
        // empty vehicle entries are saved.
        SetSkirmishVehicles(sk, 4, &two, nullptr, &one, &one, -1);
        SetSkirmishFortification(sk, 0, &two, &one);
        SetSkirmishParking(sk, 7, true);
        SetSkirmishParkingArea(sk, 2);
        tmcskirmish& skd = *McTaskTable[sk].skirmishData;
        // These sets and fields are written straight into the record, so that they hold content
        // when saved without the skirmish having to run up to that point.
        AddToIntSet(skd.vehicleEntries[0].vehicles, 8);
        AddToIntSet(skd.crateSets[2], SkirmishHexKey(5, 6));
        AddToIntSet(skd.crateSets[6], SkirmishHexKey(7, 6));
        skd.needCrates = 1;
        skd.depot = 9;
        // The kill comes before the update, so the update already runs over a table with a gap.
        KillMcTask(McTaskTable[freed].id);
        UpdateMcTasks(); // the registry scans and lists the foe
        // Set after the update, which could otherwise step the move task and change its state
        // before the save.
        McTaskTable[move].moveData->moveState = 8;
    }

    static std::string Save(bool binary) { return SaveMcSection(binary); }
    static void Load(const std::string& bytes, bool binary) { LoadMcSection(bytes, binary); }
};

TEST_F(McCommands, TextToBinaryToTextIsByteIdentical) {
    Fill();
    // The hash is taken before the first save and must come back after each of the two loads. It
    // shows that the loaded state equals the filled one, not merely that two saves agree.
    const uint64_t before = ComputeStateHash();
    const std::string text = Save(false);
    // These searches prove that the blocks were really written. Without them, a block missing from
    // both saves would go unnoticed in the final text comparison.
    ASSERT_NE(text.find("AGGRESSIVITY"), std::string::npos);
    ASSERT_NE(text.find("AREAS"), std::string::npos);
    ASSERT_NE(text.find("RESTRICTS"), std::string::npos);
    ASSERT_NE(text.find("RESEARCH"), std::string::npos);
    ASSERT_NE(text.find("PLAN"), std::string::npos);
    ASSERT_NE(text.find("LIMITS"), std::string::npos);
    ASSERT_NE(text.find("ONLY_IMPORTANT"), std::string::npos);
    ASSERT_NE(text.find("END_OF_TASKS"), std::string::npos);
    ASSERT_NE(text.find("CRATERS"), std::string::npos);
    // A move member's place on its waypoint is a boolean.
    ASSERT_NE(text.find("POS F DISTANCE"), std::string::npos);
    Load(text, false);
    EXPECT_EQ(ComputeStateHash(), before);
    // The binary form is written from the state loaded from text, so an error in either direction
    // of either form shows up in the hash or in the last text.
    const std::string binary = Save(true);
    Load(binary, true);
    EXPECT_EQ(ComputeStateHash(), before);
    // Comparing the whole text also catches a difference in a saved value that the state hash
    // might not cover.
    EXPECT_EQ(Save(false), text);
    // The loaded tasks are bound to the loaded registry.
    for (int32_t s = 0; s < McTaskHighWater; ++s)
        if (McTaskTable[s].kind == kMcAttack) {
            // A pointer cannot be stored, so loading has to find the registry again by its id. The
            // loop does meet an attack task, because the text just compared equal to the filled
            // table's.
            EXPECT_NE(McTaskTable[s].attackData->registry, nullptr);
        }
}

TEST_F(McCommands, DamagedSectionsAreLoadErrors) {
    // IDENT gives the task id, here also its slot, and then the kind: 8 is the custom task, 3 the
    // registry, 6 the patrol. Apart from the fault it shows, a case is kept as short as possible,
    // so the error comes from that fault. Many values lie just past a limit, such as 201 members
    // where 200 fit, or direction 6 where 5 is the last.
    const char* const cases[] = {
        "IDENT 200 8\nLAST\nEND_OF_MC_COMMANDS",             // slot 200
        "IDENT -5 8\nLAST\nEND_OF_MC_COMMANDS",              // negative slot
        "IDENT 0 8\nLAST\nEND_OF_MC_COMMANDS",               // id 0 of a live task
        "IDENT 5 11\nLAST\nEND_OF_MC_COMMANDS",              // kind 11
        "IDENT 5 8\nUNITS 201\nLAST\nEND_OF_MC_COMMANDS",    // 201 members
        "IDENT 5 8\nUNITS 1 40000\nLAST\nEND_OF_MC_COMMANDS", // wider than int16
        "IDENT 5 8\nREMEMBER -1\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 8\nIMPORTANCE 300\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 8\nPARAMS 11\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 8\nPARAMS 1 200\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 8\nFOO\nLAST\nEND_OF_MC_COMMANDS",          // no keyword
        "IDENT 5 8\nTICK\nLAST\nEND_OF_MC_COMMANDS",         // out of place
        "TICK\nEND_OF_MC_COMMANDS",
        "IDENT 5 8\nLAST\nIDENT 5 8\nLAST\nEND_OF_MC_COMMANDS", // a slot twice
        "IDENT 5 8\nSPECS\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 3\nUNITS 1 4\nLAST\nEND_OF_MC_COMMANDS",    // a registry owns no units
        "IDENT 5 4\nREMEMBER 1 4\nLAST\nEND_OF_MC_COMMANDS", // a defence remembers none
        "IDENT 5 3\nSPECS\nSIDE 9\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 3\nSPECS\nAREA_TO_GUARD 3\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 3\nSPECS\nIGNORE_FOG 2\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 3\nSPECS\nUNITS_TO_PROTECT 201\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 3\nSPECS\nUNITS 2 7 7 1 1\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS", // not ascending
        "IDENT 5 3\nSPECS\nUNITS 1 2001 1\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 3\nSPECS\nSTRENGTH\nREFF\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS", // END_OF_DEFINITION missing
        "IDENT 5 4\nSPECS\nUNITS 300\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 4\nSPECS\nDEFEND 1\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 5\nSPECS\nACTIVE 3\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 6\nSPECS\nAREAS\n0 0 2 1\n0101\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS", // END_OF_AREAS missing
        "IDENT 5 6\nSPECS\nAREAS\n0 0 262 1\nEND_OF_AREAS\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 6\nSPECS\nAGGRESSIVITY 2\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 2\nSPECS\nPATH 201\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS", // a path beyond 200
        "IDENT 5 2\nSPECS\nUNITS 1\nACTIVE 1 STATE 11 POS T DISTANCE 0\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 2\nSPECS\nUNITS 1\nACTIVE 1 STATE 1 TICK 1 DISTANCE 0\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 2\nSPECS\nACTIVE 201\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 2\nSPECS\nRESTRICTS -1\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 1\nSPECS\nBUILDING 1\n0 1 1 6\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS", // direction 6
        "IDENT 5 1\nSPECS\nRESEARCH 1\n256\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 1\nSPECS\nPATH 0\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 1\nSPECS\nPLAN 1\n2 0 0 0 0 0 0 0 0 4 1 1 0\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS", // type 2
        "IDENT 5 1\nSPECS\nPLAN 1\n0 0 0 0 0 0 0 0 0 4 1 1 6\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 10\nSPECS\nSEQ_REC 5\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 10\nSPECS\nUNITS 2\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 10\nSPECS\nAREA 3 0\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 10\nSPECS\nUNITS 1 201\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 9\nSPECS\nSEQ_REC 9\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 9\nSPECS\nAREA 7 0\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 9\nSPECS\nAREA 1 1 40000\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 9\nSPECS\nFLAG 256\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 9\nSPECS\nBASE 1\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 7\nSPECS\nBUILDING 12 1\n1 1 1\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 7\nSPECS\nBUILDING 0 16\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 7\nSPECS\nVEHICLE 21 1\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 7\nSPECS\nTURRET_WEAPON 0 2\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 7\nSPECS\nCRATE 8\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 7\nSPECS\nTASKS\nSIDE 1\nEND_OF_TASKS\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 7\nSPECS\nSEQ_REC 15\nEND_OF_SPECS\nLAST\nEND_OF_MC_COMMANDS",
        "IDENT 5 8\nUNITS 3 1 2", // the stream ends
    };
    for (const char* c : cases) {
        // The section keyword is added here, so the cases start at the first task.
        const std::string text = std::string("MC_COMMANDS\n") + c + "\n";
        EXPECT_THROW(Load(text, false), SaveLoadError) << c;
        // The error leaves the stream open in the middle of the section, so it must be closed
        // before the next case opens its own.
        LoadClose();
        // The mode is global and is put back to text, so that one case cannot influence the next.
        SaveBinaryMode = false;
        // A failed load must not leave half a table. In the case with a slot given twice, the
        // first task is read in full before the error, and even that one must be gone.
        EXPECT_EQ(McTaskHighWater, 0) << c;
    }
}

TEST_F(McCommands, SavesWithoutTheAggressiveFlagReadAsBefore) {
    // The area line gives a map 3 wide and 1 high, so three bytes are needed. From 0aXb0 come 0A
    // and, after the skipped X, B0; no digits are left for the third.
    Load("MC_COMMANDS\nIDENT 6 6\nSPECS\nIDENT 6\nAREAS\n1 2 3 1\n0aXb0\nEND_OF_AREAS\nEND_OF_SPECS\nLAST\n"
         "END_OF_MC_COMMANDS\n",
         false);
    // Task id 6 lies in slot 6, so the table can be read directly.
    const tmcpatrol* p = McTaskTable[6].patrolData.get();
    ASSERT_NE(p, nullptr);
    // The section has no AGGRESSIVITY keyword, and the flag must then be 0.
    EXPECT_EQ(p->aggressive, 0);
    ASSERT_NE(p->patrolMap, nullptr);
    // Pairs of hexadecimal digits, other characters skipped, the rest of a short row 0.
    EXPECT_EQ(p->patrolMap->bytes, (std::vector<uint8_t>{0x0A, 0xB0, 0}));
}

} // namespace
} // namespace korv
