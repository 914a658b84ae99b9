// Side, contamination, selection and bark built-ins.
#include "script_world.h"

#include "behaviour/unit_hooks.h"
#include "script/builtins/side_effect_builtins.h"
#include "script/game_state.h"
#include "world/combat/attack_memory.h"
#include "world/combat/impacts.h"
#include "world/economy/mapmarks.h"
#include "world/sides/sides.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

// Stands in for the unit interface and writes its calls into one string, so that their order can
// be checked as well as their number. It also holds the single selection, because the built-ins
// ask for it and may clear it.
struct TSelectionRecorder : TUnitInterfaceHooks {
    std::string calls;
    tjednotka* single = nullptr;
    tjednotka* SingleSelection() override { return single; }
    void SetSingleSelection(tjednotka* o) override { single = o; calls += "single "; }
    void SetUnitSelected(tjednotka* o, bool on) override { calls += (on ? "+" : "-") + std::to_string(o->number) + " "; }
    void ChooseSelectionLeader() override { calls += "leader"; }
};

class SideEffectBuiltins : public ScriptWorld {
protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        ResetSideAttackMemory();
        ClearPendingImpacts();
        ClearMapMarks();
    }
    void TearDown() override {
        // The recorder is a local of the test body and is gone by now, so the hook must not go on
        // pointing at it.
        SetUnitInterfaceHooks(nullptr);
        ResetSideAttackMemory();
        ClearPendingImpacts();
        ClearMapMarks();
        ScriptWorld::TearDown();
    }
};

} // namespace

TEST_F(SideEffectBuiltins, ContactBetweenSides) {
    RecordSideAttack(2, 3);
    // Side 9 is not accepted: it gives -1 as a time and 0 as a battle, also as the second of a
    // pair, and so does an empty list.
    CheckEvals({
        {"ContactTime([9])", "-1"},
        {"ContactTime([])", "-1"},
        {"ContactTime([3, 9])", "-1"},
        {"InBattle([9])", "0"},
        {"InBattle([3, 9])", "0"},
        {"InBattle([])", "0"},
    });
    EXPECT_EQ(Eval("ContactTime([3])"), std::to_string(TicksSinceAnyAttack(3)));
    // A second side of -1 counts as none given, so the answer is the time since any attack on side
    // 3. With a real second side it is the time for that pair.
    EXPECT_EQ(Eval("ContactTime([3, -1])"), std::to_string(TicksSinceAnyAttack(3)));
    EXPECT_EQ(Eval("ContactTime([3, 2])"), std::to_string(TicksSinceSideAttack(3, 2)));
    EXPECT_EQ(Eval("InBattle([3, 2])"), HasSideEscalation(3, 2) ? "1" : "0");
    EXPECT_EQ(Eval("InBattle([3])"), IsSideRecentlyAttacked(3) ? "1" : "0");
}

TEST_F(SideEffectBuiltins, ArtefactsAttackMarksAndBarks) {
    // Use slots run from 1 to 15, so 15 is taken while 0 and 16 are refused. The attack calls take
    // a side and then a unit number: side 9 and unit 999 both give 0.
    CheckEvals({
        {"SetArtifactRes(4, true)", "1"}, {"SetArtifactRes(9, true)", "0"},
        {"SetArtifactUse(4, 15, 70000, -2)", "1"}, {"SetArtifactUse(4, 16, 1, 1)", "0"},
        {"SetArtifactUse(4, 0, 1, 1)", "0"},
        {"PriorityAttack(2, 3)", "1"}, {"DoNotAttack(3, 3)", "1"}, {"NormalAttack(9, 3)", "0"},
        {"NormalAttack(1, 999)", "0"},
    });
    EXPECT_EQ(ArtifactResearch[4], 1);
    // The mode is kept in 16 bits, so 70000 is stored as 70000 - 65536 = 4464.
    EXPECT_EQ(ArtifactUse[4][15].mode, static_cast<int16_t>(70000));
    EXPECT_EQ(ArtifactUse[4][15].value, -2);
    const tjednotka* a = GetObjectByNumber(kHumanA);
    EXPECT_EQ(a->unsuitable[2], 0);
    EXPECT_EQ(a->unsuitable[3], -2);
    Run("DisableExclamations; DisableVideoExclamations;");
    // The two flags have opposite senses: exclamations_off is set by disabling, video_exclamations
    // is cleared by it.
    EXPECT_TRUE(ScriptGameState.exclamations_off);
    EXPECT_FALSE(ScriptGameState.video_exclamations);
    Run("EnableExclamations; EnableVideoExclamations;");
    EXPECT_FALSE(ScriptGameState.exclamations_off);
    EXPECT_TRUE(ScriptGameState.video_exclamations);
    // This fixture's own TearDown does not touch the artefact tables, so the test puts its entries
    // back itself.
    ArtifactResearch[4] = 0;
    ArtifactUse[4][15] = {};
}

