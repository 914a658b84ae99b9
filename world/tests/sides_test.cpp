/*
 * Checks the globals that hold side, player, view and profile state, along with the functions that
 * read and change them. The tests write those globals directly, call a function and then compare
 * its result or the globals it left behind. Since the state is shared by the whole process, the
 * fixture resets the world around each test, and tests that set up trees, lists, a map or pointers
 * to locals undo that themselves at their end.
 */
#include "world/sides/sides.h"

#include <gtest/gtest.h>

#include "core/regtree.h"
#include "core/widestr.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "world/map/mapgrid.h"
#include "world/state/world_reset.h"

namespace korv {
namespace {

class SidesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorldGlobals(); }
    void TearDown() override {
        ResetWorldGlobals();
        // RecordMessage may still be installed here; clearing the hook keeps later tests from
        // writing into g_shown.
        SideMessageHook = nullptr;
    }
};

TEST_F(SidesTest, StartValues) {
    EXPECT_EQ(SideAttitude[3][3], kFriend);
    EXPECT_EQ(SideAttitude[3][5], kEnemy);
    EXPECT_EQ(SideAttitude[0][4], kNeutral);
    EXPECT_EQ(SideAttitude[4][0], kNeutral);
    EXPECT_EQ(SideAttitude[0][0], kFriend);
    EXPECT_EQ(TechState[1][0].allowed, 0);
    EXPECT_EQ(TechState[72][8].allowed, 1);
    EXPECT_EQ(TechState[72][8].flag2, 1);
    EXPECT_EQ(Restrictions[40][8], 1);
    EXPECT_EQ(VisionSlot[5], 5);
    EXPECT_EQ(GameOptions[0], 1);
    EXPECT_EQ(GameOptions[3], 1);
    EXPECT_EQ(GameOptions[4], 0);
    ASSERT_NE(ScratchVehicle, nullptr);
    EXPECT_EQ(ScratchVehicle->life, 0);
}

// Only row 0 is rewritten: side 0 turns neutral towards side 2, while side 2 keeps its own enemy
// entry towards side 0.
TEST_F(SidesTest, ClearSideListsMakesNatureNeutralOneWayOnly) {
    SideAttitude[0][2] = kEnemy;
    SideAttitude[2][0] = kEnemy;
    ClearSideLists();
    EXPECT_EQ(SideAttitude[0][2], kNeutral);
    EXPECT_EQ(SideAttitude[2][0], kEnemy);
}

TEST_F(SidesTest, IndicesOutsideTheTablesGiveTheNoneAnswer) {
    EXPECT_EQ(GetAttitude(9, 1), kNeutral);
    EXPECT_EQ(GetAttitude(1, -1), kNeutral);
    EXPECT_FALSE(HasResearched(1, 0));
    EXPECT_FALSE(HasResearched(1, 73));
    EXPECT_FALSE(HasResearched(9, 5));
    // The index 3 is valid here; it is the stored 42 that makes the lookup answer 0.
    VisionSlot[3] = 42;
    EXPECT_EQ(GetVisionSlot(3), 0);
    EXPECT_EQ(GetVisionSlot(200), 0);
}

TEST_F(SidesTest, PlayerLookups) {
    // Outside multiplayer the side number itself comes back, as text or as a number.
    EXPECT_EQ(GetTeamPlayerNames(4), u"4");
    EXPECT_EQ(GetPlayerSideNum(4), 4);
    EXPECT_EQ(GetPlayerSex(4), 4);
    MultiplayerGame = 1;
    GamePlayers = {{u"Cy", 2, 0, false, true}, {u"Ann", 4, 1, false, false}, {u"Bo", 4, 0, true, false}};
    EXPECT_EQ(GetTeamPlayerNames(4), u"Ann + Bo");
    EXPECT_EQ(GetTeamPlayerNames(5), u"-");
    // Ann and Bo share side 4, hence 2; side 7 has nobody in the list and still gives 1.
    EXPECT_EQ(GetPlayerSideNum(4), 2);
    EXPECT_EQ(GetPlayerSideNum(7), 1);
    EXPECT_EQ(GetPlayerSex(4), 2);
    EXPECT_EQ(GetPlayerSex(7), 0);
    EXPECT_TRUE(GetPlayerIsComp(2));
    EXPECT_FALSE(GetPlayerIsSpec(4));
    LocalSide = 1;
    UpdatePlayedSides();
    // Sides 2 and 4 come from the player list, side 1 from LocalSide although no listed player has
    // it.
    const uint8_t played[9] = {0, 1, 1, 0, 1, 0, 0, 0, 0};
    for (int s = 0; s < 9; ++s) EXPECT_EQ(PlayedSides[s], played[s]) << s;
}

