// The selection: clicks with their modifiers, the double click, the drag
// rectangle, vehicles and their drivers, the leader, groups and history.
#include <gtest/gtest.h>

#include "gameui/selection/selection_objmap_hooks.h"
#include "gameui/tests/selection_fixture.h"
#include "world/units/destruction.h"

namespace korv {
namespace {

// The importance of each human is its own object number, 3, 7 and 4 for A, B and C, so B outranks
// the others wherever a leader is chosen by rank.
class SelectionOps : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        for (int32_t n : {kHumanA, kHumanB, kHumanC}) AsHuman(Obj(n))->importance = static_cast<int16_t>(n);
    }
};

// Clicks on a start selection: what is selected after and who leads.
TEST_F(SelectionOps, ClickRules) {
    // One click with the state before and after it. The expected lists run in object number order,
    // not in the order of clicking, and a leader of 0 means that nobody leads.
    struct TCase {
        const char* name;
        std::vector<int32_t> before;
        int32_t before_leader;
        int32_t clicked;
        uint8_t flags;
        std::vector<int32_t> after;
        int32_t leader;
    };
    const TCase cases[] = {
        {"plain click selects only it", {kHumanA, kHumanB}, kHumanB, kHumanC, 0, {kHumanC}, kHumanC},
        {"shift adds", {kHumanA}, kHumanA, kHumanB, kFlagShift, {kHumanA, kHumanB}, kHumanA},
        {"shift on the leader removes it", {kHumanA, kHumanB}, kHumanB, kHumanB, kFlagShift, {kHumanA}, kHumanA},
        {"ctrl on an unselected unit does nothing", {kHumanA}, kHumanA, kHumanB, kFlagCtrl, {kHumanA}, kHumanA},
        {"ctrl on a selected unit makes it lead", {kHumanA, kHumanB}, kHumanB, kHumanA, kFlagCtrl,
         {kHumanA, kHumanB}, kHumanA},
        {"shift on an enemy does nothing", {kHumanA}, kHumanA, kFoe, kFlagShift, {kHumanA}, kHumanA},
        {"an enemy alone, without a leader", {kHumanA}, kHumanA, kFoe, 0, {kFoe}, 0},
    };
    // Each case starts from an empty selection, so the cases do not build on each other. The last
    // one must stay last: it leaves the foe selected alone, which the check after the loop relies
    // on.
    for (const TCase& c : cases) {
        DeselectAll();
        SelectNumbers(c.before);
        SetLeader(Obj(c.before_leader));
        SelectByClick(Obj(c.clicked), c.flags, false);
        EXPECT_EQ(Selected(), c.after) << c.name;
        EXPECT_EQ(LeaderNumber(), c.leader) << c.name;
    }
    EXPECT_EQ(SingleSelection(), Obj(kFoe));
}

TEST_F(SelectionOps, LeaderChoiceTakesRankThenTheLaterTick) {
    SelectNumbers({kHumanA, kHumanB, kHumanC});
    ChooseSelectionLeader();
    EXPECT_EQ(LeaderNumber(), kHumanB); // importance 7 is the highest
    // Human 7 leads at this point, so the second choice has to replace a leader that is still
    // selected, not just fill an empty place.
    SetUnitSelected(Obj(kVehicle), 1);
    ChooseSelectionLeader();
    EXPECT_EQ(LeaderNumber(), kVehicle);
}

TEST_F(SelectionOps, DriverAndVehicleFollowEachOther) {
    tclovek* h = AsHuman(Obj(kHumanA));
    tvehicle* v = AsVehicle(Obj(kVehicle));
    // Both directions of the link are set by hand, as nobody boards the vehicle here. The flag is
    // changed on the driver only, and the sync call has to carry it over, once for selecting and
    // once for deselecting.
    h->inside = v;
    v->driver = h;
    SetUnitSelected(h, 1);
    SyncSelectionWithContainer(h, true, false);
    EXPECT_EQ(v->selected, 1);
    SetUnitSelected(h, 0);
    SyncSelectionWithContainer(h, true, false);
    EXPECT_EQ(v->selected, 0);
}

