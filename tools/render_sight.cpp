// render_sight <rules folder> <map file> <tile file> <pictures folder> <story> <out prefix> [--side N]
// Draws short stories of what a side sees through the game's view (the
// fog memory, invisibility, the outline of people behind buildings, the
// minimap's detections, the Shift preview of queued orders, the selection's
// marks and bars) into PNG files <out prefix>-<n>.png, and prints the hash
// of every frame. The scene stands around hex (36, 28) of the map; the
// local side is 1 unless --side gives another. Stories:
//   memory     an enemy building (side 2) with remains and a battle flag
//              beside it: seen, out of sight and damaged meanwhile, seen again
//   invisible  two people of side 2, one of them invisible, a third pulsing
//   behind     a person of side 1 standing behind a building
//   minimap    the minimap without and with the radar and the detector of
//              side 1: a carrier of side 2 with siberium, a person of side 2
//   orders     Shift held over queued orders of side 1 and side 2
//   selection  people, a loaded cargo carrier and a building selected, with
//              their marks and bars
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <xxhash.h>

#include "behaviour/orders.h"
#include "behaviour/unit_pass.h"
#include "core/datafile.h"
#include "gameui/screen_view_hooks.h"
#include "gameui/selection/projection.h"
#include "gameui/selection/selection.h"
#include "graphics/fixed_sprites.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "graphics/object_palettes.h"
#include "graphics/sprite_tables.h"
#include "view/fog_copy.h"
#include "view/fog_objects.h"
#include "view/game_view.h"
#include "view/hex_geometry.h"
#include "view/object_layer.h"
#include "view/object_pictures.h"
#include "view/overlays/minimap.h"
#include "view/sectors.h"
#include "view/simple_pictures.h"
#include "view/terrain_tiles.h"
#include "tools/view_teardown.h"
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

constexpr int32_t kCol = 36, kRow = 28;
constexpr int32_t kViewW = 480, kViewH = 320;

std::string g_prefix;
int32_t g_frame = 0;

uint64_t LayerHash(const tlayer* l) {
    XXH3_state_t* s = XXH3_createState();
    XXH3_64bits_reset(s);
    for (int32_t y = 0; y < l->dy; ++y) XXH3_64bits_update(s, l->Row(y), static_cast<size_t>(l->dx) * 2);
    const uint64_t h = XXH3_64bits_digest(s);
    XXH3_freeState(s);
    return h;
}

void Write(const tlayer* l, const char* what) {
    const std::string file = g_prefix + "-" + std::to_string(++g_frame) + ".png";
    std::string error;
    if (!WriteLayerPNG(l, file, &error)) throw std::runtime_error(error);
    std::printf("frame %d (%s): %016llx\n", g_frame, what, static_cast<unsigned long long>(LayerHash(l)));
}

// A frame of the map view.
void Frame(const char* what) {
    ++GameTick;
    DrawGameView(GameTick);
    Write(GetObjectLayer(), what);
}

tclovek* Person(int32_t col, int32_t row, int32_t side, int32_t dir = 2) {
    thumancreate p;
    p.placed = 1, p.x = col, p.y = row, p.dir = static_cast<uint8_t>(dir), p.side = static_cast<uint8_t>(side);
    p.nation = 1, p.life = 1000, p.class_ = 1, p.sex = 1, p.name = "person";
    tclovek* h = CreateHuman(p);
    if (h == nullptr) throw std::runtime_error("no room for a person at " + std::to_string(col) + "," + std::to_string(row));
    LoadHumanSprites(h);
    PrepareObjectPalettes(h);
    return h;
}

tbuilding* Building(int32_t col, int32_t row, int32_t side, int32_t kind) {
    tbuildingcreate b;
    b.placed = 1, b.x = col, b.y = row, b.dir = 0, b.side = static_cast<uint8_t>(side), b.nation = 1, b.life = 1000;
    b.kind = kind;
    tbuilding* o = CreateBuilding(b);
    if (o == nullptr) throw std::runtime_error("no room for a building");
    LoadUnitBuildingSprites(o);
    PrepareObjectPalettes(o);
    return o;
}

