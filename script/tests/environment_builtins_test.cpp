// Environment built-ins over the command world's 40 x 30 map and the sample
// environment sets (1 pine with 3 elements, 2 oak, 3 boulder, 4 shrub, 5
// pillar).
#include "script_world.h"

#include "script/areas.h"
#include "world/map/envelement.h"
#include "world/rules/def_terrain.h"
#include "world/units/environment.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

// Three areas of different size serve the list, removal and tree tests, and On reads the element
// straight from the map to check what the scripts report.
class EnvironmentBuiltins : public ScriptWorld {
protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        Area(1, 10, 10, 5, 2); // hexes 10..14 of rows 10 and 11
        Area(2, 0, 0, 40, 30); // the whole map
        Area(3, 10, 20, 10, 1); // hexes 10..19 of row 20
    }
    void TearDown() override {
        DeleteAllAreas();
        ScriptWorld::TearDown();
    }
    static void Area(int32_t n, int32_t x0, int32_t y0, int32_t w, int32_t h) {
        tarea* a = NewArea(n);
        a->bitmap = std::make_unique<tareabitmap>();
        a->bitmap->x0 = x0, a->bitmap->y0 = y0, a->bitmap->width = w, a->bitmap->height = h;
        // One byte for each hex, all 1, so the area is the full rectangle.
        a->bitmap->bytes.assign(static_cast<size_t>(w * h), 1);
    }
    // Gives null for a hex without an element, so callers assert on it before reading the set.
    static const tenvelement* On(int32_t x, int32_t y) { return Hex(x, y).env; }
};

} // namespace

TEST_F(EnvironmentBuiltins, PlaceReplaceAndRemoveOnOneHex) {
    // The result of a placing call says whether the hex is on the map, not whether something now
    // stands there: an unknown set such as 60 still gives 1 and leaves the hex empty. Removing
    // gives 1 only if there was an element. Set 1 has three elements, so replacing with element 9
    // clears the hex.
    CheckEvals({{"IsEnvironment(10, 10)", "0"},
                {"PlaceEnvironment(10, 10, 1, 2)", "1"},
                {"IsEnvironment(10, 10)", "1"},
                {"PlaceEnvironment(-1, 10, 1, 1)", "0"},
                {"IsEnvironment(-1, 10)", "0"},
                {"PlaceEnvironment(11, 10, 101, 1)", "1"},
                {"PlaceEnvironment(11, 10, 257, 1)", "1"}, // not set 1 by a narrowed byte
                {"PlaceEnvironment(11, 10, 60, 1)", "1"},
                {"IsEnvironment(11, 10)", "0"},
                {"ReplaceEnvironment(10, 10, 1, 9)", "1"}, // the old one goes, nothing comes
                {"IsEnvironment(10, 10)", "0"},
                {"ReplaceEnvironment(10, 10, 4, 1)", "1"},
                {"ReplaceEnvironment(60, 10, 4, 1)", "0"},
                {"PlaceRandEnvironment(12, 10, 1)", "1"},
                {"RemoveEnvironment(12, 10)", "1"},
                {"RemoveEnvironment(12, 10)", "0"},
                {"RemoveEnvironmentWithoutRebuild(10, 10)", "1"},
                {"RemoveEnvironmentWithoutRebuild(10, 10)", "0"}});
    EXPECT_EQ(EnvElementCount, 0);
    // The checks above left the map empty, so this places a new element whose random number can be
    // checked.
    Run("PlaceRandEnvironment(12, 10, 1);");
    ASSERT_NE(On(12, 10), nullptr);
    EXPECT_EQ(On(12, 10)->set, 1);
    EXPECT_GE(On(12, 10)->element, 1);
    EXPECT_LE(On(12, 10)->element, 3);
}

TEST_F(EnvironmentBuiltins, ABlockingElementIsNotPlacedOnAUnit) {
    // A reference into the shared definition table: the change below affects placing at once, and
    // the saved copy must be written back for later tests.
    thexlist& shape = tdefenviroments.sets[5].shapes[1];
    const thexlist held = shape;
    shape.count = 0; // the pillar now blocks its hex
    // A human stands at (5, 5), so the pillar is not placed, although the call gives 1. The free
    // hex (5, 6) takes the same pillar, which shows that the unit was the reason.
    CheckEvals({{"PlaceEnvironment(5, 5, 5, 1)", "1"}, {"IsEnvironment(5, 5)", "0"},
                {"PlaceEnvironment(5, 6, 5, 1)", "1"}, {"IsEnvironment(5, 6)", "1"}});
    shape = held;
}

