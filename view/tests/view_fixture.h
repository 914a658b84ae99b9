#pragma once
// A map view for the tests: a 48 x 48 map built from text with every cell
// kind of the tile file (hills, flat single and mixed grounds, repeats,
// water) and grass of three kinds, untouched and trampled, its tile set made
// by the tile maker, the sample grass tufts, and the view over it.
#include <gtest/gtest.h>

#include <xxhash.h>

#include <string>
#include <vector>

#include "core/datafile.h"
#include "core/random.h"
#include "graphics/change_list.h"
#include "graphics/dirty_rects.h"
#include "graphics/fixed_sprites.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "graphics/pixel_format.h"
#include "tools/sample_grass.h"
#include "tools/terrain_tile_maker.h"
#include "view/fog_copy.h"
#include "view/fog_masks.h"
#include "view/fog_objects.h"
#include "view/game_view.h"
#include "view/ground_layer.h"
#include "view/hex_geometry.h"
#include "view/object_layer.h"
#include "view/sectors.h"
#include "view/terrain_tiles.h"
#include "view/view_services.h"
#include "world/map/mapgrid.h"
#include "world/map/maptext.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/view_state.h"
#include "world/rules/def_terrain.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace korv {

inline const char* kViewTestMap =
    "TEST_MAP SIZE 48 48 GRASS 72 31 GRASS_KINDS 0 0 80 47 1\n"
    "HEIGHTS 8 2 20 8 2 HEIGHTS 11 3 17 7 4 HEIGHT 14 5 6\n"
    "HEIGHTS 40 10 56 22 3 GROUNDS 40 10 56 22 3 GRASS_KINDS 40 10 56 22 3 GRASSES 40 10 56 22 48 31\n"
    "GROUNDS 6 16 18 28 2 GRASS_KINDS 6 16 18 28 0 GROUNDS 19 16 20 28 5 GRASSES 19 16 20 28 16 31\n"
    "GROUNDS 24 32 44 44 5 GRASS_KINDS 24 32 44 44 2 GROUNDS 26 34 42 42 4 GRASS_KINDS 26 34 42 42 0\n"
    "GRASSES 4 12 30 13 80 4 GRASSES 4 14 30 14 80 20\n"
    "END_OF_TEST_MAP\n";

// The grass kinds of the sample rules: meadow with three sizes and two
// trampled pictures, reeds with two and one, lichen with one and none.
inline void SetTestGrassKinds() {
    tdefgrass = tdefgrasstable{};
    const struct {
        const char* name;
        std::vector<std::string> untrampled, trampled;
    } kinds[] = {{"Meadow E(grass_m)", {"mead_a", "mead_b", "mead_c"}, {"mead_ta", "mead_tb"}},
                 {"Reeds E(grass_r)", {"reed_a", "reed_b"}, {"reed_t"}},
                 {"Lichen (grass_l)", {"lichen_a"}, {}}};
    for (int32_t k = 1; k <= 3; ++k) {
        tdefgrasstype& g = tdefgrass.types[k];
        g.name = kinds[k - 1].name;
        g.untrampled_count = static_cast<uint8_t>(kinds[k - 1].untrampled.size());
        g.trampled_count = static_cast<uint8_t>(kinds[k - 1].trampled.size());
        for (size_t v = 0; v < kinds[k - 1].untrampled.size(); ++v) g.untrampled[v] = kinds[k - 1].untrampled[v];
        for (size_t v = 0; v < kinds[k - 1].trampled.size(); ++v) g.trampled[v] = kinds[k - 1].trampled[v];
    }
    max_grass = 3;
}

// Sets the ground colours the tile maker and the ground image use.
inline void SetTestGroundColours() {
    const int32_t colours[6] = {0, 0x305870, 0x70B0D0, 0x707070, 0x406040, 0x706050};
    for (int g = 1; g <= 5; ++g) tdefgrounds.grounds[g].dummy_color = colours[g];
}

// The stream seeds of the program before anything drew from them.
inline const std::vector<int32_t> kFreshStreamSeeds = [] {
    std::vector<int32_t> v;
    for (TRandomStream s = 1; s <= kRandomStreamCount; ++s) v.push_back(StreamSeed(s));
    return v;
}();

