// render_view <rules folder> <map file> <out.png> [options]
// Draws one frame of the map view of a sample map off screen and writes the
// object layer to a PNG file.
//   --mission        the map file is a mission's map (the game-state stream,
//                    map.txt) with its people, vehicles and buildings, which
//                    are drawn; otherwise it is a TEST_MAP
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
//   --scene          as --objects, with every class, chassis and building
//                    kind of the rules, people at work, firing and carrying
//                    (engineers of every nation and sex with each load),
//                    vehicles turning, buildings rising and damaged, crates,
//                    remains and a battle flag
//   --battle         as --scene, with a battle over it: rockets, mortar shells,
//                    missiles, flames and lasers in flight from the scene's
//                    people, explosions over their craters, a link beam, a
//                    smoking vehicle, a burning one and birds, from the
//                    sample effect pictures
//   --ground-anim SLOT NAME X Y
//                    animated ground in slot 0-8 from the frames NAME
//                    ("terrain\anim\spring0000.bmp") with its top left corner
//                    at map pixel (X, Y); may be given nine times
//   --ripples N      N water ripples (0-50) along the tile file's water paths
//   --ticks N        N game ticks of the water and the animated ground before
//                    the frame
//   --place CLASS X Y DIR
//                    an engineer of side 1 places a building of that class
//                    at hex (X, Y) facing DIR: the preview the interface
//                    hands the view (with --objects or --scene)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <xxhash.h>

#include "core/datafile.h"
#include "gameui/selection/order_encoders.h"
#include "gameui/selection/placement.h"
#include "graphics/fixed_sprites.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "graphics/object_palettes.h"
#include "graphics/sprite_tables.h"
#include "graphics/pixel_format.h"
#include "tools/sample_effects.h"
#include "tools/view_teardown.h"
#include "view/effects/birds.h"
#include "view/effects/effect_pass.h"
#include "view/effects/explosions.h"
#include "view/effects/lasers.h"
#include "view/effects/link_beams.h"
#include "view/effects/projectiles.h"
#include "view/effects/smoke.h"
#include "view/effects/wind.h"
#include "view/fog_copy.h"
#include "view/game_view.h"
#include "view/ground_layer.h"
#include "view/hex_geometry.h"
#include "view/object_layer.h"
#include "view/overlays/ground_anims.h"
#include "view/overlays/water_anims.h"
#include "view/overlays/water_paths.h"
#include "view/object_pictures.h"
#include "view/sectors.h"
#include "view/simple_pictures.h"
#include "view/terrain_tiles.h"
#include "view/view_services.h"
#include "world/map/mapgrid.h"
#include "world/objects/view_state.h"
#include "world/map/maptext.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_people.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"
#include "world/units/queries.h"
#include "world/units/visibility.h"
#include "session/stream/game_state_file.h"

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
// direction; a vehicle and a building beside them. The full scene adds every
// class of the rules in the eight side colours (walking, aiming, at work and
// carrying), every chassis turning with a gun, special wheels and tracks
// standing and changing, behemoths standing, turning
// and rising with their parts' guns, every building kind whole,
// rising, damaged and burning, remains, a battle flag and crates.
// The scene has no face data to give its people their skin and hair: each
// takes one of four skins and, with the face code's B, dark or fair hair.
void GiveFaceColours(tclovek* h, int32_t i) {
    static constexpr int32_t kSkins[4] = {0x5A8CD2, 0x7AA8E6, 0x3C6498, 0x284470}; // 00BBGGRR
    h->colour1 = kSkins[i % 4];
    h->colour2 = i % 3 == 0 ? 0x4880B0 : 0x183048;
    h->colour_code = "xB";
}