std::u16string g_shown;
void RecordMessage(const std::u16string& text, int32_t, int32_t) { g_shown = text; }

TEST_F(SidesTest, SideMessageShownOnlyToItsSide) {
    SideMessageHook = RecordMessage;
    g_shown.clear();
    LocalSide = 3;
    ShowSideMessage(2, u"hello", 10, 0);
    EXPECT_EQ(g_shown, u"");
    // With LocalSide 0 the message for side 2 is shown too, so 0 is not treated as just another
    // side.
    LocalSide = 0;
    ShowSideMessage(2, u"hello", 10, 0);
    EXPECT_EQ(g_shown, u"hello");
}

TEST_F(SidesTest, InfoRefreshOnlyForFocusedObjects) {
    tclovek a, b;
    ActiveObject = &a;
    RequestInfoRefresh(&b, true);
    EXPECT_FALSE(InfoRefreshRequested);
    RequestInfoRefresh(&a, false);
    EXPECT_TRUE(InfoRefreshRequested);
    EXPECT_FALSE(InfoFullRefreshRequested);
    RequestInfoRefresh(&a, true);
    EXPECT_TRUE(InfoFullRefreshRequested);
    // The object is a local of this test, so the global must not keep pointing at it.
    ActiveObject = nullptr;
}

TEST_F(SidesTest, ClampViewToMap) {
    ViewLeft = -999;
    ViewWidth = 301;
    ClampViewToMap(); // no map: nothing changes
    EXPECT_EQ(ViewWidth, 301);
    tmapgrid* m = AllocMapGrid(40, 30);
    ViewLeft = 5001;
    ViewTop = -301;
    ViewHeight = 200;
    ClampViewToMap();
    // The odd width 301 is rounded up to 302, and the left edge below is clamped with that rounded
    // width.
    EXPECT_EQ(ViewWidth, 302);
    EXPECT_EQ(ViewLeft, m->view_bounds.right - 302);
    EXPECT_EQ(ViewTop, m->view_bounds.top);
    const TMapRect r = GetViewRect();
    EXPECT_EQ(r.right, m->view_bounds.right);
    FreeMapGrid(m);
}

TEST_F(SidesTest, ProfilePath) {
    korv::testing::TempFolder tmp;
    platform::OverrideRegistryFolder(tmp.Path());
    InitGameRegTree();
    SetCurrentProfile(u"Tom");
    EXPECT_EQ(GetProfileName(), u"Tom");
    EXPECT_EQ(GameRegTree->ReadWideString(u"normal\\profile", u""), u"Tom");
    ASSERT_NE(ProfileRegTree, nullptr);
    EXPECT_EQ(ProfileRegTree->Name(), GameRegTree->Name() + u"\\normal\\Tom");
    // A mod name takes the place of "normal" as the first part of the path.
    CurrentModName = "Red";
    EXPECT_EQ(GetProfileKeyPath(), u"Red\\Tom");
    CurrentModName.clear();
    // Both trees are dropped while the override and the temporary folder still exist.
    ProfileRegTree.reset();
    GameRegTree.reset();
    platform::OverrideRegistryFolder("");
}

TEST_F(SidesTest, MissionSourceNames) {
    MissionSourceList1 = {"xAlpha", "yBeta"};
    MissionSourceList2 = {"Gamma"};
    std::string name = "none";
    // One index runs through both lists: 0 and 1 fall in the first, 2 is the first entry of the
    // second. Names from the first list lose their leading character, so "yBeta" gives "Beta.src";
    // those from the second are kept whole.
    EXPECT_TRUE(GetMissionSourceName(1, name));
    EXPECT_EQ(name, "Beta.src");
    EXPECT_TRUE(GetMissionSourceName(2, name));
    EXPECT_EQ(name, "Gamma.src");
    name = "none";
    EXPECT_FALSE(GetMissionSourceName(3, name));
    EXPECT_FALSE(GetMissionSourceName(-1, name));
    // A failed lookup leaves the caller's string untouched.
    EXPECT_EQ(name, "none");
    MissionSourceList1.clear();
    MissionSourceList2.clear();
}

} // namespace
} // namespace korv