tvehicle* Vehicle(int32_t col, int32_t row, int32_t side, uint8_t chassis = 1, uint8_t weapon = 1) {
    tvehiclecreate v;
    v.placed = 1, v.x = col, v.y = row, v.dir = 1, v.side = static_cast<uint8_t>(side), v.nation = 1, v.life = 1000;
    v.chassis = chassis, v.engine = 1, v.control = 1, v.weapon = weapon, v.fuel = 100;
    tvehicle* o = CreateVehicle(v);
    if (o == nullptr) throw std::runtime_error("no room for a vehicle");
    LoadVehicleSprites(o);
    PrepareObjectPalettes(o);
    return o;
}

// Side 1's sight over the scene: a disc of six hexes around the given hex.
void Sight(bool on, int32_t col = kCol, int32_t row = kRow + 2) {
    if (on) AddTemporarySight(1, col, row, 1000, 6);
    else RemoveTemporarySightAt(1, col, row);
}

// Side 2 watches its own ground north of the scene throughout.
void SideTwoSight() { AddTemporarySight(2, kCol, kRow - 2, 1000, 6); }

void Memory() {
    tbuilding* b = Building(kCol, kRow, 2, 1);
    // The pictures of the fallen soldier the remains show.
    tclovek fallen;
    fallen.kind = kKindHuman, fallen.nation = 1, fallen.class_ = 1, fallen.sex = 1;
    LoadHumanSprites(&fallen);
    TViewRemains r;
    r.col = kCol - 3, r.row = kRow + 1, r.dir = 2, r.class_ = 1, r.nation = 1;
    const TPoint32 at = HexToScreen(r.col, r.row);
    r.body_x = r.pool_x = at.x, r.body_y = r.pool_y = at.y;
    ReportRemains(1, r);
    ReportBattleFlag(1, TViewBattleFlag{kCol + 3, kRow + 2, 2, 100});
    SideTwoSight();
    Sight(true);
    Frame("seen");
    Sight(false);
    b->life = 300; // hit while nobody of side 1 looked
    Frame("remembered");
    Sight(true);
    Frame("seen again");
}

void Invisible() {
    Person(kCol - 2, kRow, 2);
    tclovek* hidden = Person(kCol + 1, kRow, 2);
    hidden->activity = 43;
    tclovek* pulsing = Person(kCol + 4, kRow, 2);
    pulsing->activity = 42;
    SideTwoSight();
    Sight(true);
    Frame("invisible and pulsing");
}

void Behind() {
    // A workshop: the person on the hex north of its first hex stands mostly
    // behind its back wall and roof.
    Building(kCol, kRow + 1, 2, 3);
    Person(kCol, kRow, 1, 3);
    Person(kCol - 4, kRow, 1); // in the open beside it
    SideTwoSight();
    Sight(true);
    Frame("behind a building");
}

void WriteMinimap(const char* what) {
    RefreshMinimap(true);
    const TMinimapBounds& used = MinimapDrawnBounds();
    if (used.Empty()) throw std::runtime_error("the minimap drew nothing");
    const int32_t w = used.max_x - used.min_x + 1, h = used.max_y - used.min_y + 1;
    tlayer* out = create_layer(w, h, "minimap shot");
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) out->Row(y)[x] = MinimapLayer()->Row(used.min_y + y)[used.min_x + x];
    Write(out, what);
    free_layer(out);
}

void Minimap() {
    tvehicle* carrier = Vehicle(kCol + 8, kRow - 8, 2);
    carrier->cargo[2] = 50; // siberium on board
    Person(kCol - 8, kRow - 8, 2);
    SideTwoSight();
    Sight(true);
    CreateMinimap();
    FitMinimapToRect(160, 160);
    RefreshMinimap(true); // the first refresh of a new map draws its ground colours
    WriteMinimap("without radar and detector");
    // The research and the laboratory wings (the unit pass's side facts) that give them.
    TechState[19][1].researched = TechState[8][1].researched = 1;
    SideFacts[1].addon11 = SideFacts[1].addon13 = true;
    WriteMinimap("with radar and detector");
    FreeMinimap();
}

void MoveOrders(tjednotka* o, std::initializer_list<std::pair<int32_t, int32_t>> hexes) {
    for (const auto& [x, y] : hexes) {
        torder* m = AppendOrder(o, 1);
        m->code = 'M', m->p1 = x, m->p2 = y;
    }
}

