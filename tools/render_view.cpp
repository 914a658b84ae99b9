// render_view <rules folder> <map file> <out.png> [options]
// Draws one frame of the map view of a sample map off screen and writes the
// object layer to a PNG file.
//   --tiles FILE     the terrain tile file (default: the map file with .ter
//                    in place of .txt when it exists; else the ground image)
//   --origin X Y     view origin in map pixels (default: the map's top left)
//   --size W H       view size (default 1024 768)
//   --side N         the local side (default 1)
//   --fog MODE       off (the whole map shown), side (the side's own
//                    visibility), pattern (default: a visible disc in the
//                    middle of the view, a remembered ring, black outside)
//   --scroll DX DY   draws a second frame moved by (DX, DY)
//   --555            the 555 pixel layout
//   --pictures DIR   a folder of the game's pictures (grass\*.gmz and .p16,
//                    as the data build stages them) for the grass tufts
//                    and the object pictures
//   --objects        prints a hash of the picture and places a scene of people of four sides (standing and
//                    walking, every direction), a vehicle and a building
//                    around hex (36, 28) and draws their pictures
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <xxhash.h>

#include "core/datafile.h"
#include "graphics/fixed_sprites.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "graphics/object_palettes.h"
#include "graphics/sprite_tables.h"
#include "graphics/pixel_format.h"
#include "view/fog_copy.h"
#include "view/game_view.h"
#include "view/ground_layer.h"
#include "view/hex_geometry.h"
#include "view/object_layer.h"
#include "view/object_pictures.h"
#include "view/sectors.h"
#include "view/terrain_tiles.h"
#include "view/view_services.h"
#include "world/map/mapgrid.h"
#include "world/map/maptext.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"
#include "world/units/visibility.h"

