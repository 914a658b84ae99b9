// The Tab key's walk to the next own unit after the leader.
#include "gameui/next_own_unit.h"
#include "gameui/tests/selection_fixture.h"

namespace korv {
namespace {

using NextOwnUnit = SelectionWorld;

TEST_F(NextOwnUnit, TabWalksTheOwnPeopleAfterTheLeaderAndWraps) {
    // Own people 3, 4 and 7 (4 and 7 of class 2), the foe 9, the own vehicle 15.
    AsHuman(Obj(kHumanC))->class_ = AsHuman(Obj(kHumanB))->class_ = 2;
    AsHuman(Obj(kHumanA))->class_ = 1;
    struct Case {
        int32_t leader;   // 0: no selection
        uint8_t shift;
        int32_t expected; // the leader afterwards (0: none)
    } cases[] = {
        {0, 0, kHumanA},                        // from the start
        {kHumanA, 0, kHumanC},                  // the next one after the leader
        {kHumanB, 0, kHumanA},                  // past the foe and the vehicle, round to the start
        {kHumanC, kFlagShift, kHumanB},         // the leader's class only
        {kHumanB, kFlagShift, kHumanC},         // ... wrapping past the other class
        {0, kFlagCtrl, 0},                      // Ctrl without a selection does nothing
    };
    for (const Case& c : cases) {
        DeselectAll();
        ResetSelection();
        if (c.leader != 0) SelectByClick(Obj(c.leader), kFlagLeft, false);
        gameui::SelectNextOwnUnit(c.shift);
        EXPECT_EQ(LeaderNumber(), c.expected) << c.leader << " shift " << int(c.shift);
    }
}

TEST_F(NextOwnUnit, CtrlTabMovesToTheNextSelectedAndNothingWithoutOwnPeople) {
    SelectByClick(Obj(kHumanA), kFlagLeft, false);
    SelectByClick(Obj(kHumanB), kFlagLeft | kFlagShift, false);
    SetLeader(Obj(kHumanA));
    gameui::SelectNextOwnUnit(kFlagCtrl);
    EXPECT_EQ(LeaderNumber(), kHumanB);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{kHumanA, kHumanB}));
    // The people seen from a side that has none.
    DeselectAll();
    ResetSelection();
    LocalSide = 3;
    gameui::SelectNextOwnUnit(0);
    EXPECT_EQ(LeaderNumber(), 0);
}

} // namespace
} // namespace korv