void Orders() {
    tclovek* lead = Person(kCol - 3, kRow + 2, 1);
    tclovek* other = Person(kCol - 3, kRow - 2, 1);
    tclovek* enemy = Person(kCol + 3, kRow, 2);
    MoveOrders(lead, {{kCol, kRow + 4}, {kCol + 3, kRow + 5}});
    MoveOrders(other, {{kCol, kRow - 4}});
    MoveOrders(enemy, {{kCol + 2, kRow - 5}, {kCol - 1, kRow - 5}});
    SideTwoSight();
    Sight(true);
    SetUnitSelected(LocalSide == 2 ? enemy : lead, 1);
    ChooseSelectionLeader();
    ProjectSelectionLeader(true);
    Frame("Shift held");
}

void Selection() {
    tclovek* a = Person(kCol - 3, kRow, 1);
    tclovek* b = Person(kCol - 1, kRow + 2, 1);
    b->life = 400;
    // A carrier with its cargo bay loaded: crates and oil.
    tvehicle* v = Vehicle(kCol + 2, kRow + 2, 1, 2, 12);
    v->life = 700;
    v->cargo[0] = 40, v->cargo[1] = 20, v->cargo_total = 60;
    tbuilding* d = Building(kCol + 1, kRow - 3, 1, 1);
    tclovek* enemy = Person(kCol + 5, kRow, 2);
    SideTwoSight();
    Sight(true);
    for (tjednotka* o : {static_cast<tjednotka*>(a), static_cast<tjednotka*>(b), static_cast<tjednotka*>(v),
                         static_cast<tjednotka*>(d), static_cast<tjednotka*>(enemy)})
        SetUnitSelected(o, 1);
    ChooseSelectionLeader();
    ActiveObject = a;
    Frame("selected");
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Run(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: render_sight <rules folder> <map file> <tile file> <pictures folder> "
                             "memory|invisible|behind|minimap|orders|selection <out prefix> [--side N]\n");
        return 2;
    }
    const std::string story = argv[5];
    g_prefix = argv[6];
    int32_t side = 1;
    for (int i = 7; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--side" && i + 1 < argc) side = std::atoi(argv[++i]);
        else throw std::runtime_error("unknown option " + a);
    }
    if (side < 1 || side > 8) throw std::runtime_error("the side must be 1 to 8");
    TFolderDataSource rules(argv[1]), pictures(argv[4]);
    SetDataSources({&rules, &pictures}, {&rules});
    LoadGameDefinitions();
    ResetWorldGlobals();
    LoadGameSprites();
    LoadTestMapBytes(ReadFile(argv[2]), argv[2]);
    InstallViewServices();
    gameui::InstallScreenViewHooks();
    InstallObjectPictures();
    LocalSide = static_cast<uint8_t>(side);
    ViewWidth = WindowWidth = kViewW;
    ViewHeight = WindowHeight = kViewH;
    const TPoint32 centre = HexToScreen(kCol, kRow);
    ViewLeft = centre.x - kViewW / 2;
    ViewTop = centre.y - kViewH / 2;
    InitGameView();
    const std::string tiles = ReadFile(argv[3]);
    TerrainLoadedForMission = true;
    if (!LoadTerrainTileBytes(reinterpret_cast<const uint8_t*>(tiles.data()), tiles.size(), argv[3]))
        throw std::runtime_error("bad tile file " + std::string(argv[3]));
    BuildSectors();
    ResetGameView();
    RefreshLocalVisibility();
    if (story == "memory") Memory();
    else if (story == "invisible") Invisible();
    else if (story == "behind") Behind();
    else if (story == "minimap") Minimap();
    else if (story == "orders") Orders();
    else if (story == "selection") Selection();
    else throw std::runtime_error("unknown story " + story);
    std::printf("%d fog objects\n", FogObjectCount());
    gameui::RemoveScreenViewHooks();
    DeselectAll();
    ClearProjection();
    tools::FreeDrawnView();
    return 0;
}

} // namespace
} // namespace korv

int main(int argc, char** argv) {
    try {
        return korv::Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_sight: %s\n", e.what());
        return 1;
    }
}
