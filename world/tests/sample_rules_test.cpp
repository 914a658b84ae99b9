// The sample rule set of data/ loads whole and gives a coherent game.
#include <gtest/gtest.h>

#include <vector>

#include "core/datafile.h"
#include "world/rules/def_bio.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_people.h"
#include "world/rules/def_sides.h"
#include "world/rules/def_sounds.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_terrain.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/definition_loader.h"
#include "world/rules/name_tables.h"

namespace korv {
namespace {

class SampleRules : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        source = new TFolderDataSource(std::string(KORV_BINARY_DIR) + "/rules");
        SetDataSources({source}, {source});
        LoadGameDefinitions();
    }
    static void TearDownTestSuite() {
        SetDataSources({}, {});
        delete source;
        source = nullptr;
    }
    static TFolderDataSource* source;
};
TFolderDataSource* SampleRules::source = nullptr;

TEST_F(SampleRules, FillsEveryTableAndCounter) {
    EXPECT_EQ(max_side, 8);
    EXPECT_EQ(max_nation, 3);
    EXPECT_EQ(max_ground, 5);
    EXPECT_EQ(max_grass, 3);
    EXPECT_EQ(max_enviroment, 5);
    EXPECT_EQ(max_class, 21);
    EXPECT_EQ(max_people_color, 2);
    EXPECT_EQ(max_gender, 2);
    EXPECT_EQ(max_attribute, 2);
    EXPECT_EQ(max_skill, 4);
    EXPECT_EQ(max_building, 45);
    EXPECT_EQ(max_wheel, 6);
    EXPECT_EQ(max_chassis, 31);
    EXPECT_EQ(max_engine, 3);
    EXPECT_EQ(max_control, 5);
    EXPECT_EQ(max_weapon, 61);
    EXPECT_EQ(max_tech, 20);
    EXPECT_EQ(max_upgrade, 50);
    EXPECT_EQ(explosion_count, 7);
    EXPECT_EQ(exclamation_count, 4);
    EXPECT_EQ(voice_count, 10);
    EXPECT_EQ(music_count, 11);
    EXPECT_EQ(tdefobjects.random_label, "Random");
    EXPECT_EQ(shape_table[3].count, 12);
    EXPECT_EQ(micrologic.nervousness_base, 100);
    EXPECT_EQ(micrologic.destroying_decr_interval, 70);
    EXPECT_EQ(siberiumrocket_range, 24);
    EXPECT_EQ(bio_nationalities[4].code, "MX");
    EXPECT_EQ(bio_band_weights[4], 100);
    EXPECT_EQ(DescribeGameDefinitions().substr(0, 54), "Rules loaded: sides 0-8, nations 0-3, grounds 1-5, gra");
}

TEST_F(SampleRules, ResolvesNationNamesAndUpgradeLinks) {
    EXPECT_EQ(tdefhuman.classes[5].nation, 1);  // "Valerian"
    EXPECT_EQ(tdefhuman.classes[6].nation, 2);  // "Qadiri"
    EXPECT_EQ(tdefhuman.classes[7].nation, 3);  // "3"
    EXPECT_EQ(tdefhuman.classes[12].nation, 0); // "Wilds"
    EXPECT_EQ(tdefhuman.classes[1].nation, -1);
    EXPECT_EQ(tdefhuman.classes[1].symbols[2][1], "qa_troop_f");
    EXPECT_EQ(tdefvehicles.chassis[3].nation, 1); // "Valerians"
    EXPECT_EQ(tdefvehicles.weapons[49].nation, 3);
    // The depot upgrades to the warehouse; the research hall to the advanced one.
    EXPECT_EQ(tdefbuildings.buildings[2].upgraded_from, 0);
    EXPECT_EQ(tdefbuildings.buildings[9].upgraded_from, 7);
    EXPECT_EQ(tdefbuildings.buildings[8].upgraded_to, 8);
    EXPECT_EQ(tdefbuildings.buildings[8].upgraded_from, 6);
    EXPECT_TRUE(tdefbuildings.buildings[20].sight_wall);
    EXPECT_FALSE(tdefbuildings.buildings[28].sight_wall);
}

// A kind's stage states are numbered 1 to its stage count, each once, so
// that every construction and damage stage has its picture (a stage 0 is
// never shown).
TEST_F(SampleRules, StageStatesCountFromOne) {
    for (int32_t k = 1; k <= MaxBuildings; ++k) {
        const tdefbuilding& d = tdefbuildings.buildings[k];
        std::vector<int32_t> seen(static_cast<size_t>(d.anim_b_parts) + 1, 0);
        for (int32_t i = 0; i < d.anim_part_count; ++i)
            if (const tbuildanimpart* s = d.anim_parts[i].get(); s != nullptr && s->is_b) {
                ASSERT_GE(s->state, 1) << "kind " << k;
                ASSERT_LE(s->state, d.anim_b_parts) << "kind " << k;
                ++seen[static_cast<size_t>(s->state)];
            }
        for (int32_t n = 1; n <= d.anim_b_parts; ++n) EXPECT_EQ(seen[static_cast<size_t>(n)], 1) << "kind " << k << " stage " << n;
    }
    // The depot: whole with its fan and beacon, then two rising stages.
    const tdefbuilding& depot = tdefbuildings.buildings[1];
    ASSERT_EQ(depot.anim_part_count, 3);
    EXPECT_EQ(depot.anim_b_parts, 2);
    EXPECT_TRUE(depot.anim_parts[0]->is_m && depot.anim_parts[0]->is_w && depot.anim_parts[0]->is_o);
    EXPECT_EQ(depot.anim_parts[0]->facings[3].count, 2);
}