// The state of a view test: one map, the view at a size and origin.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts from the streams a fresh run has: the map's node
        // tints (stream 3) pick the grass shades, so that the pictures do not
        // depend on the tests that ran before.
        for (TRandomStream s = 1; s <= kRandomStreamCount; ++s)
            SetStreamSeed(s, kFreshStreamSeeds[static_cast<size_t>(s - 1)]);
        Display565 = true;
        ResetWorldGlobals();
        SetTestGroundColours();
        SetTestGrassKinds();
        for (auto& [name, bytes] : tools::SampleGrassFiles()) grass_files_.Put(name, std::move(bytes));
        SetDataSources({&grass_files_}, {});
        LoadTestMapBytes(kViewTestMap, "view_test.txt");
        InstallViewServices();
        LocalSide = 1;
        FogOffMode = 0;
        for (bool& o : effect_options) o = true;
        ResetDirtyRectPools();
        ResetChangeList();
    }
    void TearDown() override {
        FreeGameView();
        FreeTerrainTiles();
        FreeFogMaskCache();
        FreeMapGrid(CurrentMap);
        SetObjMapHooks(nullptr);
        FreeFixedSprites();
        SetDataSources({}, {});
        ResetDirtyRectPools();
        ResetChangeList();
        Display565 = true;
    }
    // Starts the view at a size and origin, with or without the tile set.
    void StartView(int32_t w, int32_t h, int32_t left, int32_t top, bool tiles = true) {
        ViewWidth = WindowWidth = static_cast<uint16_t>(w);
        ViewHeight = WindowHeight = static_cast<uint16_t>(h);
        ViewLeft = left;
        ViewTop = top;
        // The grass palettes are read in the pixel layout of the display.
        FreeFixedSprites();
        LoadGrassSprites();
        InitGameView();
        if (tiles) {
            const std::vector<uint8_t> file = MakeTerrainTileFile();
            TerrainLoadedForMission = true;
            ASSERT_TRUE(LoadTerrainTileBytes(file.data(), file.size(), "view_test.ter"));
        }
        BuildSectors();
        ResetGameView();
        if (!tiles) UseGroundImage(true);
    }
    // Every hex visible, remembered or never seen by its distance from a map pixel.
    static void FogRings(int32_t cx, int32_t cy, int32_t r1, int32_t r2) {
        const tmapgrid* m = CurrentMap;
        for (int32_t row = m->first_row; row <= m->last_row; ++row)
            for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col) {
                const TPoint32 p = HexToScreenFlat(col, row);
                const int64_t dx = p.x - cx, dy = p.y - cy, d = dx * dx + dy * dy;
                SetHexFogState(col, row, static_cast<uint8_t>(0x80 | (d < r1 * r1 ? 1 : d < r2 * r2 ? 2 : 4)));
            }
    }
    static void AllFog(uint8_t fog) {
        const tmapgrid* m = CurrentMap;
        for (int32_t row = m->first_row; row <= m->last_row; ++row)
            for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col)
                SetHexFogState(col, row, static_cast<uint8_t>(0x80 | fog));
    }
    // A hash of the object layer's pixels and depth, row by row.
    static uint64_t LayerHash(const tlayer* l) {
        XXH3_state_t* s = XXH3_createState();
        XXH3_64bits_reset(s);
        for (int32_t y = 0; y < l->dy; ++y) {
            XXH3_64bits_update(s, l->Row(y), static_cast<size_t>(l->dx) * 2);
            XXH3_64bits_update(s, l->ZRow(y), static_cast<size_t>(l->dx) * 2);
        }
        const uint64_t h = XXH3_64bits_digest(s);
        XXH3_freeState(s);
        return h;
    }
    static void SavePNG(const std::string& name) {
        WriteLayerPNG(GetObjectLayer(), std::string(KORV_BINARY_DIR) + "/view_" + name + ".png");
    }
    TMemoryDataSource grass_files_;
};

} // namespace korv