void PlaceScene(bool full) {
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
            GiveFaceColours(h, i);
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
    if (full) {
        // Row 20: every class in the side colours; row 22: the same walking,
        // aiming, working and carrying.
        int32_t n = 0;
        for (int32_t c = 1; c <= MaxClasses; ++c) {
            if (tdefhuman.classes[c].anim_count <= 0) continue;
            for (int32_t row = 0; row < 2; ++row) {
                thumancreate p;
                p.placed = 1;
                p.x = 24 + n * 2 + row, p.y = 18 + row * 3;
                p.dir = (n + row) % 6;
                p.side = 1 + (n + row * 3) % 8;
                p.class_ = static_cast<uint8_t>(c);
                p.sex = static_cast<uint8_t>(1 + n % 2);
                // The first nation the class has pictures for.
                p.nation = 0;
                for (int32_t na = 3; na >= 0; --na)
                    if (!HumanSpriteName(na, c, p.sex).empty()) p.nation = static_cast<uint8_t>(na);
                p.life = 1000;
                p.name = "class " + std::to_string(c);
                tclovek* h = CreateHuman(p);
                if (h == nullptr) continue;
                GiveFaceColours(h, n);
                LoadHumanSprites(h);
                PrepareObjectPalettes(h);
                if (row == 1) {
                    switch (n % 4) {
                    case 0: h->activity = 2, h->act_duration = 16, h->act_progress = 1; break;
                    // Firing: the shot phase of a gun's fire at its height.
                    case 1: h->attack_value = 5, h->aim_dir = static_cast<int8_t>(6 * h->dir + 2), h->attack1 = 5; break;
                    case 2: h->activity = 11, h->anim1 = 2, h->act_duration = 14, h->act_progress = 5; break;
                    default: h->cargo_kind = 1, h->cargo_amount = 10, h->activity = 2, h->act_duration = 16, h->act_progress = 1; break;
                    }
                }
            }
            ++n;
        }
        // Right of the remains: engineers of every nation and sex carrying
        // each kind of load, standing and walking.
        for (int32_t i = 0; i < 8; ++i) {
            thumancreate p;
            p.placed = 1, p.x = 47 + 2 * (i % 4) + i / 4, p.y = 24 + 2 * (i / 4), p.dir = 1 + i % 4;
            p.side = 1 + i % 8, p.life = 1000;
            p.class_ = 2, p.nation = static_cast<uint8_t>(i / 2), p.sex = static_cast<uint8_t>(1 + i % 2);
            p.name = "carrier " + std::to_string(i);
            tclovek* h = CreateHuman(p);
            if (h == nullptr) continue;
            GiveFaceColours(h, i);
            LoadHumanSprites(h);
            PrepareObjectPalettes(h);
            h->cargo_kind = 1 + i % 4, h->cargo_amount = 10;
            if (i % 2 == 1) h->activity = 2, h->act_duration = 16, h->act_progress = 1;
        }
        // Row 34: every chassis turning, each with a gun of the rules.
        int32_t k = 0, gun = 1;
        for (int32_t c = 1; c <= MaxChassis; ++c) {
            // Behemoths have a row of their own, and their gun decks (chassis
            // 26) only ride on them.
            if (tdefvehicles.chassis[c].symbol.empty() || tdefvehicles.chassis[c].vehicle_type == 2 || c == 26) continue;
            while (gun <= MaxWeapons && tdefvehicles.weapons[gun].symbol.empty()) ++gun;
            tvehiclecreate w;
            w.placed = 1;
            w.x = 26 + k * 3, w.y = 34, w.dir = k % 6, w.side = 1 + (k + 4) % 8, w.nation = 1, w.life = 1000;
            w.chassis = static_cast<uint8_t>(c), w.engine = 1, w.control = 1;
            w.weapon = static_cast<uint8_t>(gun <= MaxWeapons ? gun : 0), w.fuel = 100;
            if (tvehicle* o = CreateVehicle(w); o != nullptr) {
                LoadVehicleSprites(o), PrepareObjectPalettes(o);
                o->activity = 8, o->act_duration = 6, o->act_progress = 1;
            }
            gun = gun < MaxWeapons ? gun + 1 : 1;
            ++k;
        }
        // Beside the first building: each chassis on special wheels or
        // tracks standing and half way through changing them (activity 10).
        int32_t sp = 0;
        for (int32_t c = 1; c <= MaxChassis; ++c) {
            const tdefchassis& cd = tdefvehicles.chassis[c];
            if (cd.symbol.empty() || (cd.movement_type != 5 && cd.movement_type != 6)) continue;
            for (int32_t pose = 0; pose < 2; ++pose, ++sp) {
                tvehiclecreate w;
                w.placed = 1;
                w.x = 47 + 2 * sp, w.y = 30, w.dir = 2, w.side = 1 + sp % 8, w.nation = 2, w.life = 1000;
                w.chassis = static_cast<uint8_t>(c), w.engine = 1, w.control = 1, w.weapon = 21, w.fuel = 100;
                if (tvehicle* o = CreateVehicle(w); o != nullptr) {
                    LoadVehicleSprites(o), PrepareObjectPalettes(o);
                    if (pose == 1) o->activity = 10, o->act_duration = 12, o->act_progress = 1;
                }
            }
        }
        // Row 44: each behemoth chassis standing with its guns turned, turning,
        // and rising from its assembly.
        int32_t q = 0;
        for (int32_t c = 1; c <= MaxChassis; ++c) {
            if (tdefvehicles.chassis[c].symbol.empty() || tdefvehicles.chassis[c].vehicle_type != 2) continue;
            for (int32_t pose = 0; pose < 3; ++pose, ++q) {
                tvehiclecreate w;
                w.placed = 1;
                w.x = 50 + q * 7, w.y = 44, w.dir = 1 + pose, w.side = 1 + (q + 2) % 8, w.nation = 3, w.life = 1000;
                w.chassis = static_cast<uint8_t>(c), w.fuel = 100;
                tvehicle* o = CreateVehicle(w);
                if (o == nullptr) continue;
                LoadVehicleSprites(o), PrepareObjectPalettes(o);
                for (int32_t i = 0; i < 9; ++i)
                    if (tvehicle* part = AsVehicle(o->parts[i])) {
                        LoadVehicleSprites(part), PrepareObjectPalettes(part);
                        if (pose == 0) part->aim_dir = static_cast<int8_t>(4 * (i % 3 - 1));
                    }
                if (pose == 1) o->activity = 7, o->act_duration = 36, o->act_progress = 1;
                if (pose == 2) o->activity = 57, o->act_duration = 36, o->act_progress = 1;
            }
        }
        // Row 40: every building kind, whole, rising, damaged and burning.
        int32_t m = 0;
        for (int32_t kind = 1; kind <= MaxBuildings && m < 8; ++kind) {
            if (tdefbuildings.buildings[kind].name.empty() || tdefbuildings.buildings[kind].bad_shape) continue;
            tbuildingcreate bc;
            bc.placed = 1;
            bc.x = 26 + m * 4, bc.y = 37, bc.dir = 0, bc.side = 1 + m % 8, bc.nation = 1, bc.life = 1000, bc.kind = kind;
            // Laboratories stand with their wings: basic ones, and a weapons
            // lab on a research hall.
            const int32_t cls = tdefbuildings.buildings[kind].building_class;
            bc.addon1 = static_cast<uint8_t>(cls == 7 || cls == 8 ? 10 : 9);
            bc.addon2 = static_cast<uint8_t>(cls == 8 ? 11 : 9);
            if (tbuilding* o = CreateBuilding(bc); o != nullptr) {
                LoadUnitBuildingSprites(o), PrepareObjectPalettes(o);
                // The damaged ones were seen whole before they were hit.
                if (m % 4 >= 2) ObjectPictures().DrawBuilding(o, 0);
                switch (m % 4) {
                case 1: o->activity = 18, o->act_duration = 100, o->act_progress = 40; break;
                case 2: o->life = 300; break;
                case 3: o->life = 100; break;
                default: break;
                }
            }
            ++m;
        }
        // A laboratory rising with its two basic wings.
        tbuildingcreate lab;
        lab.placed = 1, lab.x = 59, lab.y = 37, lab.dir = 0, lab.side = 2, lab.nation = 1, lab.life = 1000;
        lab.kind = FindBuildingKind(6, 1), lab.addon1 = lab.addon2 = 9;
        if (tbuilding* o = lab.kind > 0 ? CreateBuilding(lab) : nullptr; o != nullptr) {
            LoadUnitBuildingSprites(o), PrepareObjectPalettes(o);
            o->activity = 18, o->act_duration = 100, o->act_progress = 40;
        }
        for (int32_t t = 1; t <= 3; ++t) {
            tcratecreate cr;
            cr.placed = 1, cr.x = 33 + t, cr.y = 23, cr.crate_type = static_cast<uint8_t>(t), cr.amount = 2 + t;
            CreateCrate(cr);
        }
        TViewRemains r;
        const TPoint32 at = HexToScreen(44, 26);
        r.col = 44, r.row = 26;
        r.body_x = at.x, r.body_y = at.y, r.pool_x = at.x + 4, r.pool_y = at.y + 2, r.dir = 2, r.class_ = 1, r.nation = 1;
        // Dead a while: its blood pool at full size.
        r.blood_kind = 1, r.blood_frames = 12, r.death_tick = GameTick - 500;
        ReportRemains(1, r);
        ReportBattleFlag(1, TViewBattleFlag{38, 24, 1, 100});
    }
    // One tick of the view's animation starts the steps; drawing then shows
    // the walkers half way.
    AnimateObjects();
    for (int32_t i = 0; i < ObjectCount; ++i) {
        if (tclovek* h = AsHuman(ObjectTable[i]); h != nullptr && h->activity == 2) h->act_progress = 8;
        if (tvehicle* o = AsVehicle(ObjectTable[i]); o != nullptr && o->activity == 8) o->act_progress = 3;
        if (tvehicle* o = AsVehicle(ObjectTable[i]); o != nullptr && (o->activity == 7 || o->activity == 57))
            o->act_progress = 18;
        if (tvehicle* o = AsVehicle(ObjectTable[i]); o != nullptr && o->activity == 10) o->act_progress = 6;
    }
}

