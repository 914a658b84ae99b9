// The sample game folder of the build tree: its archives open, its texts load
// and its rule set reads through the data-file lookup.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/datasetup.h"
#include "core/lang.h"
#include "core/pak.h"
#include "core/regtree.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "world/definition_loader.h"

namespace korv {
namespace {

TEST(SampleData, TheRuleSetLoadsFromTheGameFolder) {
    const std::string game = std::string(KORV_BINARY_DIR) + "/game/";
    ASSERT_TRUE(std::filesystem::exists(game + "Data1.KVP"));
    korv::testing::TempFolder tmp;
    platform::OverrideRegistryFolder(tmp.Path());
    DataSetupShutdown(); // a set-up run earlier in this process
    SetGameFolder(game);
    PakUnitStart();
    DataSetup({});
    EXPECT_EQ(TextById(472), u"No engine");
    EXPECT_NO_THROW(LoadGameDefinitions());
    DataSetupShutdown();
    GameRegTree.reset();
    EditorRegTree.reset();
    platform::OverrideRegistryFolder("");
}

} // namespace
} // namespace korv

#include "world/mapgrid.h"
#include "world/maptext.h"
#include "world/movecost.h"
#include "world/preprocess.h"

namespace korv {
namespace {

TEST(SampleData, TheTestMapBuildsWithTheSampleRules) {
    korv::testing::TempFolder tmp;
    platform::OverrideRegistryFolder(tmp.Path());
    DataSetupShutdown();
    SetGameFolder(std::string(KORV_BINARY_DIR) + "/game/");
    PakUnitStart();
    DataSetup({});
    LoadGameDefinitions();
    InitMoveCostTables();
    tmapgrid* map = LoadTestMap("data\\maps\\testmap.txt");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->width, 16);
    EXPECT_EQ(map->height, 12);
    EXPECT_EQ(Hex(3, 3).ground, 2);
    EXPECT_EQ(Hex(15, 6).height, 4);
    // The hill on the plateau: every corner of the hill at its level; a hex
    // beside it shares two corners with it, the rest at the plateau's level.
    int32_t low = 0, high = 0;
    GetNeighbourHeightRange(15, 6, low, high);
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 4);
    int atHill = 0, atPlateau = 0;
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(GetHexEdgeHeight(15, 6, k), 4);
        const int32_t corner = GetHexEdgeHeight(16, 6, k);
        atHill += corner == 4;
        atPlateau += corner == 2;
    }
    EXPECT_EQ(atHill, 2);
    EXPECT_EQ(atPlateau, 4);
    EXPECT_EQ(Hex(14, 2).slope, 0); // the plateau's top is level
    EXPECT_EQ(Hex(8, 10).slope, 0); // and so is the loam far from it
    EXPECT_GT(Hex(11, 6).slope >> 3, 0); // the hex at its foot slopes
    // Footing on the sample grounds, and the closed hexes.
    EXPECT_GT(GetMoveCost(8, 10, 0), 0);
    EXPECT_GT(GetMoveCost(3, 3, 0), 0); // sand
    EXPECT_EQ(GetMoveCost(7, 5, 0), 0); // rock
    EXPECT_EQ(GetMoveCost(8, 5, 0), 0); // marsh
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(GetMoveCost(4, 8, d), 0) << d;
        EXPECT_EQ(GetMoveCost(5, 8, d), 0) << d;
    }
    FreeMapGrid(map);
    DataSetupShutdown();
    GameRegTree.reset();
    EditorRegTree.reset();
    platform::OverrideRegistryFolder("");
}

} // namespace
} // namespace korv
