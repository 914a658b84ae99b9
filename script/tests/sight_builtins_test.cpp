// Sight, fog and teleport exit built-ins.
#include "script_world.h"

#include "script/areas.h"
#include "world/economy/mapmarks.h"
#include "world/sides/sides.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

class SightBuiltins : public ScriptWorld {
protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        // Gives each side a vision slot of its own, so that what one side sees or has explored
        // does not show up for another.
        for (int32_t side = 1; side < kSides; ++side) VisionSlot[side] = side;
        tarea* a = NewArea(1);
        a->bitmap = std::make_unique<tareabitmap>();
        a->bitmap->x0 = 12, a->bitmap->y0 = 20, a->bitmap->width = 3, a->bitmap->height = 1;
        a->bitmap->bytes = {1, 1, 1}; // hexes 12..14 of row 20
    }
    void TearDown() override {
        DeleteAllAreas();
        ScriptWorld::TearDown();
    }
};

} // namespace

TEST_F(SightBuiltins, HiddenAreaOutweighsSightUntilShown) {
    struct Step {
        const char* statements;
        const char* seen; // SeeArea(3, 1), SeeXY(3, 13, 20)
    };
    // The steps build on each other: every Run compiles a new program, but sight sources and
    // hidden areas stay in the world. SeeArea counts the seen hexes of the area, so 3 means all of
    // it. Hiding wins even over a source placed later, and hiding area 7, which was never made,
    // hides nothing.
    const Step steps[] = {
        {"", "0 0"},
        {"PlaceSeeing(13, 20, 3, 2);", "3 1"},
        {"HideArea(3, 1);", "0 0"},
        {"PlaceSeeing(12, 20, 3, 3);", "0 0"},
        {"ShowArea(3, 1);", "3 1"},
        {"ShowArea(3, 1);", "3 1"},
        {"RemoveSeeing(13, 20, -1); RemoveSeeing(12, 20, 3);", "0 0"},
        {"HideArea(3, 7); PlaceSeeing(13, 20, 3, 1);", "3 1"},
        {"ResetFog;", "0 0"}, // sight sources are not applied again
    };
    for (const Step& s : steps) {
        korv::test::script_log().clear();
        Run(std::string(s.statements) + " DebugLog(SeeArea(3, 1)); DebugLog(SeeXY(3, 13, 20));");
        EXPECT_EQ(Log(), s.seen) << s.statements;
    }
    EXPECT_EQ(Eval("SeeArea(3, 9)"), "0");
    EXPECT_EQ(Eval("SeeXY(3, 0, 20)"), "0");
}

TEST_F(SightBuiltins, ExploredHexes) {
    // Explored hexes are kept as one bit for each vision slot, so the mask comes from the slot and
    // not from the side number itself.
    const int32_t bit = 1 << GetVisionSlot(2);
    Run("RevealFogArea(2, 1);");
    EXPECT_NE(Hex(13, 20).explored & bit, 0);
    // The area ends at hex 14, so 15 is the first one that must stay unexplored.
    EXPECT_EQ(Hex(15, 20).explored & bit, 0);
    Run("HideArea(2, 1);");
    EXPECT_EQ(Hex(13, 20).explored & bit, 0);
    Run("ClearAllFogForSide(2);");
    EXPECT_NE(Hex(30, 28).explored & bit, 0);
    EXPECT_NE(Hex(15, 20).explored & bit, 0);
}

TEST_F(SightBuiltins, TeleportExitKeepsMarksAndFieldsInStep) {
    tbuilding* t = AsBuilding(Make(20, kKindBuilding, 25, 20, 1, true, KindOfClass(34)));
    ASSERT_NE(t, nullptr);
    // Unit 14 is no teleport, so the call is refused; building 20, made above, is accepted.
    EXPECT_EQ(Eval("TeleportExit(14, 8, 8)"), "0");
    EXPECT_EQ(Eval("TeleportExit(20, 8, 8)"), "1");
    EXPECT_EQ(t->teleport_x, 8);
    EXPECT_NE(Hex(8, 8).mark, 0);
    // Human 3 stands on (5, 5): the exit stays where it was, mark included.
    EXPECT_EQ(Eval("TeleportExit(20, 5, 5)"), "0");
    EXPECT_EQ(t->teleport_x, 8);
    EXPECT_NE(Hex(8, 8).mark, 0);
    // A successful move has to take the mark off the old exit as well as set the new one, or (8,
    // 8) would stay marked with no exit there.
    EXPECT_EQ(Eval("TeleportExit(20, 10, 8)"), "1");
    EXPECT_EQ(Hex(8, 8).mark, 0);
    EXPECT_NE(Hex(10, 8).mark, 0);
    EXPECT_EQ(Eval("TeleportExit(20, -1, 8)"), "0");
    Run("HiddenCamera(11, 11, 1);");
    EXPECT_EQ(SightSources, nullptr);
}
