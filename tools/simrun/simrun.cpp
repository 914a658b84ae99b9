// simrun: runs a fixed scenario of the simulation headless on the sample
// rule set and a map of the sample data, and prints the state hash after
// every tick. Two runs must print the same bytes; a changed last line
// means the simulation changed.
//
//   simrun <rules folder> <map file> [ticks [ident]]
//
// The rules folder is the staged sample rule set (build/rules), the map a
// test map text (data/maps/fordmap.txt). With an ident, that unit's
// position and activity go to the error output every tick. Until the order
// executor searches paths for the units, the fixed table of path searches
// runs every 50 ticks on the scenario map and its results enter the hash.
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ai/mc_tasks.h"
#include "behaviour/command_queue.h"
#include "behaviour/game_loop.h"
#include "behaviour/orders.h"
#include "behaviour/orders/order_executor.h"
#include "behaviour/search/search_table.h"
#include "behaviour/unit_boarding.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_links.h"
#include "behaviour/unit_makeway.h"
#include "behaviour/unit_mines.h"
#include "behaviour/unit_ops.h"
#include "behaviour/unit_pass.h"
#include "behaviour/unit_steps.h"
#include "core/datafile.h"
#include "core/random.h"
#include "tools/simrun/battle.h"
#include "world/combat/combat_state.h"
#include "world/creation.h"
#include "world/definition_loader.h"
#include "world/destruction.h"
#include "world/environment.h"
#include "world/mapgrid.h"
#include "world/maptext.h"
#include "world/movecost.h"
#include "world/placement.h"
#include "world/sides.h"
#include "world/statehash.h"
#include "world/visibility.h"
// The view is linked into this tool alone, to show that drawing frames
// between ticks leaves the simulation as it is.
#include "view/fog_copy.h"
#include "view/game_view.h"
#include "view/ground_layer.h"
#include "view/object_layer.h"
#include "view/object_pictures.h"
#include "view/sectors.h"
#include "view/view_services.h"

namespace korv {
namespace {

uint64_t search_table_digest = 0;
void HashSearchTable(TStateHasher& h) { h.Add(search_table_digest); }

// Units with a route walk it, one character per activity: '0'..'5' a step
// (humans: in that direction; vehicles: by that relative code), 'L' and 'R'
// a turn, 'e' an enter order on the scenario's vehicle followed by a step
// east onto it, '.' a pause. Every other unit carries out its orders, which
// come from command lines.
class TScenarioStages : public TOrderStages {
public:
    std::map<std::string, std::string> routes;
    int32_t vehicle_number = 0;