TEST_F(EnvironmentBuiltins, ListRemoveAndPlaceTheListAgain) {
    // The element at (20, 20) lies outside area 1, so it must stay out of the list and survive the
    // removal of that area.
    Run("PlaceEnvironment(10, 10, 1, 2); PlaceEnvironment(12, 11, 3, 1); PlaceEnvironment(20, 20, 1, 1);"
        "PlaceEnvironment(14, 10, 4, 1);");
    // Entries have the form x, y, set, element, which PlaceEnvironmentList accepts unchanged. It
    // returns the number placed, 3, and the second listing must match the first.
    Run("l := ListEnvironmentArea(1); DebugLog(l); DebugLog(RemoveEnvironmentArea(1));"
        "DebugLog(ListEnvironmentArea(1)); DebugLog(PlaceEnvironmentList(l)); DebugLog(ListEnvironmentArea(1));",
        5, "var l;");
    EXPECT_EQ(Log(), "[[10,10,1,2],[12,11,3,1],[14,10,4,1]] 1 [] 3 [[10,10,1,2],[12,11,3,1],[14,10,4,1]]");
    EXPECT_TRUE(korv::test::script_faults().empty());
    // Area 9 does not exist and acts as an empty one. Area 2 covers the map, so clearing it also
    // removes the element at (20, 20) and brings the count to 0.
    CheckEvals({{"ListEnvironmentArea(9)", "[]"}, {"RemoveEnvironmentArea(9)", "0"},
                {"RemoveEnvironmentArea(2)", "1"}, {"ListEnvironmentArea(2)", "[]"}});
    EXPECT_EQ(EnvElementCount, 0);
}

TEST_F(EnvironmentBuiltins, PlacingAListReportsBadEntriesOnceAndPlacesTheRest) {
    // Two entries are malformed, [1, 2] and 5, but they share one format fault. The hex (99, 99)
    // is off the map and causes the other fault. The two remaining entries are placed, hence 2.
    EXPECT_EQ(Eval("PlaceEnvironmentList([[1, 2], 5, [13, 13, 1], [99, 99, 1, 1], [13, 14, 4, 1]])"), "2");
    const std::vector<std::string>& faults = korv::test::script_faults();
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("PlaceEnvironmentList: list format error."), std::string::npos);
    EXPECT_NE(faults[1].find("PlaceEnvironmentList: creating environment error."), std::string::npos);
    ASSERT_NE(On(13, 13), nullptr);
    // This entry named no element, so only its set is checked.
    EXPECT_EQ(On(13, 13)->set, 1);
    ASSERT_NE(On(13, 14), nullptr);
    EXPECT_EQ(On(13, 14)->set, 4);
}

TEST_F(EnvironmentBuiltins, TreesSpreadOverTheArea) {
    // None of the listed sets can be used, then no trees are asked for, then the area is missing;
    // each case gives 0 and places nothing.
    CheckEvals({{"PlaceTreesToArea(3, [200, 0, 60, 'x', -1], 3, 5, 1)", "0"},
                {"PlaceTreesToArea(3, [1], 0, 5, 1)", "0"},
                {"PlaceTreesToArea(9, [1], 3, 5, 1)", "0"}});
    EXPECT_EQ(EnvElementCount, 0);
    // One try a tree: a draw on a tree ends its try, so at most three.
    const int32_t made = std::stoi(Eval("PlaceTreesToArea(3, [4], 3, 1, 0)"));
    // The row is empty at the first draw, so at least one tree is certain.
    EXPECT_GE(made, 1);
    EXPECT_LE(made, 3);
    EXPECT_EQ(EnvElementCount, made);
    // The next call counts on an empty row, both for its three trees and for the final element
    // count.
    Run("RemoveEnvironmentArea(3);");
    // With enough tries no two of three trees in a row of ten stand side by side.
    EXPECT_EQ(Eval("PlaceTreesToArea(3, [4, 1], 3, 40, 2)"), "3");
    std::vector<int32_t> columns;
    // Scanning from left to right leaves the columns sorted, so comparing neighbours is enough.
    for (int32_t x = 10; x < 20; ++x)
        if (On(x, 20) != nullptr) columns.push_back(x);
    ASSERT_EQ(columns.size(), 3u);
    // A difference of 1 would mean adjacent hexes.
    EXPECT_GT(columns[1] - columns[0], 1);
    EXPECT_GT(columns[2] - columns[1], 1);
    EXPECT_EQ(EnvElementCount, 3);
}