TEST_F(SelectionOps, RectangleTogglesOwnUnitsStrictlyInside) {
    // Anchors are ten times the hex: 3 at (50,50), 4 at (60,50), 7 at (70,50), foe 9 at (90,90).
    DeselectAll();
    // Humans 3 and 4 at x 50 and 60 lie between 40 and 70. Human 7 at x 70 is exactly on the edge
    // and stays out, and the foe at x 90 is beyond it.
    SelectInRectangle(40, 40, 70, 100);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{kHumanA, kHumanC}));
    // Now x runs from 55 to 75: human 4 is inside and already selected, so it goes off, and human
    // 7 goes on. Human 3 at x 50 is outside and keeps its state, which leaves 3 and 7.
    SelectInRectangle(55, 40, 75, 60);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{kHumanA, kHumanB}));
    EXPECT_NE(LeaderNumber(), 0);
}

TEST(SelectionAlikeTable, VehicleWeaponFamilies) {
    tvehicle a, b;
    a.kind = b.kind = kKindVehicle;
    b.life = 1000;
    const struct {
        int32_t w, v;
        bool alike;
    } cases[] = {{2, 43, true}, {3, 46, true}, {2, 3, false}, {8, 8, false}, {48, 48, false}, {11, 30, true},
                 {10, 10, true}, {10, 49, false}};
    // Equal weapon numbers are not enough to be alike: 8 with 8 and 48 with 48 fail while 10 with
    // 10 passes. Different numbers of one family, such as 2 and 43, pass.
    for (const auto& c : cases) {
        a.weapon = static_cast<uint8_t>(c.w);
        b.weapon = static_cast<uint8_t>(c.v);
        EXPECT_EQ(SelectionAlike(&a, &b), c.alike) << c.w << " " << c.v;
    }
    // Weapons of no family: alike when both are armed or both are not,
    // whether or not one of them has just fired.
    a.weapon = 60, b.weapon = 61;
    const struct {
        int32_t damage_b, shot_b;
        bool alike;
    } armed[] = {{40, 0, true}, {40, 10, true}, {0, 10, false}};
    // Vehicle a stays armed through the loop. The last row gives b an attack value of 10 but no
    // damage and expects a mismatch, so being armed must be read from the damage and not from the
    // last shot.
    a.damage[1] = 40;
    for (const auto& c : armed) {
        b.damage[1] = c.damage_b, b.attack_value = c.shot_b;
        EXPECT_EQ(SelectionAlike(&a, &b), c.alike) << c.damage_b << " " << c.shot_b;
    }
}

TEST_F(SelectionOps, GroupsStoreLeaderFirstAndSelectAgain) {
    SelectNumbers({kHumanA, kHumanB, kHumanC, kFactory});
    SetLeader(Obj(kHumanB));
    // The factory is selected too but does not enter the group. The leader 7 goes to the front and
    // the others follow as 3 and 4, and that front place is what makes 7 lead when the group is
    // selected again.
    StoreSelectionGroup(2);
    EXPECT_EQ(SelectionGroup(2).members, (std::vector<int16_t>{kHumanB, kHumanA, kHumanC}));
    DeselectAll();
    EXPECT_EQ(SelectionGroup(2).active, 0);
    SelectSelectionGroup(2);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{kHumanA, kHumanC, kHumanB}));
    EXPECT_EQ(LeaderNumber(), kHumanB);
    // Deselecting a group empties the selection but not the group: its members are still there
    // when the vehicle is added below.
    DeselectSelectionGroup(2);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(LeaderNumber(), 0);
    // Adding keeps the group's first member in front.
    SelectNumbers({kVehicle});
    SetLeader(Obj(kVehicle));
    // The vehicle leads the selection at this moment, yet it goes to the end, because the front
    // place of a group that has members is already taken.
    AddSelectionToGroup(2);
    EXPECT_EQ(SelectionGroup(2).members, (std::vector<int16_t>{kHumanB, kHumanA, kHumanC, kVehicle}));
}