    void ExecuteOrders(tjednotka* o) override {
        auto it = routes.find(o->ident);
        if (it == routes.end()) {
            TOrderStages::ExecuteOrders(o);
            return;
        }
        if (it->second.empty() || o->activity != 0) return;
        const char c = it->second.front();
        it->second.erase(0, 1);
        if (c == '.') return;
        if (c == 'L' || c == 'R') {
            o->activity = c == 'L' ? 7 : 8;
            StartNextStep(o);
            return;
        }
        int32_t code = c - '0';
        if (c == 'e') {
            torder* enter = InsertOrderFirst(o, 1);
            enter->code = 'E';
            enter->p3 = vehicle_number;
            code = 1;
        }
        if (code < 0 || code > 5) return;
        RemoveUnitFromMap(o, false);
        o->activity = o->kind == kKindHuman ? code + 1 : code;
        StartNextStep(o);
        PlaceUnitOnMap(o, false);
    }
    // A finished step, turn or wait ends; the next route character follows.
    void FinishActivity(tjednotka* o) override {
        o->activity = 0;
        o->act_progress = 0;
        o->act_duration = 0;
    }
};

thumancreate HumanAt(const char* ident, int32_t x, int32_t y, int32_t side, uint8_t placed = 1) {
    thumancreate p;
    p.ident = ident;
    p.placed = placed;
    p.x = x;
    p.y = y;
    p.side = side;
    p.nation = 1;
    p.life = 1000;
    p.class_ = 1;
    p.sex = 1;
    p.name = ident;
    p.attr[0] = 12;
    p.attr[1] = 12;
    return p;
}

tvehiclecreate VehicleAt(const char* ident, int32_t x, int32_t y, int32_t side, int32_t control) {
    tvehiclecreate p;
    p.ident = ident;
    p.placed = 1;
    p.x = x;
    p.y = y;
    p.side = side;
    p.nation = 1;
    p.life = 1000;
    p.chassis = 1;
    p.engine = 1;
    p.control = control;
    p.weapon = 1;
    p.fuel = 100;
    return p;
}

void DropCrate(int32_t x, int32_t y, bool late) {
    tcratecreate p;
    p.number = -1;
    p.x = x;
    p.y = y;
    p.amount = 10;
    p.crate_type = 1;
    p.delayed = 1;
    p.late = late ? 1 : 0;
    CreateCrate(p);
}

pjednotka ByIdent(const std::string& ident) {
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (pjednotka o = ObjectTable[i]; o != nullptr && o->ident == ident) return o;
    return nullptr;
}

// The walker asks the turner to keep clear of the next hexes of his way.
void AskToMakeWay(pjednotka owner, pjednotka user) {
    if (owner == nullptr || user == nullptr) return;
    tunitlink* link = AddUnitLink(owner);
    link->length = 3;
    for (int32_t i = 0; i <= link->length; ++i) {
        link->path[i][0] = owner->x + i;
        link->path[i][1] = owner->y;
    }
    FollowUnitLink(user, link);
}

std::string Number4(int32_t n) {
    char b[8];
    std::snprintf(b, sizeof b, "%04d", n);
    return b;
}

// The map view drawn off screen: between ticks one to three frames, the
// view scrolling across the map and the fog switched on and off.
class TViewFrames {
public:
    void Start() {
        static TViewObjMapHooksOver<TUnitObjMapHooks> hooks;
        static TViewWorldLinksOver<TUnitWorldLinks> links;
        static TViewGroundHook ground;
        SetObjMapHooks(&hooks);
        SetWorldLinks(&links);
        SetGroundViewHook(&ground);
        InstallObjectPictures();
        ViewWidth = WindowWidth = 640;
        ViewHeight = WindowHeight = 480;
        ViewLeft = CurrentMap->view_bounds.left;
        ViewTop = CurrentMap->view_bounds.top;
        InitGameView();
        BuildSectors();
        ResetGameView();
        UseGroundImage(true);
        RefreshLocalVisibility();
    }
    void Between(int32_t tick) {
        FogOffMode = (tick / 50) % 2 == 1 ? 1 : 0;
        AnimateObjects();
        for (int32_t f = 0; f <= tick % 3; ++f) {
            const int32_t step = tick % 40 < 20 ? 8 : -6;
            ViewLeft += step * ((tick / 40) % 2 == 0 ? 1 : -1);
            ViewTop += (tick % 7) - 3;
            if (tick % 97 == 0) ViewLeft += 600; // a jump: the whole view is drawn again
            DrawGameView(tick * 3 + f);
            ++frames_;
            pixels_ += LastRepaintPixelCount();
        }
    }
    void Stop() {
        std::fprintf(stderr, "view: %d frames, %lld pixels repainted, %d fog objects\n", frames_,
                     static_cast<long long>(pixels_), FogObjectCount());
        // The pictures go before the registries they are listed in.
        ObjectPictures().FreeAll();
        FreeGameView();
        FogOffMode = 0;
        SetGroundViewHook(nullptr);
    }

private:
    int32_t frames_ = 0;
    int64_t pixels_ = 0;
};

int Run(const std::string& rules, const std::string& map_file, int32_t ticks, const std::string& watched,
        bool view) {
    TFolderDataSource source(rules);
    SetDataSources({&source}, {&source});
    LoadGameDefinitions();
    InitMoveCostTables();
    BuildSightTables();
    ResetWorldGlobals();
    SeedRandomStreams(20261217);
    std::ifstream in(map_file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "simrun: cannot read %s\n", map_file.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    LoadTestMapBytes(text.str(), map_file);

    InstallUnitBehaviour();
    InstallMcCommander();
    ResetMcTasks();
    RegisterStateHashExtension(12, HashSearchTable);
    TScenarioStages stages;
    SetUnitStageHooks(&stages);
    ResetSearchCredits();
    ClearCommandQueue();
    LocalSide = 1;
    TViewFrames frames;
    if (view) frames.Start();
    GameTick = 0;
    MissionRunning = true;

    thumancreate walker = HumanAt("walker", 8, 12, 1);
    thumancreate turner = HumanAt("turner", 12, 14, 1);
    thumancreate boarder = HumanAt("boarder", 14, 20, 1);
    thumancreate late = HumanAt("latecomer", 30, 30, 1, 0);
    tvehiclecreate empty = VehicleAt("empty", 17, 20, 0, 1);
    tvehiclecreate remote = VehicleAt("remote", 20, 26, 1, 2);
    CreateHuman(walker);
    CreateHuman(turner);
    CreateHuman(boarder);
    tclovek* latecomer = CreateHuman(late);
    tvehicle* vehicle = CreateVehicle(empty);
    tvehicle* drone = CreateVehicle(remote);
    if (vehicle == nullptr || drone == nullptr || latecomer == nullptr) {
        std::fprintf(stderr, "simrun: the scenario's objects could not be made\n");
        return 2;
    }
    latecomer->anim3 = 90;
    stages.vehicle_number = vehicle->number;
    stages.routes["turner"] = "LLRR.LRL0303";
    stages.routes["boarder"] = "11e";
    stages.routes["empty"] = "22222.2222";
    TBattle battle;
    battle.Setup();
    PostScriptCommand(tcommandstring::From("000001>M0001:" + Number4(1) + " to:0016,0012 "));
    PostScriptCommand(tcommandstring::From("000005>M0001:" + Number4(drone->number) + " to:0030,0026 "));
    PostScriptCommand(tcommandstring::From("000040+M0001:" + Number4(1) + " to:0012,0016 "));

    for (int32_t t = 1; t <= ticks; ++t) {
        if (GameTick == 10) DropCrate(36, 24, false);
        if (GameTick == 20) DropCrate(21, 32, true); // on the island
        // Two charges and a remote mine laid; the remote mine and the first
        // charge lifted again.
        if (GameTick == 60) LayMineAtUnit(GetObjectByNumber(2));
        if (GameTick == 250) LayMineAtUnit(GetObjectByNumber(3));
        if (GameTick == 80) LayUnitMine(AsHuman(GetObjectByNumber(1)));
        if (GameTick == 300) {
            if (const tclovek* h = AsHuman(GetObjectByNumber(1)); h != nullptr) RemoveMine(h->charge);
        }
        if (GameTick == 320) RemoveMine(2);
        if (GameTick == 200) {
            for (int32_t i = 0; i < ObjectCount; ++i)
                if (tvehicle* v = AsVehicle(ObjectTable[i]); v != nullptr && v->ident == "empty") EvacuateVehicleDriver(v);
        }
        // The turner, idle at the end of his route, falls beside his hex.
        if (GameTick == 150) {
            if (tclovek* h = AsHuman(ByIdent("turner")); h != nullptr && h->activity == 0 && h->move_flag == 0)
                FallToNeighbourHex(h);
        }
        // A make-way link: made, its owner lets go, its last user leaves it.
        if (GameTick == 170) AskToMakeWay(ByIdent("walker"), ByIdent("turner"));
        if (GameTick == 400) ClearUnitLinks(ByIdent("walker"));
        if (GameTick == 450) ReleaseUnitLink(ByIdent("turner"));
        if (GameTick == 350) ApplyTechUpgrades(1, 1);
        // The commander's tasks step after the script threads, before the
        // command queue, unless the action is stopped.
        if (!ActionStopped) UpdateMcTasks();
        battle.BeforeTick(GameTick + 1);
        RunSimulationTick();
        battle.AfterTick();
        if (GameTick % 50 == 0) search_table_digest = SearchTableDigest(RunSearchTable());
        std::printf("%6d %016" PRIx64 "\n", GameTick, ComputeStateHash());
        if (view) frames.Between(GameTick);
        for (int32_t i = 0; i < ObjectCount && !watched.empty(); ++i)
            if (const tjednotka* o = ObjectTable[i]; o != nullptr && o->ident == watched)
                std::fprintf(stderr, "%6d %s at %d,%d dir %d activity %d %d/%d step %d,%d life %d\n", GameTick,
                             watched.c_str(), o->x, o->y, o->dir, o->activity, o->act_progress, o->act_duration, o->move_x,
                             o->move_y, o->life);
    }
    // Where everything ended, for the developer (not part of the trace).
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* o = ObjectTable[i];
        if (o == nullptr) continue;
        const tvehicle* v = AsVehicle(o);
        std::fprintf(stderr, "%4d %-10s kind %d side %d at %d,%d placed %d life %d dying %d orders %d%s\n", o->number,
                     o->ident.c_str(), o->kind, o->side, o->x, o->y, o->placed, o->life, o->dying, CountOrders(o),
                     v != nullptr ? (" fuel " + std::to_string(v->fuel)).c_str() : "");
    }
    for (const tnegnode* n = NegativeObjects; n != nullptr; n = n->next)
        std::fprintf(stderr, "crate at %d,%d placed %d from tick %d\n", n->obj->x, n->obj->y, n->obj->placed,
                     n->obj->anim3);
    battle.Report();
    if (view) frames.Stop();
    SetUnitStageHooks(nullptr);
    ClearCommandQueue();
    MissionRunning = false;
    DestroyAllObjects();
    ClearCombatState();
    SetDataSources({}, {});
    return 0;
}

} // namespace
} // namespace korv

int main(int argc, char** argv) {
    // --view: draws view frames off screen between the ticks.
    bool view = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--view") {
            view = true;
            for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
            --argc;
            break;
        }
    if (argc < 3) {
        std::fprintf(stderr, "usage: simrun [--view] <rules folder> <map file> [ticks]\n");
        return 2;
    }
    const int32_t ticks = argc > 3 ? std::atoi(argv[3]) : 600;
    try {
        return korv::Run(argv[1], argv[2], ticks > 0 ? ticks : 600, argc > 4 ? argv[4] : "", view);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "simrun: %s\n", e.what());
        return 2;
    }
}