TEST_F(SideEffectBuiltins, ContaminationOfDeposits) {
    AddMapMark(10, 10, kMarkSiberium, 1);
    AddMapMark(12, 10, kMarkOil, 1);
    // Only a siberium mark on the very hex counts: oil at (12, 10) and the bare hex at (11, 10)
    // give 0. A second call on (10, 10) gives 0 as well, and so does a place off the map.
    CheckEvals({{"Contaminate(1, 12, 10)", "0"}, {"Contaminate(1, 11, 10)", "0"}, {"Contaminate(1, 10, 10)", "1"},
                {"Contaminate(1, 10, 10)", "0"}, {"ArtContamination(5, 5, 50)", "1"},
                {"ArtContamination(5, -5, 50)", "0"}});
    // Two of the calls above returned 1, and the list holds exactly their two impacts; the refused
    // ones left nothing behind.
    ASSERT_NE(PendingImpacts, nullptr);
    EXPECT_EQ(PendingImpacts->type, 25);
    ASSERT_NE(PendingImpacts->next, nullptr);
    EXPECT_EQ(PendingImpacts->next->type, 20);
    EXPECT_EQ(PendingImpacts->next->next, nullptr);
    ClearPendingImpacts();
    korv::test::script_log().clear();
    Run("Contaminate(1, 10, 10);", 5, "on SibDepositContaminated(a, x, y) do DebugLog([a, x, y]);");
    // Run has already done one tick with the contamination in it. The handler's output is read
    // after this second one.
    SAIL_run_tick();
    EXPECT_EQ(Log(), "[0,10,10]");
}

TEST_F(SideEffectBuiltins, SelectionAndOrders) {
    TSelectionRecorder ui;
    SetUnitInterfaceHooks(&ui);
    // Unit 4 is made the single selection beforehand, so that deselecting it also has to clear
    // that.
    ui.single = GetObjectByNumber(kHumanC);
    Run("SelectUnits([3, 999, 4]); DeselectUnits([4]);");
    // Units 3 and 4 are selected, 999 is skipped, and the leader is chosen once after the whole
    // list. Deselecting 4 then drops it, clears the single selection and chooses a leader again.
    EXPECT_EQ(ui.calls, "+3 +4 leader-4 single leader");
    EXPECT_EQ(ui.single, nullptr);
    Run("SetTaskList(3, [['M', 1, 2, 0, 0, 0, 0]]); SetTaskList(4, [['M', 1, 2, 0, 0, 0, 0]]);");
    // The missing unit 999 makes the answer 0, yet unit 3 in the same list still loses its orders,
    // as the check on kHumanA shows.
    CheckEvals({{"RemoveTasks([3, 999])", "0"}, {"RemoveTasks([4])", "1"}});
    EXPECT_EQ(GetObjectByNumber(kHumanA)->orders, nullptr);
    EXPECT_EQ(GetObjectByNumber(kHumanC)->orders, nullptr);
}

TEST_F(SideEffectBuiltins, ForceInvisibleCommand) {
    Run("ComForceInvisible([3, 4]); AddComForceInvisible([7]); DebugLog(com_queue);");
    const std::vector<std::string> lines = Posted();
    ASSERT_EQ(lines.size(), 2u);
    // The line is the tick in six digits, a sign for a new or an added command, the command
    // character, the number of units in four digits, and the units.
    EXPECT_EQ(lines[0], std::string("000005>") + char(142) + "0002:0003,0004");
    EXPECT_EQ(lines[1], std::string("000005+") + char(142) + "0001:0007");
    EXPECT_EQ(Log(), "0");
}

namespace {

struct TArtifactRecords : TArtifactListHook {
    std::vector<tartifactplace> records;
    std::vector<tartifactplace> Artifacts() override { return records; }
};

} // namespace

// FindArtifact: the artefact list first, then the placed objects in number
// order; people on the map carrying an artefact count as kind 1, vehicles by
// the kind of their cargo, crates of artefacts as kind 4.
TEST_F(SideEffectBuiltins, FindArtifactLooksAtTheListThenThePlacedObjects) {
    CheckEvals({{"FindArtifact(1)", "0"}, {"FindArtifact(4)", "0"}});
    tjednotka* driver = GetObjectByNumber(kFoe2);
    AsHuman(driver)->cargo_kind = 4;
    driver->placed = 0; // in its vehicle, off the map
    CheckEvals({{"FindArtifact(1)", "0"}});
    AsHuman(GetObjectByNumber(kHumanB))->cargo_kind = 4;
    GetObjectByNumber(kCrate)->crate_type = 4;
    CheckEvals({{"FindArtifact(1)", "[7,5]"}, {"FindArtifact(4)", "[20,10]"}, {"FindArtifact(0)", "0"}});
    // The cargo index is the kind less one: cargo[3] is kind 4 and cargo[1] kind 2. The vehicle at
    // (16, 16) now comes before the crate at (20, 10), which was found for kind 4 until here.
    AsVehicle(GetObjectByNumber(kVehicle))->cargo[3] = 10;
    AsVehicle(GetObjectByNumber(kFoeVehicle))->cargo[1] = 30;
    CheckEvals({{"FindArtifact(4)", "[16,16]"}, {"FindArtifact(2)", "[22,22]"}, {"FindArtifact(5)", "0"}});
    TArtifactRecords list;
    // A record is kind, x, y. Of the two records of kind 4 the first wins, giving [1,2]. Kind 1 is
    // not in the list, so the search falls through to the person at (7, 5).
    list.records = {{2, 30, 31}, {4, 1, 2}, {4, 3, 4}};
    SetArtifactListHook(&list);
    CheckEvals({{"FindArtifact(4)", "[1,2]"}, {"FindArtifact(2)", "[30,31]"}, {"FindArtifact(1)", "[7,5]"}});
    SetArtifactListHook(nullptr);
}
