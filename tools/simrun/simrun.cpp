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
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ai/mc_tasks.h"
#include "behaviour/combat/weapon_pass.h"
#include "behaviour/creatures/wild_animals.h"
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
#include "core/lang.h"
#include "core/random.h"
#include "gameui/portrait_hooks.h"
#include "session/game_tick.h"
#include "session/session_hash.h"
#include "session/session_install.h"
#include "tools/simrun/battle.h"
#include "tools/face_art.h"
#include "tools/face_crowd.h"
#include "tools/simrun/cargo_remote.h"
#include "tools/simrun/wildlife.h"
#include "world/combat/combat_state.h"
#include "world/economy/bases.h"
#include "world/economy/script_events.h"
#include "world/faces/face_gallery.h"
#include "world/faces/face_type.h"
#include "world/map/mapgrid.h"
#include "world/map/maptext.h"
#include "world/map/movecost.h"
#include "world/rules/def_tech.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"
#include "world/units/destruction.h"
#include "world/units/environment.h"
#include "world/units/placement.h"
#include "world/units/visibility.h"
// The view is linked into this tool alone, to show that drawing frames
// between ticks leaves the simulation as it is.
#include "gameui/panels/face_boxes.h"
#include "gameui/panels/game_panels.h"
#include "gameui/panels/side_history.h"
#include "toolkit/image.h"
#include "tools/sample_effects.h"
#include "view/overlays/minimap.h"
#include "view/overlays/minimap_game_sources.h"
#include "view/effects/effect_pass.h"
#include "view/effects/effect_random.h"
#include "view/fog_copy.h"
#include "view/overlays/view_effect_pass.h"
#include "view/presentation_random.h"
#include "view/decoration_reports.h"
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
class TScenarioStages : public TAnimalStages {
public:
    std::map<std::string, std::string> routes;
    int32_t vehicle_number = 0;

