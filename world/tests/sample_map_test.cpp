// A test map on the sample rule set: its grounds and environment sets
// prepared for movement, with the answers the sample data must give.
#include <gtest/gtest.h>

#include "core/datafile.h"
#include "world/map/envelement.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/map/preprocess.h"
#include "world/rules/def_terrain.h"
#include "world/rules/definition_loader.h"
#include "world/state/statehash.h"

namespace korv {
namespace {

class SampleMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        source = new TFolderDataSource(std::string(KORV_BINARY_DIR) + "/rules");
        SetDataSources({source}, {source});
        LoadGameDefinitions();
        InitMoveCostTables();
    }
    static void TearDownTestSuite() {
        SetDataSources({}, {});
        delete source;
        source = nullptr;
    }
    void SetUp() override {
        // A 24 x 20 field of loam rising to a ridge, a strip of every sample
        // ground, a pine (set 1) and a boulder (set 3).
        TMapBuilder b(24, 20);
        b.GrassEverywhere(24, 8).Heights([](int32_t c, int32_t) { return uint8_t(c > 16 ? (c - 16) : 0); });
        for (uint8_t g = 1; g <= 5; ++g) b.Ground(8 + g, 6, g);
        pine_.set = 1;
        boulder_.set = 3;
        Hex(10, 12).env = &pine_;
        Hex(14, 12).env = &boulder_;
        map_ = b.Preprocess();
    }
    void TearDown() override { FreeMapGrid(map_); }

    static TFolderDataSource* source;
    tmapgrid* map_ = nullptr;
    tenvelement pine_, boulder_;
};
TFolderDataSource* SampleMap::source = nullptr;

TEST_F(SampleMap, GroundsOfTheSampleSetMoveAsTheirKindsSay) {
    ASSERT_GE(max_ground, 5);
    EXPECT_GT(GetMoveCost(9, 6, 0), 0);  // loam
    EXPECT_GT(GetMoveCost(10, 6, 0), 0); // sand
    EXPECT_EQ(GetMoveCost(11, 6, 0), 0); // rock: no footing
    EXPECT_EQ(GetMoveCost(12, 6, 0), 0); // marsh
    EXPECT_GT(GetMoveCost(13, 6, 0), 0); // ash, the heavy ground
    EXPECT_EQ(GetStepCost(12, 5, 3, 1), 0);
    EXPECT_EQ(GetStepCost(12, 5, 3, 7), 25); // a hover vehicle crosses the marsh
}

TEST_F(SampleMap, EnvironmentSetsOfTheSampleSet) {
    ASSERT_TRUE(tdefenviroments.sets[1].destroy);
    ASSERT_FALSE(tdefenviroments.sets[3].destroy);
    EXPECT_EQ(GetStepCost(10, 11, 3, 2), 0);
    EXPECT_EQ(GetBehemothStepCost(nullptr, 10, 11, 2, 3), 25);   // runs the pine down
    EXPECT_EQ(GetBehemothStepCost(nullptr, 14, 11, 2, 3), 0);    // not the boulder
    EXPECT_EQ(GetBehemothStepCost(nullptr, 15, 11, 2, 3), 0);    // nor past it
}

TEST_F(SampleMap, TheRidgeSlopesUpEastward) {
    // Eastward both direction 1 and direction 2 climb one level; the
    // uphill passes settle every hex on one of them.
    for (int32_t c = 17; c <= 22; ++c) {
        const int32_t up = Hex(c, 12).slope & 7;
        EXPECT_EQ(Hex(c, 12).slope >> 3, 1) << c;
        EXPECT_TRUE(up == 1 || up == 2) << c;
        EXPECT_GT(GetMoveCost(c, 12, up), GetMoveCost(c, 12, (up + 3) % 6));
    }
    EXPECT_EQ(Hex(8, 12).slope, 0);
}

TEST_F(SampleMap, PreparingAgainChangesNothing) {
    const uint64_t once = ComputeStateHash();
    PreprocessMap(); // the mission run prepares the terrain once more
    PrepareTerrainState();
    EXPECT_EQ(ComputeStateHash(), once);
}

} // namespace
} // namespace korv