// A battle over the scene: the first people shoot every kind of shot at
// the hexes east of them, two blasts have already gone off, two vehicles
// are linked, one of them smokes, and birds circle. Twelve ticks of the
// effect lists then run.
void StageBattle() {
    const int32_t kinds[6] = {4, 6, 7, 10, 8, 16};
    int32_t shot = 0;
    std::vector<tjednotka*> vehicles;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        if (o == nullptr) continue;
        if (o->kind == kKindVehicle) vehicles.push_back(o);
        if (o->kind != kKindHuman || shot >= 6) continue;
        o->nation = 1;
        LaunchProjectile(o, 24, o->x + 8, kinds[shot], shot % 6, o->y - 3 + shot % 3);
        ++shot;
    }
    AddExplosion(40, 27, 6, true, 4, 0, 2);
    AddExplosion(35, 29, 6, true, 8, 0, 5);
    SetBirdSettings(12, 50);
    if (vehicles.size() >= 1) StartSmoke(vehicles[0], 0, 12);
    // The second is down and burning.
    if (vehicles.size() >= 2) vehicles[1]->life = 200, vehicles[1]->dying = 7;
    tvehiclecreate v;
    v.placed = 1, v.x = 30, v.y = 31, v.dir = 2, v.side = 2, v.nation = 1, v.life = 1000, v.chassis = 1;
    if (tvehicle* o = CreateVehicle(v); o != nullptr && !vehicles.empty()) ShowLinkBeam(vehicles[0], o);
    for (int32_t t = 0; t < 12; ++t) {
        ++GameTick;
        UpdateWind();
        TickEffectLists();
        for (tjednotka* o : vehicles) SetSmokeStrength(o, 1), StepSmoke(o);
    }
    for (int32_t t = 0; t < 40; ++t) TickBirds();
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
                             "[--size W H] [--side N] [--fog off|side|pattern] [--scroll DX DY] [--555] [--pictures DIR] [--objects] [--scene] [--battle] [--mission]\n");
        return 2;
    }
    const std::string map_file = argv[2], out = argv[3];
    std::string tiles, fog = "pattern", pictures;
    bool has_origin = false, objects = false, full_scene = false, battle = false, mission = false;
    int32_t ox = 0, oy = 0, w = 1024, h = 768, side = 1, sdx = 0, sdy = 0, ripples = 0, ticks = 0;
    int32_t place[4] = {-1, 0, 0, 0}; // class, hex, direction
    struct TGroundAnimArg {
        int32_t slot, x, y;
        std::string name;
    };
    std::vector<TGroundAnimArg> ground_anims;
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
        else if (a == "--scene") objects = full_scene = true;
        else if (a == "--battle") objects = full_scene = battle = true;
        else if (a == "--mission") mission = true;
        else if (a == "--ground-anim") {
            need(4);
            ground_anims.push_back({std::atoi(argv[i + 1]), std::atoi(argv[i + 3]), std::atoi(argv[i + 4]), argv[i + 2]});
            i += 4;
        } else if (a == "--ripples") need(1), ripples = std::atoi(argv[++i]);
        else if (a == "--ticks") need(1), ticks = std::atoi(argv[++i]);
        else if (a == "--place") {
            need(4);
            for (int32_t k = 0; k < 4; ++k) place[k] = std::atoi(argv[i + 1 + k]);
            i += 4;
        }
        else throw std::runtime_error("unknown option " + a);
    }
    if (mission && objects) throw std::runtime_error("--mission draws the mission's own objects, not a scene");
    if (place[0] >= 0 && !objects) throw std::runtime_error("--place goes with --objects or --scene");
    if (w < 2 || h < 2 || w > 4096 || h > 4096) throw std::runtime_error("the view size must be 2 to 4096 pixels");
    if (side < 0 || side > 8) throw std::runtime_error("the side must be 0 to 8");
    if (ripples < 0 || ripples > kMaxWaterAnims) throw std::runtime_error("--ripples is 0 to 50");
    if (ticks < 0 || ticks > 100000) throw std::runtime_error("--ticks is 0 to 100000");
    const bool sample_effects = battle || !ground_anims.empty() || ripples > 0;
    TFolderDataSource source(argv[1]);
    SetDataSources({&source}, {&source});
    LoadGameDefinitions();
    std::unique_ptr<TFolderDataSource> picture_source;
    TMemoryDataSource effect_pictures;
    if (sample_effects)
        for (auto& [name, bytes] : tools::SampleEffectFiles()) effect_pictures.Put(name, std::move(bytes));
    if (!pictures.empty()) {
        picture_source = std::make_unique<TFolderDataSource>(pictures);
        SetDataSources({&source, picture_source.get(), &effect_pictures}, {&source});
    } else if (sample_effects) {
        SetDataSources({&source, &effect_pictures}, {&source});
    }
    LoadGrassSprites();
    if (objects || mission || ripples > 0) LoadMiscSprites(); // crates, flags, loads and the ripple shapes
    if (objects || mission) LoadFireSprites();                // the weapons' fire
    ResetWorldGlobals();
    bool ok;
    const std::string text = ReadFile(map_file, ok);
    if (!ok) throw std::runtime_error("cannot read " + map_file);
    if (mission) {
        // The elements and objects the stream creates make their pictures
        // through the view's hooks. The stream names nodes.bin beside it:
        // the map's own folder.
        InstallViewServices();
        const size_t slash = map_file.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : map_file.substr(0, slash + 1);
        session::ReadGameStateBytes(std::vector<uint8_t>(text.begin(), text.end()), folder);
    } else {
        LoadTestMapBytes(text, map_file);
    }
    InstallViewServices();
    LocalSide = static_cast<uint8_t>(side);
    FogOffMode = fog == "off" ? 1 : 0;
    if (objects || mission) InstallObjectPictures();
    if (objects) PlaceScene(full_scene);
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
    for (const TGroundAnimArg& g : ground_anims) LoadGroundAnim(g.slot, g.name, g.x, g.y);
    if (ripples > 0) {
        SetWantedWaterAnims(ripples);
        effect_options[EO_WaterAnimations] = true;
    }
    for (int32_t t = 0; t < ticks; ++t) {
        ++GameTick;
        TickWaterAnims();
    }
    if (battle) {
        LoadExplosionSprites();
        LoadMissileSprites();
        LoadLaserPictures();
        DrawGameView(); // the shot points of the shooters
        StageBattle();
    }
    if (place[0] >= 0) {
        // The engineer stands aside; the interface evaluates the hex as it
        // does under the mouse and hands the view its preview.
        thumancreate e;
        e.placed = 1, e.x = place[1] - 4, e.y = place[2], e.side = 1, e.nation = 1, e.life = 1000, e.class_ = 2;
        tclovek* engineer = CreateHuman(e);
        if (engineer == nullptr) throw std::runtime_error("--place: no room for the engineer");
        BeginBuildingPlacement(engineer, place[0], 0);
        if (BuildPlacement.kind == 0) throw std::runtime_error("--place: the first nation has no kind of that class");
        BuildPlacement.direction = ((place[3] % 6) + 6) % 6;
        EvaluatePlacement(engineer, place[1], place[2], true);
        UpdatePlacementPreview();
        DrawPlacementPreview();
    }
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
    if (!ground_anims.empty() || ripples > 0) {
        size_t longest = 0;
        for (const TWaterPath& p : WaterPaths()) longest = std::max(longest, p.steps.size());
        int32_t slots = 0, frames = 0;
        for (int32_t k = 0; k < kGroundAnimSlots; ++k)
            if (const tanimground* g = GroundAnimSlot(k); g != nullptr && g->frame_count > 0) ++slots, frames += g->frame_count;
        std::printf("%zu water paths (longest %zu steps), %zu ripples, %d animated ground slots of %d frames, "
                    "picture %016llx\n",
                    WaterPaths().size(), longest, WaterAnims().size(), slots, frames,
                    static_cast<unsigned long long>(LayerHash(GetObjectLayer())));
    }
    if (mission) std::printf("%d objects on the map, ", ObjectCount);
    if (objects || mission) std::printf("%d pictures listed, picture %016llx\n", DrawListCount(),
                             static_cast<unsigned long long>(LayerHash(GetObjectLayer())));
    ClearEffectLists();
    ClearSmoke();
    FreeLaserPictures();
    FreeBirdPictures();
    tools::FreeDrawnView();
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