namespace korv {
namespace {

// A hash of the layer's pixels and depth, row by row.
uint64_t LayerHash(const tlayer* l) {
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

// The sprites of each object are loaded before its palettes are prepared,
// so that the copies carry the side colours.
// The people of classes 1 to 4, one side each, standing and walking in every
// direction; a vehicle and a building beside them.
void PlaceScene() {
    for (int32_t i = 0; i < 12; ++i) {
        thumancreate p;
        p.placed = 1;
        p.x = 32 + (i % 6) * 2;
        p.y = 26 + (i / 6) * 2;
        p.dir = i % 6;
        p.side = 1 + i % 4;
        p.nation = 1;
        p.life = 1000;
        p.class_ = static_cast<uint8_t>(1 + i % 4);
        p.sex = static_cast<uint8_t>(1 + (i / 2) % 2);
        p.name = "scene " + std::to_string(i);
        if (tclovek* h = CreateHuman(p); h != nullptr) {
            LoadHumanSprites(h);
            PrepareObjectPalettes(h);
            if (i >= 6) { // the second row walks straight on, half a step done
                h->activity = 2;
                h->act_duration = 16;
                h->act_progress = 1;
            }
        }
    }
    tvehiclecreate v;
    v.placed = 1;
    v.x = 36, v.y = 31, v.dir = 1, v.side = 2, v.nation = 1, v.life = 1000;
    v.chassis = 1, v.engine = 1, v.control = 1, v.weapon = 1, v.fuel = 100;
    if (tvehicle* o = CreateVehicle(v); o != nullptr) LoadVehicleSprites(o), PrepareObjectPalettes(o);
    tbuildingcreate b;
    b.placed = 1;
    b.x = 42, b.y = 31, b.dir = 0, b.side = 3, b.nation = 1, b.life = 1000, b.kind = 1;
    if (tbuilding* o = CreateBuilding(b); o != nullptr) LoadUnitBuildingSprites(o), PrepareObjectPalettes(o);
    // One tick of the view's animation starts the steps; drawing then shows
    // the walkers half way.
    AnimateObjects();
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (tclovek* h = AsHuman(ObjectTable[i]); h != nullptr && h->activity == 2) h->act_progress = 8;
}

std::string ReadFile(const std::string& name, bool& ok) {
    std::ifstream in(name, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void FogPattern() {
    const TRect v = ViewRect();
    const int32_t cx = (v.Left + v.Right) / 2, cy = (v.Top + v.Bottom) / 2;
    const int32_t r1 = (v.Bottom - v.Top) / 4, r2 = (v.Bottom - v.Top) / 2;
    const tmapgrid* m = CurrentMap;
    for (int32_t row = m->first_row; row <= m->last_row; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col) {
            const TPoint32 p = HexToScreenFlat(col, row);
            const int64_t dx = p.x - cx, dy = p.y - cy;
            const int64_t d = dx * dx + dy * dy;
            const uint8_t fog = d < int64_t{r1} * r1 ? 1 : d < int64_t{r2} * r2 ? 2 : 4;
            SetHexFogState(col, row, static_cast<uint8_t>(0x80 | fog));
        }
}

int Run(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_view <rules folder> <map file> <out.png> [--tiles FILE] [--origin X Y] "
                             "[--size W H] [--side N] [--fog off|side|pattern] [--scroll DX DY] [--555] [--pictures DIR] [--objects]\n");
        return 2;
    }
    const std::string map_file = argv[2], out = argv[3];
    std::string tiles, fog = "pattern", pictures;
    bool has_origin = false, objects = false;
    int32_t ox = 0, oy = 0, w = 1024, h = 768, side = 1, sdx = 0, sdy = 0;
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        auto need = [&](int k) {
            if (i + k >= argc) throw std::runtime_error(a + " needs " + std::to_string(k) + " value(s)");
        };
        if (a == "--tiles") need(1), tiles = argv[++i];
        else if (a == "--origin") need(2), ox = std::atoi(argv[i + 1]), oy = std::atoi(argv[i + 2]), i += 2, has_origin = true;
        else if (a == "--size") need(2), w = std::atoi(argv[i + 1]), h = std::atoi(argv[i + 2]), i += 2;
        else if (a == "--side") need(1), side = std::atoi(argv[++i]);
        else if (a == "--fog") need(1), fog = argv[++i];
        else if (a == "--scroll") need(2), sdx = std::atoi(argv[i + 1]), sdy = std::atoi(argv[i + 2]), i += 2;
        else if (a == "--555") Display565 = false;
        else if (a == "--pictures") need(1), pictures = argv[++i];
        else if (a == "--objects") objects = true;
        else throw std::runtime_error("unknown option " + a);
    }
    if (w < 2 || h < 2 || w > 4096 || h > 4096) throw std::runtime_error("the view size must be 2 to 4096 pixels");
    if (side < 0 || side > 8) throw std::runtime_error("the side must be 0 to 8");
    TFolderDataSource source(argv[1]);
    SetDataSources({&source}, {&source});
    LoadGameDefinitions();
    std::unique_ptr<TFolderDataSource> picture_source;
    if (!pictures.empty()) {
        picture_source = std::make_unique<TFolderDataSource>(pictures);
        SetDataSources({&source, picture_source.get()}, {&source});
    }
    LoadGrassSprites();
    ResetWorldGlobals();
    bool ok;
    const std::string text = ReadFile(map_file, ok);
    if (!ok) throw std::runtime_error("cannot read " + map_file);
    LoadTestMapBytes(text, map_file);
    InstallViewServices();
    LocalSide = static_cast<uint8_t>(side);
    FogOffMode = fog == "off" ? 1 : 0;
    if (objects) {
        InstallObjectPictures();
        PlaceScene();
    }
    ViewWidth = WindowWidth = static_cast<uint16_t>(w);
    ViewHeight = WindowHeight = static_cast<uint16_t>(h);
    const tmapgrid* m = CurrentMap;
    ViewLeft = has_origin ? ox : m->view_bounds.left;
    ViewTop = has_origin ? oy : m->view_bounds.top;
    InitGameView();
    if (tiles.empty() && map_file.size() > 4 && map_file.substr(map_file.size() - 4) == ".txt") {
        const std::string guess = map_file.substr(0, map_file.size() - 4) + ".ter";
        if (std::ifstream(guess)) tiles = guess;
    }
    bool have_tiles = false;
    if (!tiles.empty()) {
        const std::string bytes = ReadFile(tiles, ok);
        if (!ok) throw std::runtime_error("cannot read " + tiles);
        TerrainLoadedForMission = true;
        have_tiles = LoadTerrainTileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), tiles);
    }
    BuildSectors();
    ResetGameView();
    if (!have_tiles) UseGroundImage(true);
    if (fog == "side") RefreshLocalVisibility();
    else if (fog == "pattern") FogPattern();
    else if (fog != "off") throw std::runtime_error("--fog is off, side or pattern");
    DrawGameView();
    if (sdx != 0 || sdy != 0) {
        ViewLeft += sdx;
        ViewTop += sdy;
        DrawGameView();
    }
    std::string error;
    if (!WriteLayerPNG(GetObjectLayer(), out, &error)) throw std::runtime_error(error);
    std::printf("%s: %d x %d at %d,%d, %s, %d rectangles repainted, %d grass tufts\n", out.c_str(), ViewWidth,
                ViewHeight, ViewLeft, ViewTop, have_tiles ? "tiles" : "ground image", LastRepaintRectCount(),
                LastGrassTuftCount());
    if (objects) std::printf("%d pictures listed, picture %016llx\n", DrawListCount(),
                             static_cast<unsigned long long>(LayerHash(GetObjectLayer())));
    ObjectPictures().FreeAll();
    FreeAllObjectPalettes();
    FreeGameView();
    FreeFixedSprites();
    FreeMapGrid(CurrentMap);
    SetDataSources({}, {});
    return 0;
}

} // namespace
} // namespace korv

int main(int argc, char** argv) {
    try {
        return korv::Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_view: %s\n", e.what());
        return 2;
    }
}