    void ExecuteOrders(tjednotka* o) override {
        auto it = routes.find(o->ident);
        if (it == routes.end()) {
            TAnimalStages::ExecuteOrders(o);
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
    // A finished step, turn or wait of a unit with a route ends and the
    // next route character follows; every other unit finishes its activity.
    void FinishActivity(tjednotka* o) override {
        if (routes.find(o->ident) == routes.end()) {
            TAnimalStages::FinishActivity(o);
            return;
        }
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

// Wild animals of side 0 on the lake's ash shore: two apemen and a tiger;
// they think on every tenth tick by their numbers.
void AddShoreAnimals() {
    struct TAnimalAt {
        const char* ident;
        int32_t x, y, cls, temper;
    };
    const TAnimalAt animals[] = {{"ape1", 16, 26, 12, 20}, {"ape2", 22, 38, 12, 5},
                                 {"tiger", 28, 32, 14, 10}};
    for (const TAnimalAt& a : animals) {
        thumancreate p = HumanAt(a.ident, a.x, a.y, 0);
        p.class_ = static_cast<uint8_t>(a.cls);
        if (tclovek* h = CreateHuman(p)) {
            h->nation = 0;
            h->aggressivity = a.temper;
            h->last_attacker = -1;
        }
    }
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

// --- The work scenario on the east bank (side 1 against an empty camp of
// side 4; both at peace with the two sides of the battle next to it, whose
// guns would otherwise reach the workers). Every order comes from a command
// line posted at its tick:
// engineers build a depot on crates and then a factory and a laboratory,
// a mechanic produces a vehicle that waits while the tanker blocks the
// factory's exit, a scientist researches, the depot is upgraded, a trooper
// goes into the depot, becomes an engineer and comes out, an engineer
// captures the empty enemy depot, a trooper teleports, a vehicle fills up
// at the depot and a scientist hacks the enemy's computer vehicle. Refused
// orders show their side messages (counted on the error output): a
// laboratory before there is a base (459), a depot too close to one (458),
// a laboratory on the factory (443), a full laboratory (456) and a vehicle
// the store cannot pay (455).
class TWorkScenario {
public:
    static constexpr int32_t kWorkFoe = 4;

    void Setup() {
        // Side 1 knows hacking and the technologies that speed up building
        // (upgrade 6 at 140) and production (upgrade 8 at 150).
        for (int32_t t : {33, 14, 19, 20, 2, 9}) TechState[t][1].researched = 1;
        SideAttitude[1][kWorkFoe] = SideAttitude[kWorkFoe][1] = kEnemy;
        for (int32_t work_side : {1, kWorkFoe})
            for (int32_t battle_side : {2, 3})
                SideAttitude[work_side][battle_side] = SideAttitude[battle_side][work_side] = kNeutral;
        DropResourceCrate(50, 30, 1, 10);
        DropResourceCrate(51, 30, 1, 10);
        DropResourceCrate(50, 29, 1, 10);
        DropResourceCrate(49, 30, 1, 10);
        DropResourceCrate(51, 31, 1, 10);
        DropResourceCrate(50, 31, 2, 10);
        DropResourceCrate(49, 29, 3, 5);
        e1_ = Person("eng1", 2, 47, 32, 1, 2);
        e2_ = Person("eng2", 2, 47, 34, 1, 2);
        e3_ = Person("eng3", 2, 55, 28, 1, 2);
        mech_ = Person("mech", 3, 53, 36, 1, 3);
        sci_ = Person("sci", 4, 55, 36, 1, 4);
        hacker_ = Person("hacker", 4, 50, 24, 1, 4);
        sci2_ = Person("sci2", 4, 57, 37, 1, 4);
        sci3_ = Person("sci3", 4, 58, 36, 1, 4);
        trooper_ = Person("trooper", 1, 45, 34, 1, 1);
        jumper_ = Person("jumper", 1, 44, 28, 1, 1);
        blocker_ = Person("blocker", 1, 48, 39, 1, 1);
        tvehiclecreate tank = VehicleAt("tanker", 53, 31, 1, 3);
        tank.fuel = 10;
        tanker_ = CreateVehicle(tank);
        tvehiclecreate foe = VehicleAt("foecar", 54, 22, kWorkFoe, 3);
        foecar_ = CreateVehicle(foe);
        camp_ = BuildingAt(1, 50, 17, kWorkFoe);
        teleporter_ = BuildingAt(23, 44, 24, 1);
        if (teleporter_ != nullptr) {
            teleporter_->teleport_x = 52;
            teleporter_->teleport_y = 38;
        }
        // Every text reads as its number, so the side messages can be told apart.
        std::vector<std::u16string> texts;
        for (int32_t i = 1; i <= kLastIdent; ++i) {
            const std::string n = std::to_string(i);
            texts.emplace_back(n.begin(), n.end());
        }
        LoadTextsBinBytes(MakeTextsBin(texts), "numbers");
        SideMessageHook = [](const std::u16string& text, int32_t, int32_t) {
            ++side_messages_;
            std::fprintf(stderr, "%6d side message %s\n", GameTick, std::string(text.begin(), text.end()).c_str());
        };
        SetScriptEventHook(&events_);
    }
    bool Ready() const {
        return e1_ && e2_ && e3_ && mech_ && sci_ && sci2_ && sci3_ && hacker_ && trooper_ && jumper_ && blocker_ && tanker_ && foecar_ &&
               camp_ && teleporter_;
    }

    // The command lines of the tick.
    void Tick(int32_t t) {
        const auto n = [](const tjednotka* o) { return o != nullptr ? o->number : 0; };
        if (t == 2) Post('>', 'B', {e1_}, Build(50, 30, 1, 0));       // the depot on the crates
        if (t == 3) Post('>', 'B', {e2_}, Build(45, 32, 7, 0));       // no base yet: 459
        if (t == 6) Post('>', 'D', {e3_}, Unit(n(camp_)));            // capture the empty camp
        if (t == 8) Post('>', '\x89', {jumper_}, Unit(n(teleporter_))); // through the teleporter
        if (t == 10) Post('>', 'M', {blocker_}, Hex(51, 36));          // to the factory's exit
        if (t == 12) Post('>', 'h', {hacker_}, Unit(n(foecar_)));      // hack the computer vehicle
        // The capturer then builds a combustion plant for the base's power.
        if (camp_->side == 1 && !plants_ordered_ && depot_ != nullptr && depot_->activity != 18) {
            plants_ordered_ = true;
            Post('>', 'B', {e3_}, Build(58, 30, 15, 0));
        }
        plant_ = Keep(plant_, plant_n_, 15);
        if (plant_ != nullptr && plant_->activity != 18 && !plant_manned_) {
            plant_manned_ = true;
            Post('>', 'D', {e3_}, Unit(plant_->number)); // a worker for the plant
        }
        depot_ = Keep(depot_, depot_n_, 1);
        if (depot_ == nullptr) return;
        if (t % 50 == 0 && depot_->activity == 18)
            Post('>', 'r', {e2_}, Unit(depot_->number));
        if (upgrade_ordered_ && t % 50 == 0 && depot_->activity == 18)
            Post('>', 'r', {e1_, trooper_}, Unit(depot_->number)); // the new engineer helps with the upgrade
        if (t == done_depot_ + 5 && depot_->activity != 18) {
            Post('>', 'B', {e1_}, Build(46, 36, 4, 1));              // the factory
            Post('>', 'B', {e2_}, Build(56, 34, 7, 0));              // the laboratory
            Post('>', '\x8a', {tanker_}, Unit(depot_->number));     // fill up at the depot
            Post('>', 'D', {trooper_}, Unit(depot_->number));       // into the depot
        }
        if (depot_->activity == 18) done_depot_ = t;
        // Inside, the trooper becomes an engineer and comes out again.
        if (trooper_->inside != nullptr && changed_at_ == 0) {
            changed_at_ = t;
            Post('>', 'P', {trooper_}, Value6("prof", 2));
        }
        if (changed_at_ != 0 && t == changed_at_ + 140) Post('>', 'U', {trooper_}, "");
        factory_ = Keep(factory_, factory_n_, 4);
        lab_ = Keep(lab_, lab_n_, 7);
        if (lab_ != nullptr && lab_->activity == 18 && t % 50 == 10) Post('>', 'r', {e2_}, Unit(lab_->number));
        if (factory_ != nullptr && factory_->activity == 18 && t % 50 == 25) Post('>', 'r', {e1_}, Unit(factory_->number));
        if (factory_ != nullptr && factory_->activity != 18 && !factory_ordered_) {
            factory_ordered_ = true;
            Post('>', ']', {depot_}, Unit(factory_->number)); // the factory joins the depot's base
            Post('>', 'D', {mech_}, Unit(factory_->number));
            Post('+', 'j', {factory_}, " comb:0001 0001 0001 0001 ");
        }
        if (lab_ != nullptr && lab_->activity != 18 && !lab_ordered_) {
            lab_ordered_ = true;
            Post('>', 'D', {sci_, sci2_, sci3_, hacker_}, Unit(lab_->number));
            lab_full_at_ = t + 400;
            Post('>', 'i', {lab_}, Value6("tech", 1));
            Post('>', 'B', {e2_}, Build(54, 29, 1, 0)); // too close to the depot: 458
        }
        // Once the laboratory and the factory stand, a second laboratory on
        // a free hex whose east neighbour is the factory's: the two would
        // overlap, 443. (A site on the factory's own hex would mean helping
        // to build the factory.)
        if (lab_ordered_ && factory_ != nullptr && !on_factory_ordered_) {
            on_factory_ordered_ = true;
            int32_t sx = 0, sy = 0;
            if (OverlappingSite(factory_, sx, sy)) Post('+', 'B', {e2_}, Build(sx, sy, 7, 0));
        }
        if (t == lab_full_at_) Post('>', 'D', {jumper_}, Unit(lab_->number)); // the lab is full: 456
        if (lab_ordered_ && !upgrade_ordered_ && t % 100 == 0 && lab_->activity == 0) {
            upgrade_ordered_ = true;
            Post('>', 'b', {depot_}, " unitcr:0000 ");
        }
        // Once the first vehicle is out, one whose siberium (51) the store
        // cannot pay: the factory says so once and tries again.
        if (factory_ != nullptr && factory_->activity == 23) produced_ = true;
        if (factory_ != nullptr && produced_ && !dear_ordered_ && factory_->activity == 0 && factory_->orders == nullptr) {
            dear_ordered_ = true;
            Post('+', 'j', {factory_}, " comb:0004 0003 0003 0008 ");
        }
        // The filled-up tanker stands beside the factory's exit. A human
        // there would only become the new vehicle's driver; a vehicle
        // keeps the exit blocked, and the factory tries again every 10
        // ticks until it has moved on.
        if (t == 1500) Post('>', 'M', {tanker_}, Hex(52, 37));
        // The blockers leave the exit a while after the vehicle is ready.
        if (factory_ != nullptr && factory_->activity == 24 && ++blocked_ticks_ == 40) {
            Post('>', 'M', {blocker_}, Hex(46, 38));
            Post('>', 'M', {tanker_}, Hex(53, 31));
        }
    }

    void Report() const {
        std::fprintf(stderr, "work: %d side messages; depot %d factory %d lab %d; tech 1 %s\n", side_messages_,
                     depot_ != nullptr ? depot_->number : 0, factory_ != nullptr ? factory_->number : 0,
                     lab_ != nullptr ? lab_->number : 0, TechState[1][1].researched != 0 ? "researched" : "not yet");
        if (const tstore* st = depot_ != nullptr ? GetBaseStore(depot_->base) : nullptr)
            std::fprintf(stderr, "work: store %d %d %d\n", st->amount[0], st->amount[1], st->amount[2]);
        if (factory_ != nullptr && depot_ != nullptr) {
            std::fprintf(stderr, "work: trooper class %d; depot kind %d activity %d %d/%d\n", trooper_->class_,
                         depot_->btype, depot_->activity, depot_->act_progress, depot_->act_duration);
            std::fprintf(stderr, "work: plant activity %d supply %d\n", plant_ ? plant_->activity : -1,
                         GetBaseStore(depot_->base) ? GetBaseStore(depot_->base)->supply_percent : -1);
        }
        std::fprintf(stderr, "work: the new vehicle waited %d ticks at the factory's exit\n", blocked_ticks_);
        if (factory_ != nullptr)
            std::fprintf(stderr, "work: factory base %d activity %d %d/%d; depot base %d\n", factory_->base,
                         factory_->activity, factory_->act_progress, factory_->act_duration, depot_->base);
        SideMessageHook = nullptr;
        SetScriptEventHook(nullptr);
    }

private:
    // The script events of the scenario go to the error output.
    struct TEventTrace : TScriptEventHook {
        void RaiseEvent(int32_t e, const int32_t* a, int32_t n) override {
            std::fprintf(stderr, "%6d event %d", GameTick, e);
            for (int32_t i = 0; i < n; ++i) std::fprintf(stderr, " %d", a[i]);
            std::fprintf(stderr, "\n");
        }
    } events_;
    static void DropResourceCrate(int32_t x, int32_t y, int32_t kind, int32_t amount) {
        tcratecreate p;
        p.number = -1;
        p.x = x;
        p.y = y;
        p.amount = amount;
        p.crate_type = static_cast<uint8_t>(kind);
        CreateCrate(p);
    }
    static tclovek* Person(const char* ident, int32_t cls, int32_t x, int32_t y, int32_t side, int32_t skilled) {
        thumancreate p = HumanAt(ident, x, y, side);
        p.class_ = static_cast<uint8_t>(cls);
        p.skill_values[skilled - 1] = 10;
        return CreateHuman(p);
    }
    static tbuilding* BuildingAt(int32_t kind, int32_t x, int32_t y, int32_t side) {
        tbuildingcreate p;
        p.kind = kind;
        p.x = x;
        p.y = y;
        p.side = side;
        p.nation = 1;
        p.life = 1000;
        p.placed = 1;
        p.base = -1;
        return CreateBuilding(p);
    }
    // The building the scene follows, while it stands; once it is gone (the
    // battle burns buildings down) the next one of its kind of side 1.
    static tbuilding* Keep(tbuilding* cached, int32_t& number, int32_t kind) {
        if (cached != nullptr && GetObjectByNumber(number) == cached) return cached;
        tbuilding* b = BuildingOfKind(kind, 1);
        number = b != nullptr ? b->number : 0;
        return b;
    }
    static tbuilding* BuildingOfKind(int32_t kind, int32_t side) {
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (tbuilding* b = AsBuilding(ObjectTable[i]); b != nullptr && b->btype == kind && b->side == side &&
                                                         b->ident.empty())
                return b;
        return nullptr;
    }
    static void Post(char mode, char cmd, std::initializer_list<const tjednotka*> units, const std::string& tail) {
        std::string line = Number6(GameTick) + mode + cmd + Number4(static_cast<int32_t>(units.size())) + ":";
        bool first = true;
        for (const tjednotka* u : units) {
            line += (first ? "" : ",") + Number4(u != nullptr ? u->number : 0);
            first = false;
        }
        PostScriptCommand(tcommandstring::From(line + tail));
    }
    static std::string Number6(int32_t n) {
        char b[12];
        std::snprintf(b, sizeof b, "%06d", n);
        return b;
    }
    static std::string Unit(int32_t n) { return " unit:" + Number4(n) + " "; }
    static std::string Hex(int32_t x, int32_t y) { return " to:" + Number4(x) + "," + Number4(y) + " "; }
    static std::string Build(int32_t x, int32_t y, int32_t kind, int32_t facing) {
        return Hex(x, y) + "unitcr:" + Number4(kind) + "," + Number4(facing) + " ";
    }
    // A free hex beside the building from which a laboratory (facing 0: the
    // hex, its east, south and south-east neighbours) would cover one of the
    // building's hexes.
    static bool OverlappingSite(const tbuilding* b, int32_t& x, int32_t& y) {
        for (int32_t dy = -3; dy <= 3; ++dy)
            for (int32_t dx = -3; dx <= 3; ++dx) {
                const thexcell* here = HexAt(b->x + dx, b->y + dy);
                const thexcell* east = HexAt(b->x + dx + 1, b->y + dy);
                if (here != nullptr && here->unit == nullptr && !IsBlockedOrOutside(b->x + dx, b->y + dy) &&
                    east != nullptr && east->unit == b) {
                    x = b->x + dx;
                    y = b->y + dy;
                    return true;
                }
            }
        return false;
    }
    static std::string Value6(const char* name, int32_t v) { return std::string(" ") + name + ":" + Number4(v) + " "; }

    tclovek *e1_ = nullptr, *e2_ = nullptr, *e3_ = nullptr, *mech_ = nullptr, *sci_ = nullptr, *hacker_ = nullptr;
    tclovek *sci2_ = nullptr, *sci3_ = nullptr;
    tclovek *trooper_ = nullptr, *jumper_ = nullptr, *blocker_ = nullptr;
    tvehicle *tanker_ = nullptr, *foecar_ = nullptr;
    tbuilding *plant_ = nullptr, *camp_ = nullptr, *teleporter_ = nullptr, *depot_ = nullptr, *factory_ = nullptr, *lab_ = nullptr;
    int32_t plant_n_ = 0, depot_n_ = 0, factory_n_ = 0, lab_n_ = 0;
    int32_t done_depot_ = -100, blocked_ticks_ = 0, changed_at_ = 0, lab_full_at_ = -1;
    bool factory_ordered_ = false, produced_ = false, dear_ordered_ = false, lab_ordered_ = false, upgrade_ordered_ = false, plants_ordered_ = false, plant_manned_ = false;
    bool on_factory_ordered_ = false;
    static inline int32_t side_messages_ = 0;
};

// The interface's panels over the run: their hooks installed (hints, the
// message log, the side history) and the faces of side 1 refreshed after
// every tick. They only read the world.
class TPanelFrames {
public:
    void Start() {
        gameui::InstallPanelHooks();
        gameui::ResetSideHistory();
        gameui::RecordSideHistory(true);
        panel_ = TDXControl::Make<TDXImage>(nullptr, 0, 0, 368, 150, u"FacePanel");
        faces_.Create(panel_);
        faces_.area_x = 8, faces_.area_y = 8, faces_.area_right = 8, faces_.area_height = 132;
        faces_.splitters[0]->SetBounds(184, 8, 6, 60);
        faces_.splitters[1]->SetBounds(276, 8, 6, 60);
        faces_.Layout();
    }
    void Between(int32_t tick) {
        faces_.unit_list_changed = faces_.unit_list_changed || tick % 25 == 0;
        faces_.Update(static_cast<uint32_t>(tick) * 10);
    }
    void Stop() {
        std::fprintf(stderr, "panels: %zu faces, %zu history samples of side 1\n", faces_.slots.size(),
                     gameui::SideHistory[1].size());
        faces_.Clear();
        panel_->DestroyTree();
        gameui::RemovePanelHooks();
        gameui::ResetSideHistory();
    }

private:
    TDXImage* panel_ = nullptr;
    gameui::TFacePanelSet faces_;
};

// The map view drawn off screen: between ticks one to three frames, the
// view scrolling across the map and the fog switched on and off.
class TViewFrames {
public:
    void Start(bool portraits) {
        static TViewObjMapHooksOver<TUnitObjMapHooks> hooks;
        static TPortraitHooksOver<TViewObjMapHooksOver<TUnitObjMapHooks>> portrait_hooks;
        static TViewWorldLinksOver<TUnitWorldLinks> links;
        static TViewGroundHook ground;
        static TViewCombatHooks combat; // remains and flags of the battle in the view
        if (portraits) SetObjMapHooks(&portrait_hooks);
        else SetObjMapHooks(&hooks);
        SetWorldLinks(&links);
        SetGroundViewHook(&ground);
        SetCombatHooks(&combat);
        // The effect pass as the game runs it: the effect lists, markers,
        // overlays and minimap drawn in each frame, the lists stepped in
        // the tick, landings and vehicle smoke answered by the unit update,
        // their copies of the streams seeded as a game's start seeds them.
        static TEffectUnitHooksOver<TUnitInterfaceHooks> unit_hooks;
        SetUnitInterfaceHooks(&unit_hooks);
        SetViewEffectsHook(&ViewEffectPass());
        SeedPresentationStream();
        SeedEffectStreams();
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
        // The minimap with the game's detections and circles, refreshed in every frame.
        SetMinimapSources(&GameMinimapSources());
        CreateMinimap();
        FitMinimapToRect(128, 128);
    }
    void Between(int32_t tick) {
        FogOffMode = (tick / 50) % 2 == 1 ? 1 : 0;
        // The objects were animated with the effects in the tick.
        projectiles_ = std::max(projectiles_, ActiveProjectileCount());
        explosions_ = std::max(explosions_, ActiveExplosionCount());
        spots_ = std::max(spots_, ActiveGroundSpotCount());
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
        std::fprintf(stderr,
                     "view: %d frames, %lld pixels repainted, %d fog objects; at most %d projectiles, %d explosions, "
                     "%d ground spots at once\n",
                     frames_, static_cast<long long>(pixels_), FogObjectCount(), projectiles_, explosions_, spots_);
        // The pictures go before the registries they are listed in.
        ClearEffectLists();
        SetViewEffectsHook(nullptr);
        SetUnitInterfaceHooks(nullptr);
        SetCombatHooks(nullptr);
        ForgetReportedDecorations();
        ObjectPictures().FreeAll();
        FreeMinimap();
        SetMinimapSources(nullptr);
        FreeGameView();
        FogOffMode = 0;
        SetGroundViewHook(nullptr);
    }

private:
    int32_t frames_ = 0;
    int64_t pixels_ = 0;
    int32_t projectiles_ = 0, explosions_ = 0, spots_ = 0;
};

// The game tick with the scenario's own work of each tick where a script's
// posts would stand: after the script machine and the AI tasks, before the
// command queue is pumped.
class TScenarioTickSteps : public session::TGameTickSteps {
public:
    TScenarioTickSteps(TBattle& battle, TWorkScenario& work, TCargoRemoteScene& carriers, TWildlifeScene& wildlife,
                       bool view)
        : battle_(battle), work_(work), carriers_(carriers), wildlife_(wildlife), view_(view) {}
    // With the view, the presentation's steps of the game's tick: the wind,
    // and the objects' animation with the water and the effect lists.
    void UpdateWind() override {
        if (view_) korv::UpdateWind();
    }
    void TickViewEffects() override {
        if (view_) korv::TickViewEffects();
    }
    void PumpCommandQueue() override {
        battle_.BeforeTick(GameTick + 1);
        work_.Tick(GameTick + 1);
        carriers_.BeforeTick(GameTick + 1);
        wildlife_.BeforeTick(GameTick + 1);
        session::TGameTickSteps::PumpCommandQueue();
    }

private:
    TBattle& battle_;
    TWorkScenario& work_;
    TCargoRemoteScene& carriers_;
    TWildlifeScene& wildlife_;
    bool view_;
};

// What a run adds to the plain scenario.
struct TRunOptions {
    bool view = false;          // view frames drawn between the ticks
    std::string faces_gallery;  // with the sample faces, this gallery file and the face crowd
    bool compose = false;       // portrait pictures composed as humans are made
    uint8_t local_side = 1;
    bool panels = false;        // the interface's panels installed (hints, log, side history, faces)
};

int Run(const std::string& rules, const std::string& map_file, int32_t ticks, const std::string& watched,
        const TRunOptions& options) {
    const bool view = options.view, faces = !options.faces_gallery.empty();
    TFolderDataSource source(rules);
    TMemoryDataSource face_data, gallery_data;
    SetDataSources({&source}, {&source});
    if (faces) {
        for (auto& [name, bytes] : DrawSampleFaces()) face_data.Put(name, bytes);
        std::ifstream g(options.faces_gallery, std::ios::binary);
        if (!g) {
            std::fprintf(stderr, "simrun: cannot read %s\n", options.faces_gallery.c_str());
            return 2;
        }
        gallery_data.Put("Gallery\\sample.xgl",
                         TDataBlock((std::istreambuf_iterator<char>(g)), std::istreambuf_iterator<char>()));
        SetDataSources({&gallery_data, &source}, {&face_data});
    }
    LoadGameDefinitions();
    // The view draws the effects from the sample effect pictures (their
    // explosion names come from the rules just loaded).
    TMemoryDataSource effect_pictures;
    if (view) {
        for (auto& [name, bytes] : tools::SampleEffectFiles()) effect_pictures.Put(name, std::move(bytes));
        if (faces) SetDataSources({&gallery_data, &source, &effect_pictures}, {&face_data});
        else SetDataSources({&source, &effect_pictures}, {&source});
    }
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

    // The simulation wired as the game wires it.
    session::InstallSimulationHooks();
    ResetMcTasks();
    RegisterStateHashExtension(12, HashSearchTable);
    TScenarioStages stages;
    SetUnitStageHooks(&stages);
    ResetSearchCredits();
    ClearCommandQueue();
    LocalSide = options.local_side;
    static TPortraitHooksOver<TUnitObjMapHooks> portrait_hooks;
    if (options.compose) SetObjMapHooks(&portrait_hooks);
    TViewFrames frames;
    if (view) frames.Start(options.compose);
    TPanelFrames panel_frames;
    if (options.panels) panel_frames.Start();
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
    TWorkScenario work;
    work.Setup();
    if (!work.Ready()) {
        std::fprintf(stderr, "simrun: the work scenario's objects could not be made\n");
        return 2;
    }
    stages.vehicle_number = vehicle->number;
    stages.routes["turner"] = "LLRR.LRL0303";
    stages.routes["boarder"] = "11e";
    stages.routes["empty"] = "22222.2222";
    TBattle battle;
    battle.Setup();
    TCargoRemoteScene carriers;
    if (!carriers.Setup()) {
        std::fprintf(stderr, "simrun: the carriers and the operator could not be made\n");
        return 2;
    }
    AddShoreAnimals();
    TWildlifeScene wildlife;
    if (!wildlife.Setup()) {
        std::fprintf(stderr, "simrun: the creatures, the tamer and the rider could not be made\n");
        return 2;
    }
    TFaceCrowd crowd;
    if (faces && crowd.Setup() != 250) {
        std::fprintf(stderr, "simrun: the face crowd could not be made\n");
        return 2;
    }
    TScenarioTickSteps tick_steps(battle, work, carriers, wildlife, view);
    session::SetGameTickSteps(&tick_steps);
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
        session::GameTick();
        battle.AfterTick();
        if (GameTick % 50 == 0) search_table_digest = SearchTableDigest(RunSearchTable());
        std::printf("%6d %016" PRIx64 "\n", GameTick, ComputeStateHash());
        if (view) frames.Between(GameTick);
        if (options.panels) panel_frames.Between(GameTick);
        for (int32_t i = 0; i < ObjectCount && !watched.empty(); ++i)
            if (const tjednotka* o = ObjectTable[i]; o != nullptr && o->ident == watched)
                std::fprintf(stderr, "%6d %s at %d,%d dir %d activity %d %d/%d step %d,%d order %c life %d\n", GameTick,
                             watched.c_str(), o->x, o->y, o->dir, o->activity, o->act_progress, o->act_duration,
                             o->move_x, o->move_y, o->orders != nullptr ? o->orders->code : '-', o->life);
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
    work.Report();
    carriers.Report();
    wildlife.Report();
    if (faces) crowd.Report();
    if (options.panels) panel_frames.Stop();
    session::SetGameTickSteps(nullptr);
    SetUnitStageHooks(nullptr);
    ClearCommandQueue();
    MissionRunning = false;
    DestroyAllObjects();
    ClearCombatState();
    // The view goes last: destroying the buildings above still remembers
    // them as fog objects, which must go before the picture registries.
    if (view) frames.Stop();
    FreeGalleries();
    FreeFaceTypes();
    SetDataSources({}, {});
    return 0;
}

} // namespace
} // namespace korv

int main(int argc, char** argv) {
    // --view: draws view frames off screen between the ticks.
    // --faces <gallery file>: the sample faces and the face crowd.
    // --compose: portrait pictures composed as humans are made.
    // --local <side>: the side of the local player (1 unless given).
    // --panels: runs with the interface's panels installed.
    korv::TRunOptions options;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--view") options.view = true;
        else if (a == "--panels") options.panels = true;
        else if (a == "--compose") options.compose = true;
        else if (a == "--faces" && i + 1 < argc) options.faces_gallery = argv[++i];
        else if (a == "--local" && i + 1 < argc) options.local_side = static_cast<uint8_t>(std::atoi(argv[++i]));
        else args.push_back(a);
    }
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: simrun [--view] [--panels] [--faces <gallery file> [--compose] [--local <side>]] <rules folder> "
                     "<map file> [ticks]\n");
        return 2;
    }
    const int32_t ticks = args.size() > 2 ? std::atoi(args[2].c_str()) : 3000;
    try {
        return korv::Run(args[0], args[1], ticks > 0 ? ticks : 3000, args.size() > 3 ? args[3] : "", options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "simrun: %s\n", e.what());
        return 2;
    }
}