// Research asks for a laboratory wing by its class: every technology names
// one (9 any laboratory, 10-15 a hall's wing) that the first nation has,
// and every nation with a laboratory has a basic wing for it to stand with.
TEST_F(SampleRules, TechnologiesNameWingsTheLaboratoriesCanHave) {
    const auto kind_of = [](int32_t cls, int32_t nation) {
        for (int32_t k = 1; k <= max_building; ++k)
            if (tdefbuildings.buildings[k].building_class == cls && tdefbuildings.buildings[k].nation == nation) return k;
        return 0;
    };
    for (int32_t t = 1; t <= max_tech; ++t) {
        const int32_t lab = tech_table[t].lab;
        EXPECT_TRUE(lab >= 9 && lab <= 15) << "technology " << t << " lab " << lab;
        EXPECT_NE(kind_of(lab, 1), 0) << "technology " << t;
    }
    for (int32_t n = 1; n <= max_nation; ++n) {
        if (kind_of(6, n) != 0) {
            EXPECT_NE(kind_of(9, n), 0) << "nation " << n;
        }
    }
    // A wing rises with the laboratory that carries it and burns with it, so
    // every wing kind has construction stages.
    for (int32_t k = 1; k <= max_building; ++k) {
        const tdefbuilding& d = tdefbuildings.buildings[k];
        if (d.building_class >= 9 && d.building_class <= 15) {
            EXPECT_GE(d.anim_b_parts, 1) << "kind " << k;
        }
    }
    // The first nation's laboratory becomes a hall by taking a wing.
    EXPECT_EQ(tdefbuildings.buildings[kind_of(6, 1)].upgraded_to, 7);
    EXPECT_EQ(BuildNames[10], u"Weapons lab");
}

TEST_F(SampleRules, ReadsTheAnimationFileAndNameTables) {
    const tdefbuilding& factory = tdefbuildings.buildings[4];
    EXPECT_EQ(factory.anim_value, 2);
    EXPECT_EQ(factory.anim_part_count, 4);
    EXPECT_EQ(factory.anim_b_parts, 2);
    ASSERT_TRUE(factory.anim_parts[1]);
    EXPECT_TRUE(factory.anim_parts[1]->is_w);
    EXPECT_EQ(factory.anim_parts[1]->facings[2].count, 1);
    EXPECT_EQ(factory.anim_parts[1]->facings[2].frames[0].dx(), 4);
    EXPECT_EQ(factory.anim_parts[1]->facings[2].frames[0].pause2(), 30);
    EXPECT_EQ(factory.anim_parts[0]->facings[5].count, 2);
    EXPECT_EQ(tdefbuildings.buildings[23].anim_parts[1]->facings[0].count, 0);
    EXPECT_EQ(tdefbuildings.buildings[5].anim_part_count, 0);
    EXPECT_EQ(TechNames[13], u"Teleportation");
    EXPECT_EQ(BuildNames[34], u"Teleport");
    EXPECT_EQ(PeopleNames[12], u"Dune wolf");
    EXPECT_EQ(BonusNames[3], u"Sight bonus");
    EXPECT_EQ(VehicleNames[3][49], u"Time lapser");
    EXPECT_EQ(VehicleNames[0][31], u"Sand strider");
    ASSERT_NE(FindExclamationText("WO02"), nullptr);
    EXPECT_EQ(*FindExclamationText("WO02"), u"Medic!");
}

TEST_F(SampleRules, EveryDesignTheRulesOfferIsBuildable) {
    // Each nation's tank with a manual control and a gun of its own nation.
    int32_t text = -1;
    EXPECT_TRUE(CheckVehicleDesign(3, 1, 1, 3, text));
    EXPECT_EQ(text, 471);
    EXPECT_TRUE(CheckVehicleDesign(13, 1, 1, 23, text));
    EXPECT_TRUE(CheckVehicleDesign(23, 3, 1, 41, text));
    // The animal mount and the behemoth with the parts their kinds are made of.
    EXPECT_TRUE(CheckVehicleDesign(31, 3, 4, 61, text));
    EXPECT_TRUE(CheckVehicleDesign(25, 3, 3, 59, text));
    EXPECT_TRUE(CheckVehicleDesign(26, 3, 3, 56, text));
    // Borealans have no remote control.
    EXPECT_FALSE(CheckVehicleDesign(22, 3, 2, 51, text));
    EXPECT_EQ(text, 480);
}

} // namespace
} // namespace korv
