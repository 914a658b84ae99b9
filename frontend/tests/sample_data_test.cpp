// The sample game folder of the build tree: its archives open, its texts load,
// its rule set reads through the data-file lookup, its test map builds and
// its pictures draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/datasetup.h"
#include "core/lang.h"
#include "core/pak.h"
#include "core/regtree.h"
#include "gameui/game_view_link.h"
#include "gameui/icons/icon_table.h"
#include "gameui/panels/portrait_images.h"
#include "graphics/colour.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "graphics/picset.h"
#include "graphics/sprite_palette.h"
#include "graphics/fixed_sprites.h"
#include "graphics/sprite_tables.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "session/mission_description.h"
#include "session/stream/stream_hooks.h"
#include "view/overlays/ground_anims.h"
#include "view/overlays/water_anims.h"
#include "view/overlays/water_paths.h"
#include "view/terrain_tiles.h"
#include "world/map/mapgrid.h"
#include "world/map/maptext.h"
#include "world/map/movecost.h"
#include "world/map/preprocess.h"
#include "world/objects/view_state.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/definition_loader.h"
#include "world/rules/name_tables.h"
#include "world/state/world_reset.h"

namespace korv {
namespace {

// The data set-up run on the sample game folder, with its settings in a
// folder of the test's own.
class SampleData : public ::testing::Test {
protected:
    void SetUp() override {
        platform::OverrideRegistryFolder(tmp_.Path());
        DataSetupShutdown(); // a set-up run earlier in this process
        SetGameFolder(std::string(KORV_BINARY_DIR) + "/game/");
        PakUnitStart();
        DataSetup({});
    }
    void TearDown() override {
        DataSetupShutdown();
        GameRegTree.reset();
        EditorRegTree.reset();
        platform::OverrideRegistryFolder("");
    }
    korv::testing::TempFolder tmp_;
};

TEST_F(SampleData, TheRuleSetLoadsFromTheGameFolder) {
    const std::string game = std::string(KORV_BINARY_DIR) + "/game/";
    ASSERT_TRUE(std::filesystem::exists(game + "Data1.KVP"));
    EXPECT_EQ(TextById(472), u"No engine");
    // Every reason the vehicle design check can give has its text.
    for (int32_t id = 471; id <= 482; ++id) EXPECT_FALSE(TextById(id).empty()) << id;
    EXPECT_NO_THROW(LoadGameDefinitions());
}

// The German language pack names the building classes, the laboratory
// wings among them; without the language the rules keep their English names.
TEST(SampleLanguagePack, TheGermanPackNamesTheBuildingClasses) {
    TFolderDataSource rules{std::string(KORV_BINARY_DIR) + "/rules"};
    TFolderDataSource german{std::string(KORV_BINARY_DIR) + "/data/stage/german"};
    SetDataSources({&german, &rules}, {&rules});
    const std::string saved = LangCode;
    const struct {
        const char* lang;
        std::u16string depot, weapons_wing, basic_wing;
    } cases[] = {{"#GER", u"Lager", u"Waffenlabor", u"Grundlabor"}, {"", u"Depot", u"Weapons lab", u"Basic lab"}};
    for (const auto& c : cases) {
        LangCode = c.lang;
        LoadGameDefinitions();
        EXPECT_EQ(BuildNames[0], c.depot) << c.lang;
        EXPECT_EQ(BuildNames[10], c.weapons_wing) << c.lang;
        EXPECT_EQ(BuildNames[9], c.basic_wing) << c.lang;
    }
    LangCode = saved;
    SetDataSources({}, {});
}

// Every person, vehicle part and building of the sample rules finds its
// sprites in the sample archive, people with the frame count of their class.
TEST_F(SampleData, EverySpriteTheSampleRulesAskForLoads) {
    LoadGameDefinitions();
    ClearSpriteTables();
    int32_t people = 0, chassis = 0, buildings = 0;
    for (int32_t n = 0; n <= 3; ++n)
        for (int32_t c = 1; c <= MaxClasses; ++c)
            for (int32_t s = 1; s <= 2; ++s) {
                if (HumanSpriteName(n, c, s).empty()) continue;
                ++people;
                EXPECT_NO_THROW(LoadHumanSprites(n, c, s, people % (MaxHeads + 1))) << n << " " << c << " " << s;
                EXPECT_TRUE(SlotLoaded(HumanBodySets[n][c][s]) && SlotLoaded(HumanBodyShadows[n][c][s]) &&
                            SlotLoaded(HumanFallSets[n][c][s]))
                    << HumanSpriteName(n, c, s);
            }
    for (int32_t c = 1; c <= MaxChassis; ++c) {
        if (tdefvehicles.chassis[c].symbol.empty()) continue;
        ++chassis;
        for (int32_t w = 1; w <= MaxWeapons; ++w)
            if (!tdefvehicles.weapons[w].symbol.empty()) LoadVehicleSprites(c, 1, 1, w);
        EXPECT_TRUE(SlotLoaded(ChassisSets[c]) && SlotLoaded(ChassisShadows[c])) << c;
        EXPECT_TRUE(SlotLoaded(ControlSets[c][1])) << c;
    }
    for (int32_t w = 1; w <= MaxWeapons; ++w) {
        if (!tdefvehicles.weapons[w].symbol.empty() && !tdefvehicles.weapons[w].modify_chassis) {
            EXPECT_TRUE(SlotLoaded(WeaponSets[w])) << w;
        }
    }
    for (int32_t k = 1; k <= MaxBuildings; ++k) {
        if (tdefbuildings.buildings[k].ident.empty()) continue;
        ++buildings;
        const int32_t nation = tdefbuildings.buildings[k].nation;
        LoadBuildingSprites(k, nation <= 3 ? nation : 0);
        EXPECT_TRUE(SlotLoaded(BuildingSets[k][nation <= 3 ? nation : 0])) << k;
    }
    EXPECT_GT(people, 10);
    EXPECT_GT(chassis, 0);
    EXPECT_GT(buildings, 0);
    ClearSpriteTables();
}

// The info panel finds the portrait of every building kind (by its nation
// and icon group) and of every vehicle design the rules allow, and of the
// buggy with its crane the sample maps place, under every interface side:
// 80 x 64 pictures, not the 80 x 100 face of a unit without one.
TEST_F(SampleData, EveryBuildingAndVehicleDesignHasItsPortrait) {
    LoadGameDefinitions();
    int32_t designs = 0;
    for (const char* side : {"Amer\\", "Rus\\", "Arab\\"}) {
        const auto expect_portrait = [&](const std::string& file) {
            gameui::TPortraitImage image;
            ASSERT_TRUE(gameui::LoadPortraitPicture(image, file)) << file;
            EXPECT_EQ(image.height, 64) << file;
        };
        for (int32_t k = 1; k <= MaxBuildings; ++k) {
            const tdefbuilding& d = tdefbuildings.buildings[k];
            const int32_t group = GetIconGroupForClass(false, false, true, d.building_class, 0);
            if (d.ident.empty() || group == 0 || group == 37 || FindIconGroup(group) < 0) continue;
            expect_portrait(std::string("Interface\\") + side + "Faces\\" + std::to_string(d.nation) +
                            IconGroupTable()[FindIconGroup(group)].name + ".tga");
        }
        tvehicle v;
        v.nation = 1, v.chassis = 1, v.engine = 1, v.control = 1, v.weapon = 1;
        expect_portrait(gameui::VehiclePortraitFile(&v, side));
        for (int32_t c = 1; c <= MaxChassis; ++c)
            for (int32_t e = 1; e <= MaxEngines; ++e)
                for (int32_t o = 1; o <= MaxControls; ++o)
                    for (int32_t w = 1; w <= MaxWeapons; ++w) {
                        const tdefvehiclestable& t = tdefvehicles;
                        int32_t text = 0;
                        if (t.chassis[c].symbol.empty() || t.engines[e].symbol.empty() || t.controls[o].symbol.empty() ||
                            t.weapons[w].symbol.empty() || !t.engines[e].chassis_ok[c] || !t.controls[o].chassis_ok[c] ||
                            !CheckVehicleDesign(c, e, o, w, text))
                            continue;
                        v.nation = t.chassis[c].nation, v.chassis = static_cast<uint8_t>(c);
                        v.engine = static_cast<uint8_t>(e), v.control = static_cast<uint8_t>(o), v.weapon = static_cast<uint8_t>(w);
                        expect_portrait(gameui::VehiclePortraitFile(&v, side));
                        ++designs;
                    }
    }
    EXPECT_GT(designs, 100);
}

TEST_F(SampleData, TheFixedSpriteGroupLoadsWhole) {
    LoadGameDefinitions();
    LoadGameSprites();
    EXPECT_EQ(TimeLapserCount, 8);
    EXPECT_EQ(SibContainerCount, 8);
    for (int32_t n = 1; n <= MaxCursors; ++n) {
        EXPECT_EQ(SlotLoaded(CursorSets[n]), !CursorFileName(n).empty()) << n;
        EXPECT_EQ(CursorPalettes[n][4] != nullptr, !CursorFileName(n).empty()) << n;
    }
    for (const TPicSetSlot& logo : LogoSets) EXPECT_TRUE(SlotLoaded(logo));
    for (int32_t k = 1; k <= explosion_count; ++k)
        if (!explosion_table[k].name.empty()) {
            EXPECT_TRUE(SlotLoaded(ExplosionSets[k])) << k;
        }
    EXPECT_TRUE(SlotLoaded(WarpSet) && SlotLoaded(SiberiumSets[29]) && SlotLoaded(BoxShadows[6][4]));
    EXPECT_NE(MissileSidePalettes[4][8], nullptr);
    EXPECT_NE(BuildingEntryPalette, nullptr);
    FreeFixedSprites();
}

TEST_F(SampleData, TheTestMapBuildsWithTheSampleRules) {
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
}

// The missions by water, read as the game starts them: each map names its
// terrain tile file, which the game finds under groundbi\ with water paths
// long enough for ripples; as many ripples run as the map asks for, and the
// springs of the fords loop their frames.
TEST_F(SampleData, MissionsByWaterShowRipplesAndSprings) {
    struct Case {
        const char* mission;
        const char* tiles;
        size_t paths;  // kept by the reader (more than 41 steps each)
        int32_t waves; // ripples the map asks for
        int32_t spring_frames; // in slot 0, no other slot used; 0: no spring
    };
    const Case cases[] = {
        {"Sample", "groundbi\\sample.ter", 47, 24, 12},
        {"__Am\\02", "groundbi\\am02.ter", 48, 16, 12},
        {"__Am\\03", "groundbi\\am03.ter", 9, 20, 12},
        {"_Multiplayer\\Skirmish", "groundbi\\skirmish.ter", 15, 12, 0},
    };
    LoadGameDefinitions();
    gameui::InstallViewOverBehaviour();
    effect_options[EO_WaterAnimations] = 1;
    for (const Case& c : cases) {
        ResetWorldGlobals();
        session::ReadMissionDescription(c.mission, true);
        EXPECT_EQ(TerrainTileName(), c.tiles) << c.mission;
        ASSERT_NE(CurrentTerrainTiles(), nullptr) << c.mission;
        EXPECT_EQ(WaterPaths().size(), c.paths) << c.mission;
        for (const TWaterPath& p : WaterPaths()) EXPECT_GT(p.StepCount(), 41) << c.mission;
        for (int32_t slot = 0; slot < kGroundAnimSlots; ++slot) {
            const tanimground* a = GroundAnimSlot(slot);
            const int32_t frames = slot == 0 ? c.spring_frames : 0;
            EXPECT_EQ(a != nullptr ? a->frame_count : 0, frames) << c.mission << " slot " << slot;
        }
        EXPECT_EQ(WantedWaterAnims(), c.waves) << c.mission;
        ClearWaterAnims();
        TickWaterAnims();
        EXPECT_EQ(static_cast<int32_t>(WaterAnims().size()), c.waves) << c.mission;
        DestroyAllObjects();
        FreeMapGrid(CurrentMap);
    }
    FreeTerrainTiles();
    FreeGroundAnims();
    session::SetStreamHooks(nullptr);
}

// Pixels of the rectangle that differ from the background.
int Changed(const tlayer* l, int x0, int y0, int x1, int y1, uint16_t background) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += l->pixels[y * (l->pitch / 2) + x] != background;
    return n;
}

TEST_F(SampleData, TheSamplePicturesLoadAndDraw) {
    {
        TPicSet cursors("mouse\\sample_cursors.gma");
        TPicSet rover("units\\sample_rover.gmz");
        TPicSet shadow("units\\sample_rover.gms");
        TPicSet tiles("terrain\\sample_tiles.gmx");
        tspritepal* roverPal = LoadP16Palette("units\\sample_rover.p16");
        tspritepal* tilePal = LoadP16Palette("terrain\\sample_tiles.p16");
        ASSERT_TRUE(cursors.Loaded && rover.Loaded && shadow.Loaded && tiles.Loaded);
        ASSERT_NE(roverPal, nullptr);
        ASSERT_NE(tilePal, nullptr);
        EXPECT_EQ(cursors.Kind, 'A');
        EXPECT_EQ(rover.Kind, 'Z');
        EXPECT_EQ(shadow.Kind, 'S');
        EXPECT_EQ(tiles.Kind, 'E');
        EXPECT_EQ(cursors.Count(), 4);
        EXPECT_EQ(rover.Count(), 6);
        EXPECT_EQ(shadow.Count(), 6);
        EXPECT_EQ(tiles.Count(), 4);

        const uint16_t background = RGBToPixel16(40, 60, 90);
        tlayer* l = create_layer_zbuffer(320, 120, "sample pictures");
        clear_layer(l, background);
        clear_layer_zbuffer(l, 0);
        // A row of ground patches, the rover in every facing on them, the cursors above.
        for (int i = 1; i <= 4; ++i) tiles.GetPic(i)->Draw(l, 16 + (i - 1) * 36, 80, PaletteColours(tilePal));
        for (int i = 1; i <= 6; ++i) {
            shadow.GetPic(i)->DrawZ(l, 30 + (i - 1) * 48, 50, nullptr, 1);
            rover.GetPic(i)->DrawZ(l, 30 + (i - 1) * 48, 50, PaletteColours(roverPal), 1);
        }
        for (int i = 1; i <= 4; ++i) cursors.GetPic(i)->Draw(l, 10 + (i - 1) * 30, 4, nullptr);
        if (const char* dir = std::getenv("KORV_GOLDEN_PNG_DIR")) {
            EXPECT_TRUE(WriteLayerPNG(l, std::string(dir) + "/sample_pictures.png"));
        }
        // Each picture covered a good part of its place, and nothing spilled far.
        for (int i = 0; i < 4; ++i) {
            EXPECT_GT(Changed(l, 16 + i * 36, 80, 48 + i * 36, 96, background), 200) << "tile " << i;
            EXPECT_GT(Changed(l, 8 + i * 30, 2, 34 + i * 30, 28, background), 40) << "cursor " << i;
        }
        for (int i = 0; i < 6; ++i)
            EXPECT_GT(Changed(l, 10 + i * 48, 36, 50 + i * 48, 66, background), 150) << "rover " << i;
        EXPECT_EQ(Changed(l, 0, 100, 320, 120, background), 0);
        free_layer(l);
        FreeObjPalette(roverPal);
        FreeObjPalette(tilePal);
    }
}

} // namespace
} // namespace korv
