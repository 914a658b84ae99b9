// The view's answers to the heaviest blast: its flag and the view centred
// on the blast's hex, reached through the combat rules' hooks.
#include "view/view_focus.h"
#include "view/tests/view_fixture.h"
#include "world/combat/combat_hooks.h"

namespace korv {
namespace {

TEST_F(ViewTest, TheBlastCentresTheViewOnItsHexInsideTheMap) {
    StartView(320, 200, 0, 0, false);
    const TMapRect b = CurrentMap->view_bounds;
    struct TCase {
        int32_t x, y;
        bool left_edge, top_edge, right_edge, bottom_edge; // where the map stops the centring
    };
    const TCase cases[] = {
        {24, 24, false, false, false, false},
        {0, 0, true, true, false, false},
        {47, 0, false, true, true, false},
        {47, 47, false, false, false, true}, // rows are sheared: the last row's end lies mid-map
    };
    for (const TCase& c : cases) {
        ViewLeft = ViewTop = 0;
        CombatHooks().CentreViewOn(c.x, c.y);
        const TPoint32 p = HexToScreen(c.x, c.y);
        const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
        if (c.left_edge) EXPECT_EQ(ViewLeft, b.left) << at;
        else if (c.right_edge) EXPECT_EQ(ViewLeft + ViewWidth, b.right) << at;
        else EXPECT_NEAR(ViewLeft + ViewWidth / 2, p.x, 1) << at;
        if (c.top_edge) EXPECT_EQ(ViewTop, b.top) << at;
        else if (c.bottom_edge) EXPECT_EQ(ViewTop + ViewHeight, b.bottom) << at;
        else EXPECT_NEAR(ViewTop + ViewHeight / 2, p.y, 1) << at;
    }
}

TEST_F(ViewTest, TheBlastFlagLastsFromTheBlastToTheEndOfItsWaveOrOfTheGame) {
    EXPECT_FALSE(ViewBlastFlag);
    CombatHooks().SetBlastFlag(true);
    EXPECT_TRUE(ViewBlastFlag);
    CombatHooks().SetBlastFlag(false);
    EXPECT_FALSE(ViewBlastFlag);
    CombatHooks().SetBlastFlag(true);
    ClearGameViewState();
    EXPECT_FALSE(ViewBlastFlag);
}

} // namespace
} // namespace korv