TEST_F(SelectionOps, HistoryGoesBackAndDropsTheOldest) {
    for (int32_t n : {kHumanA, kHumanB}) {
        SelectByClick(Obj(n), 0, false);
        PushSelectionHistory();
    }
    EXPECT_EQ(SelectionHistory().current, 2);
    SelectionHistoryBack();
    EXPECT_EQ(Selected(), std::vector<int32_t>{kHumanA});
    SelectionHistoryForward();
    EXPECT_EQ(Selected(), std::vector<int32_t>{kHumanB});
    // No two clicks in a row take the same human, so each push stores a selection that differs
    // from the one before. With the two pushes above, eleven selections have been stored by the
    // end of the loop.
    const int32_t clicks[] = {kHumanA, kHumanC, kHumanB, kHumanA, kHumanC, kHumanB, kHumanA, kHumanC, kHumanB};
    for (int32_t n : clicks) {
        SelectByClick(Obj(n), 0, false);
        PushSelectionHistory();
    }
    EXPECT_EQ(SelectionHistory().current, kHistoryEntries);
    EXPECT_EQ(SelectionHistory().entries[1].leader_number, kHumanB); // the first entry (human 3) was dropped
}

TEST_F(SelectionOps, TheSelectionChangesNoWorldState) {
    // One hash covers a click, a rectangle, a group, the history and the final deselect. Anything
    // these calls leave behind in hashed world state makes the second hash differ.
    const uint64_t before = ComputeStateHash();
    SelectByClick(Obj(kHumanA), 0, false);
    SelectInRectangle(0, 0, 400, 400);
    StoreSelectionGroup(1);
    SelectSelectionGroup(1);
    PushSelectionHistory();
    DeselectAll();
    EXPECT_EQ(ComputeStateHash(), before);
}

TEST_F(SelectionOps, ALeaderThatGoesIsReplaced) {
    SelectNumbers({kHumanA, kHumanB});
    SetLeader(Obj(kHumanB));
    // The leader is still selected when the callback comes, so the call has to take human 7 out of
    // the selection as well as hand the lead to human 3.
    LeaderGoneCallback(Obj(kHumanB));
    EXPECT_EQ(LeaderNumber(), kHumanA);
    EXPECT_EQ(Selected(), std::vector<int32_t>{kHumanA});
    // A destroyed foe looked at alone leaves no single selection behind.
    SelectByClick(Obj(kFoe), 0, false);
    // Checked first, since the null expected below would prove nothing if the foe had never been
    // the single selection.
    ASSERT_EQ(SingleSelection(), Obj(kFoe));
    ForgetDestroyedObject(Obj(kFoe));
    EXPECT_EQ(SingleSelection(), nullptr);
}

// The selection's answers to the world model, over the world's own hooks:
// a destroyed leader gives way and a destroyed single selection is dropped.
TEST_F(SelectionOps, DestroyedObjectsLetGoOfTheSelectionThroughTheWorldHooks) {
    TSelectionObjMapHooksOver<TObjMapHooks> hooks;
    SetObjMapHooks(&hooks);
    SelectNumbers({kHumanA, kHumanB});
    SetLeader(Obj(kHumanB));
    // The unit is destroyed through the world's own function and no selection function is called
    // here, so a new leader can only come by way of the installed hooks.
    destroy_unit(Obj(kHumanB), false, true);
    EXPECT_EQ(LeaderNumber(), kHumanA);
    SelectByClick(Obj(kFoe), 0, false);
    ASSERT_NE(SingleSelection(), nullptr);
    destroy_unit(Obj(kFoe), false, true);
    EXPECT_EQ(SingleSelection(), nullptr);
    // The hooks object lives on this test's stack, so the world must let go of it before it goes
    // out of scope.
    SetObjMapHooks(nullptr);
}

} // namespace
} // namespace korv
