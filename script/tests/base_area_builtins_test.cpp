// Base, battle-flag and area built-ins.
#include "area_picture.h"
#include "script_world.h"

#include "world/combat/battle_flags.h"
#include "world/economy/bases.h"
#include "world/economy/mapmarks.h"

using namespace korv;
using korv::test::DrawArea;
using korv::test::ScriptWorld;

namespace {

// Flags, marks, bases and areas live in global lists that outlast a test. They are emptied before
// the script world itself is taken down.
class BaseAreaBuiltins : public ScriptWorld {
protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        RemoveAllBattleFlags();
        ClearMapMarks();
    }
    void TearDown() override {
        RemoveAllBattleFlags();
        ClearMapMarks();
        ClearBases();
        DeleteAllAreas();
        ScriptWorld::TearDown();
    }
};

} // namespace

TEST_F(BaseAreaBuiltins, BattleFlagsAreFoundByPositionAndAddressedById) {
    // The rows build on each other: killing flag 1 moves flag 2 to the first position but leaves
    // its id, so the search answers 1 while the later calls still say 2.
    CheckEvals({
        {"SetBattleFlag(1, 10, 10, [])", "1"},
        {"SetBattleFlag(2, 12, 10, [[10, 7]])", "2"},
        {"KillBattleFlag(1)", "1"},
        {"KillBattleFlag(1)", "0"},
        {"FindBattleFlag(12, 10)", "1"},  // the position, while the id is 2
        {"FindBattleFlag(10, 10)", "-1"},
        {"GetBattleFlagSide(2)", "2"},
        {"GetBattleFlagSide(1)", "0"},
        {"ChangeBattleFlagSide(2, 5)", "1"},
        {"ChangeBattleFlagSide(7, 5)", "0"},
        {"GetBattleFlagSide(2)", "5"},
        {"ChangeBattleFlagOptions(2, [[20, 40]])", "1"},
        {"ChangeBattleFlagOptions(3, [[20, 40]])", "0"},
        {"SetBattleFlag(9, 10, 10, [])", "0"},
        {"SetBattleFlag(-1, 10, 10, [])", "0"},
        {"SetBattleFlag(1, -1, 10, [])", "0"},
    });
    // The three refused calls at the end added no flag. Changing option 20 wrote setting 4 and
    // left the 7 that option 10 had put into setting 3.
    ASSERT_EQ(BattleFlagCount, 1);
    EXPECT_EQ(BattleFlags[1].settings[3], 7);
    EXPECT_EQ(BattleFlags[1].settings[4], 40);
}

// The refused call uses up no id either, so the last id equals the number of flags.
TEST_F(BaseAreaBuiltins, ThirtyTwoFlagsAtMost) {
    for (int32_t k = 0; k < kMaxBattleFlags; ++k) AddBattleFlag(1, k, 1);
    EXPECT_EQ(Eval("SetBattleFlag(1, 3, 3, [])"), "0");
    EXPECT_EQ(BattleFlagCount, kMaxBattleFlags);
    EXPECT_EQ(BattleFlagLastId, kMaxBattleFlags);
}

TEST_F(BaseAreaBuiltins, BuildListOfABaseOrOfListedBuildings) {
    tbuilding* depot = AsBuilding(GetObjectByNumber(kDepot));
    depot->dir = 2;
    CreateBaseForDepot(depot);
    tbuilding* lab = AsBuilding(Make(20, kKindBuilding, 25, 20, 1, true, KindOfClass(8)));
    lab->addon1 = static_cast<uint8_t>(KindOfClass(16)); // the sample rules have no lab modules
    lab->addon2 = static_cast<uint8_t>(KindOfClass(19));
    // Base 1 is the one just made for the depot; the lab joins it by number.
    lab->base = 1;
    Make(21, kKindBuilding, 28, 20, 1, true, KindOfClass(26))->placed = 0; // not placed
    AsBuilding(GetObjectByNumber(21))->base = 1;
    // An entry is class, x, y, direction. The lab's own class 8 is not listed, only its two
    // modules at the lab's place. A list of units keeps its order and skips human 3, the unplaced
    // 21 and the unknown 999.
    CheckEvals({
        {"GetBuildList(1)", "[[0,30,5,2],[2,12,12,0],[6,14,12,0],[16,25,20,0],[19,25,20,0]]"},
        {"GetBuildList([20, 3, 14, 21, 999])", "[[16,25,20,0],[19,25,20,0],[0,30,5,2]]"},
        {"GetBuildList(0)", "[]"},
        {"GetBuildList(2)", "[]"},
    });
}

TEST_F(BaseAreaBuiltins, WhatLiesInAnArea) {
    // The gap in the second row is hex (20, 11), where one of the oil marks lies.
    DrawArea(1, 19, 10, {"###", "#.#"});
    AddMapMark(21, 10, kMarkSiberium, 1);
    AddMapMark(19, 11, kMarkOil, 1);
    AddMapMark(20, 11, kMarkOil, 1); // outside the area's hexes
    GetObjectByNumber(kCrate)->anim3 = 6;
    CheckEvals({
        {"GetListOfCratesInArea(1)", "[]"},  // not yet arrived at tick 5
        {"GetListOfResourcesInArea(1)", "[21,10,2,19,11,1]"},
        {"GetListOfCratesInArea(2)", "[]"},
        {"GetListOfResourcesInArea(2)", "[]"},
    });
    // Arrival at tick 5 counts during tick 5 itself.
    GetObjectByNumber(kCrate)->anim3 = 5;
    EXPECT_EQ(Eval("GetListOfCratesInArea(1)"), "[20,10]");
    // The hexes move with the bitmap's corner, so the crate at (20, 10) is no longer inside.
    Run("MoveAreaXY(1, 0, 0);");
    EXPECT_EQ(GetArea(1)->bitmap->x0, 0);
    EXPECT_EQ(Eval("GetListOfCratesInArea(1)"), "[]");
    // Colour 11 is refused and area 2 does not exist, so area 1 keeps colour 0.
    Run("SetAreaMapShow(1, 11); SetAreaMapShow(2, 3);");
    EXPECT_EQ(GetArea(1)->mark_colour, 0);
    Run("SetAreaMapShow(1, 4);");
    EXPECT_EQ(GetArea(1)->mark_colour, 4);
}

TEST_F(BaseAreaBuiltins, SeeGreyAreaCountsSeenAndRememberedHexes) {
    // With a slot of its own for each side, what side 2 sees does not count for side 3.
    for (int32_t side = 1; side < kSides; ++side) VisionSlot[side] = side;
    DrawArea(1, 0, 0, {"####"});
    for (int32_t x = 0; x < 4; ++x) Hex(x, 0).fog = 132;  // never seen
    Hex(1, 0).fog = 130;                                   // remembered
    Hex(3, 0).vis[GetVisionSlot(2)] = 1;                   // side 2 sees it
    // Side 2 gets the remembered hex 1 and the seen hex 3; side 3 only the remembered one. Area 4
    // does not exist.
    EXPECT_EQ(Eval("SeeGreyArea(2, 1)"), "2");
    EXPECT_EQ(Eval("SeeGreyArea(3, 1)"), "1");
    EXPECT_EQ(Eval("SeeGreyArea(2, 4)"), "0");
}
