// The sample game's multiplayer maps as the data build staged them.
#include "core/datafile.h"
#include "core/datasetup.h"
#include "multiplayer/lobby/multi_desc.h"
#include "multiplayer/lobby/start_check.h"
#include "multiplayer/lobby/tests/desc_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korv::multiplayer {
namespace {

// Checks staged sample data through the lobby's own loaders: map lists, game types, pictures and
// descriptions, then a start check on three of the descriptions. Before each test the fixture
// installs the German folder ahead of the base folder as the global data sources, then reads the
// disallow list through them. These settings outlive a test, so teardown clears them.
class SampleMapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::LoadLobbyMarkerTexts();
        SetDataSources({&german_, &data_}, {});
        std::vector<std::string> problems;
        LoadModList("disallowlist_CB.txt", DisallowListCB, problems);
    }
    void TearDown() override {
        // The sources are pointers to the fixture's own members, so they must be dropped before
        // the fixture is destroyed.
        SetDataSources({}, {});
        DisallowListCB.reset();
        LangCode.clear();
    }
    TFolderDataSource german_{std::string(KORV_BINARY_DIR) + "/data/stage/german"};
    TFolderDataSource data_{std::string(KORV_BINARY_DIR) + "/data/stage/Data1"};
};

TEST_F(SampleMapsTest, MapsTypesAndPictures) {
    std::vector<std::string> maps = FillMapList(false);
    // Sorting keeps the comparison independent of the order in which the maps are found.
    std::sort(maps.begin(), maps.end());
    EXPECT_EQ(maps, (std::vector<std::string>{"Crossroads", "Skirmish", "Watchpost"}));
    // Ladder games leave out the map without a ladder description.
    EXPECT_EQ(FillMapList(true), std::vector<std::string>{"Skirmish"});
    EXPECT_EQ(FillGameTypes("Skirmish", false).names, std::vector<std::u16string>{u"Team duel"});
    EXPECT_EQ(FillGameTypes("Skirmish", true).names, std::vector<std::u16string>{u"Ladder duel"});
    EXPECT_EQ(FillGameTypes("Crossroads", false).types, std::vector<std::string>{"FreeForAll"});
    // Stays set for the rest of this test; only teardown empties it.
    LangCode = "#GER";
    EXPECT_EQ(FillGameTypes("Crossroads", false).names, std::vector<std::u16string>{u"Jeder gegen jeden"});
    for (const char* map : {"Skirmish", "Crossroads", "Watchpost"}) EXPECT_FALSE(MapPictureName(map).empty()) << map;
    // The rows' status pictures.
    for (const char* name : {"server", "ready", "notready"})
        EXPECT_TRUE(DataFileExists(std::string("Interface\\Alien\\edit\\special\\") + name + ".tga")) << name;
    // The German pack's twin of a description replaces it.
    tmultidesc desc;
    LoadMultiDesc("Skirmish\\Duel", false, desc);
    EXPECT_EQ(desc.name, u"Sumpfduell");
    EXPECT_EQ(desc.teams[2].name, u"S\u00FCdosten");
    EXPECT_EQ(desc.entries.size(), 6u);
}

TEST_F(SampleMapsTest, EveryDescriptionParsesAndCanStart) {
    struct Case {
        const char* map;
        bool ladder;
        // Indexed by lobby team, with entry 0 unused: {0, 2, 1} puts lobby team 1 on map team 2. A
        // zero leaves the map team to be drawn.
        std::array<uint8_t, 9> locations;
    };
    for (const Case& c : {Case{"Skirmish\\Duel", false, {0, 1, 2}}, Case{"Skirmish\\Ladder", true, {0, 2, 1}},
                          Case{"Crossroads\\FreeForAll", false, {}}}) {
        tmultidesc desc;
        LoadMultiDesc(c.map, c.ladder, desc);
        // A missing description ends the whole test here, since the checks below need its
        // contents.
        ASSERT_TRUE(desc.found) << c.map;
        EXPECT_TRUE(desc.error.empty()) << c.map;
        EXPECT_TRUE(MapNameAcceptable(c.map, FillMapList(c.ladder), c.ladder)) << c.map;
        // Two ready players, everything else left to the check.
        tmultigame game;
        game.gameId = 99;
        game.playerCount = 2;
        for (int i = 0; i < 2; ++i) {
            game.players[static_cast<size_t>(i)].name.assign(1, static_cast<char>('a' + i));
            // With map teams the two players oppose each other in teams 1 and 2; without them both
            // stay in team 0.
            game.players[static_cast<size_t>(i)].team = desc.teamCount > 0 ? i + 1 : 0;
            // Players sharing both team and position would merge into one side, so in team 0 the
            // differing positions keep two sides.
            game.players[static_cast<size_t>(i)].position = i;
            game.players[static_cast<size_t>(i)].sub8 = 1;
        }
        game.teamLocations = c.locations;
        const TStartCheckResult r = StartCheck(game, desc);
        EXPECT_TRUE(r.ok) << c.map << ": " << std::string(r.text.begin(), r.text.end());
    }
}

} // namespace
} // namespace korv::multiplayer
