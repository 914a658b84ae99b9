// Creation, placement and removal built-ins: units made from the creation
// records, put on the map, seated in vehicles and buildings, crates and
// resources dropped, deposits marked, and units taken away.
#include "script/builtins/creation_builtins.h"

#include "behaviour/orders.h"
#include "core/random.h"
#include "script/areas.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/unit_placement.h"
#include "script/game_state.h"
#include "script/random_hexes.h"
#include "world/economy/bases.h"
#include "world/economy/mapmarks.h"
#include "world/economy/params.h"
#include "world/map/ground.h"
#include "world/map/mapgrid.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/def_buildings.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"
#include "world/units/destruction.h"
#include "world/units/entering.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Turns the script's global creation fields into units and moves units on and off the map. A
// script sets the uc_ fields and those of the unit's sort first; a create call copies them into a
// creation record, has the position checked and returns the new number, or 0 on failure. Units
// made unplaced are put down later by the placement calls, which test a hex and then hand the unit
// to PutUnitOnMap, or are seated in another unit. Crates take their values from call arguments
// instead, and deposits are entries in the map mark table that hexes refer to by number.
constexpr int32_t kPlacementDraws = 100;

// The part that human, vehicle and building records share. It reads the globals at the moment of
// the call, so they must be set before it.
void FillHead(tcreateparams& p) {
    const TScriptGameState& s = ScriptGameState;
    p.number = 0;
    p.placed = s.uc_placed;
    p.x = s.uc_x;
    p.y = s.uc_y;
    p.dir = s.uc_direction;
    p.side = s.uc_side;
    p.nation = s.uc_nation;
    p.life = s.uc_life;
}

} // namespace

void FillHumanRecord(thumancreate& p) {
    const TScriptGameState& s = ScriptGameState;
    FillHead(p);
    p.name = s.hc_name;
    p.sex = s.hc_sex;
    p.class_ = s.hc_class;
    p.importance = s.hc_importance;
    p.gallery_name = s.hc_gallery;
    // The gallery kind follows from the name alone: a named gallery gives 1, an empty name gives
    // 0.
    p.gallery = s.hc_gallery.empty() ? 0 : 1;
    p.face = s.hc_face_number;
    p.face_seed = 0;
    for (int32_t i = 0; i < 2; ++i) p.attr[i] = s.hc_attr[i];
    for (int32_t i = 0; i < 4; ++i) {
        p.base_skill[i] = s.hc_basic_skills[i];
        p.skill_values[i] = s.hc_skill_extra[i];
    }
    // Says how the skill_values copied above are to be read: as experience when 1.
    p.experience_given = s.hc_extra_is_experience ? 1 : 0;
    p.last_mission = static_cast<uint8_t>(s.hc_last_mission);
    p.aggressivity = s.hc_agressivity;
    // A human from the record starts outside any unit; SeatHuman makes that link later.
    p.inside = nullptr;
    p.crawl = s.hc_crawl;
    p.speaker = static_cast<char>(s.hc_speaker);
    p.allow_high_skills = s.hc_noskilllimit;
}

int32_t CreateHumanFromRecord(thumancreate& p) {
    // An unplaced human has no hex to test yet. Its position is checked by TryUnitAt when it is
    // put on the map.
    if (p.placed != 0 && !CanPlaceHuman(p)) return 0;
    tclovek* h = CreateHuman(p);
    return h != nullptr ? h->number : 0;
}

namespace {

bool MultiplayerCreationRefused() {
    const TScriptGameState& s = ScriptGameState;
    // In a multiplayer game side 0 or below is refused unless the class is 12 to 21. Side 0 with
    // class 1 is refused, side 0 with class 15 passes, and side 1 passes with every class.
    return MultiplayerGame != 0 && s.uc_side <= 0 && !(s.hc_class >= 12 && s.hc_class <= 21);
}

void create_human(tvar& r, TBuiltinArgs&) {
    thumancreate p;
    FillHumanRecord(p);
    int32_t n = 0;
    if (!MultiplayerCreationRefused()) n = CreateHumanFromRecord(p);
    // The lifted skill limit holds for one call only and is cleared even when the creation was
    // refused or failed. FillHumanRecord has to read it before this point.
    ScriptGameState.hc_noskilllimit = 0;
    set_var_int(r, n);
}

void create_vehicle(tvar& r, TBuiltinArgs&) {
    const TScriptGameState& s = ScriptGameState;
    tvehiclecreate p;
    FillHead(p);
    p.chassis = s.vc_chassis;
    p.engine = s.vc_engine;
    p.control = s.vc_control;
    p.weapon = s.vc_weapon;
    p.fuel = s.vc_fuel_battery;
    p.driver = nullptr;
    int32_t n = 0;
    // As with humans, only a placed record has its position checked; a failed check leaves n at 0.
    if (p.placed == 0 || CanPlaceVehicle(p)) {
        tvehicle* v = CreateVehicle(p);
        n = v != nullptr ? v->number : 0;
    }
    set_var_int(r, n);
}

// Building creation: bc_type and the two extension kinds are classes that
// become the nation's kinds for this call and are set back afterwards.
int32_t CreateBuildingFromRecord() {
    TScriptGameState& s = ScriptGameState;
    tbuildingcreate p;
    FillHead(p);
    const int32_t cls = s.bc_type;
    // bc_type names a class, and the kind depends on the nation. A nation without that class ends
    // the call with 0 before anything is created.
    const int32_t kind = FindBuildingKind(cls, p.nation);
    if (kind <= 0 || kind > MaxBuildings) return 0;
    p.kind = kind;
    p.level = s.bc_level;
    p.base = static_cast<int16_t>(s.bc_base);
    p.addon1 = s.bc_kind1;
    p.addon2 = s.bc_kind2;
    // Other classes pass bc_kind1 and bc_kind2 on unchanged. Here an extension class the nation
    // has stays a class, and one it lacks becomes 9.
    if (cls >= 6 && cls <= 8) {
        // The creator turns the extension classes into kinds itself; a class
        // the nation lacks stands for class 9.
        for (uint8_t* addon : {&p.addon1, &p.addon2})
            if (FindBuildingKind(*addon, p.nation) <= 0) *addon = 9;
    }
    int32_t code = 0;
    // This check runs for unplaced records too, unlike those for humans and vehicles.
    if (!CanPlaceBuilding(p, false, code, false)) return 0;
    tbuilding* b = CreateBuilding(p);
    if (b == nullptr) return 0;
    // Ground is marked only for a building that stands on the map. The base is recalculated last,
    // when the new building already exists and can be counted.
    if (b->placed != 0) MarkObjectGround(b, b->x, b->y, b->dir);
    if (b->base > 0) RecalcBase(b->base);
    return b->number;
}

void create_building(tvar& r, TBuiltinArgs&) { set_var_int(r, CreateBuildingFromRecord()); }

void create_and_place_building(tvar& r, TBuiltinArgs& a) {
    TScriptGameState& s = ScriptGameState;
    const int32_t x = s.uc_x, y = s.uc_y;
    const uint8_t d = s.uc_direction;
    // CreateBuildingFromRecord takes its position from the globals, so the arguments are written
    // there for the length of the call.
    s.uc_placed = 1;
    s.uc_x = a.Int(1);
    s.uc_y = a.Int(2);
    s.uc_direction = static_cast<uint8_t>(a.Int(3));
    const int32_t n = CreateBuildingFromRecord();
    // The script's own position and direction come back whether or not the creation worked.
    // uc_placed is set to 0 instead of its earlier value, so the next creation is unplaced unless
    // the script sets it again.
    s.uc_x = x;
    s.uc_y = y;
    s.uc_direction = d;
    s.uc_placed = 0;
    set_var_int(r, n);
}

// Tries the unit at (x, y); a building's derived hexes follow the new hex.
bool TryUnitAt(tjednotka* o, int32_t x, int32_t y) {
    // CanPlaceUnit is given only the unit, so the hex must be written into it before the check. A
    // failed try leaves the unit holding the last hex tried.
    o->x = x;
    o->y = y;
    SetBuildingPositionFields(o, x, y, o->dir);
    return CanPlaceUnit(o);
}

// Gives null for an unknown number and for a unit already on the map, which keeps the placement
// calls from putting a unit down twice.
tjednotka* UnplacedUnit(int32_t n) {
    tjednotka* o = GetObjectByNumber(n);
    return o != nullptr && o->placed == 0 ? o : nullptr;
}

// Up to 100 draws; the first 99 hexes are tried.
template <typename Draw> bool PlaceByDraws(tjednotka* o, Draw draw) {
    for (int32_t attempt = 1; attempt <= kPlacementDraws; ++attempt) {
        int32_t x = 0, y = 0;
        draw(x, y);
        // The hundredth hex is drawn but not tried. Leaving out that draw would change how far a
        // full failure advances the random numbers, and so what later draws give.
        if (attempt == kPlacementDraws) break;
        if (TryUnitAt(o, x, y)) return true;
    }
    return false;
}

void PlaceResult(tvar& r, tjednotka* o, bool ok, bool arrival) {
    // Relies on the hex that the last successful TryUnitAt left in the unit, so no other position
    // may be written in between.
    if (ok) PutUnitOnMap(o->number, arrival);
    set_var_bool(r, ok);
}

void place_unit_xy(tvar& r, TBuiltinArgs& a) {
    tjednotka* o = UnplacedUnit(a.Int(1));
    if (o == nullptr) return set_var_bool(r, false);
    PlaceResult(r, o, TryUnitAt(o, a.Int(2), a.Int(3)), a.Bool(4));
}

void place_unit_area(tvar& r, TBuiltinArgs& a) {
    tjednotka* o = UnplacedUnit(a.Int(1));
    if (o == nullptr) return set_var_bool(r, false);
    const int32_t area = a.Int(2);
    PlaceResult(r, o, PlaceByDraws(o, [area](int32_t& x, int32_t& y) { RandomHexInArea(area, x, y); }), a.Bool(3));
}

void place_unit_xyr(tvar& r, TBuiltinArgs& a) {
    tjednotka* o = UnplacedUnit(a.Int(1));
    if (o == nullptr) return set_var_bool(r, false);
    const int32_t cx = a.Int(2), cy = a.Int(3), radius = a.Int(4);
    PlaceResult(r, o, PlaceByDraws(o, [=](int32_t& x, int32_t& y) { RandomHexInRadius(cx, cy, radius, x, y); }),
                a.Bool(5));
}

void place_unit_anywhere(tvar& r, TBuiltinArgs& a) {
    tjednotka* o = UnplacedUnit(a.Int(1));
    if (o == nullptr) return set_var_bool(r, false);
    PlaceResult(r, o, PlaceByDraws(o, [](int32_t& x, int32_t& y) { RandomHexAnywhere(x, y); }), a.Bool(2));
}

bool SeatHuman(tclovek* h, tjednotka* u) {
    // A vehicle is tried first. One that refuses the human falls through to the building test
    // below, which ends in false for a unit that is not a building.
    if (tvehicle* v = AsVehicle(u); v != nullptr && CanEnterVehicle(v, h)) {
        const bool standing = v->placed != 0;
        // A standing vehicle is lifted off the map while its driver and parameters change, and
        // goes back only after the recalculation. An unplaced one skips both steps.
        if (standing) RemoveUnitWithTarget(v, true);
        // The link has two ends, inside on the human and driver on the vehicle, and both must be
        // set together.
        h->inside = v;
        v->driver = h;
        ObjMapHooks().RecolourToSide(v, v->side);
        // The human takes over the vehicle's placed state. In a standing vehicle it counts as
        // placed, so UnplacedUnit will no longer hand it out for placement.
        h->placed = v->placed;
        RecalcObjectParams(h);
        ClearOrders(h);
        RecalcObjectParams(v);
        if (standing) PlaceUnitWithTarget(v, true);
        return true;
    }
    tbuilding* b = AsBuilding(u);
    if (b == nullptr || b->btype < 1 || b->btype > MaxBuildings) return false;
    const int32_t capacity = tdefbuildings.buildings[b->btype].humans;
    // Two limits apply: the humans this kind of building holds and the size of the occupants
    // array. With a capacity of 6 and 5 inside, the human takes index 5 and the count becomes 6;
    // the next one is refused.
    if (b->occupant_count >= capacity || b->occupant_count >= kMaxOccupants) return false;
    const bool standing = b->placed != 0;
    if (standing) RemoveUnitFromMap(b, true);
    h->inside = b;
    h->placed = b->placed;
    // Occupants are appended at the count, which keeps the used entries together at the front of
    // the array.
    b->occupants[b->occupant_count++] = h;
    RecalcObjectParams(h);
    RecalcObjectParams(b);
    ClearOrders(h);
    if (standing) PlaceUnitOnMap(b, true);
    return true;
}

void place_human_in_unit(tvar& r, TBuiltinArgs& a) {
    tclovek* h = AsHuman(GetObjectByNumber(a.Int(1)));
    tjednotka* u = GetObjectByNumber(a.Int(2));
    // The human must be off the map; one already placed or already seated in a standing unit is
    // refused.
    set_var_bool(r, h != nullptr && u != nullptr && h->placed == 0 && SeatHuman(h, u));
}

// The remote link of a vehicle to its controller: a vehicle of remote
// control (control kind 2) takes the human as its controller; the counts of
// the old and the new controller follow.
bool LinkVehicle(tvehicle* v, tclovek* h) {
    if (v == nullptr || h == nullptr || v->control != 2) return false;
    tclovek* old = AsHuman(v->controller);
    v->controller = h;
    // The controller was replaced before either recount, so the old human's count no longer
    // includes this vehicle. Linking the same human again recounts once.
    if (old != nullptr && old != h) RecountRemoteVehicles(old);
    RecountRemoteVehicles(h);
    RecalcObjectParams(v);
    return true;
}

void link_vehicle_to_human(tvar& r, TBuiltinArgs& a) {
    set_var_bool(r, LinkVehicle(AsVehicle(GetObjectByNumber(a.Int(1))), AsHuman(GetObjectByNumber(a.Int(2)))));
}

// --- Crates and resources ---

tcratecreate CrateRecord(int32_t kind, int32_t amount, bool arrival) {
    tcratecreate p;
    p.number = -1;
    p.placed = 1;
    // The direction is drawn while the record is built, before any hex is drawn or checked. It
    // uses up a random number even when no crate can be placed, and moving it would change the
    // hexes that follow.
    p.dir = StreamRandom16(6);
    p.amount = amount;
    p.delayed = arrival ? 1 : 0;
    p.crate_type = static_cast<uint8_t>(kind);
    p.late = ScriptGameState.prediction ? 1 : 0;
    return p;
}

bool CrateAt(tcratecreate& p, int32_t x, int32_t y) {
    p.x = x;
    p.y = y;
    if (!CanPlaceCrate(p)) return false;
    return CreateCrate(p) != nullptr;
}

template <typename Draw> bool CrateByDraws(tcratecreate& p, Draw draw) {
    for (int32_t attempt = 1; attempt <= kPlacementDraws; ++attempt) {
        int32_t x = 0, y = 0;
        draw(x, y);
        // As in PlaceByDraws, the last hex is drawn but not tried.
        if (attempt == kPlacementDraws) break;
        p.x = x;
        p.y = y;
        // The first hex that allows a crate settles the result: if CreateCrate fails there, no
        // further hex is drawn.
        if (CanPlaceCrate(p)) return CreateCrate(p) != nullptr;
    }
    return false;
}

bool CratesXY(int32_t kind, int32_t amount, int32_t x, int32_t y, bool arrival) {
    tcratecreate p = CrateRecord(kind, amount, arrival);
    return CrateAt(p, x, y);
}
bool CratesArea(int32_t kind, int32_t amount, int32_t area, bool arrival) {
    tcratecreate p = CrateRecord(kind, amount, arrival);
    return CrateByDraws(p, [area](int32_t& x, int32_t& y) { RandomHexInArea(area, x, y); });
}
bool CratesXYR(int32_t kind, int32_t amount, int32_t cx, int32_t cy, int32_t radius, bool arrival) {
    tcratecreate p = CrateRecord(kind, amount, arrival);
    return CrateByDraws(p, [=](int32_t& x, int32_t& y) { RandomHexInRadius(cx, cy, radius, x, y); });
}
bool CratesAnywhere(int32_t kind, int32_t amount, bool arrival) {
    tcratecreate p = CrateRecord(kind, amount, arrival);
    return CrateByDraws(p, [](int32_t& x, int32_t& y) { RandomHexAnywhere(x, y); });
}

// The crate calls fix the kind at 1. The resource calls take it as their first argument, so their
// other arguments sit one place later.
void create_crates_xy(tvar& r, TBuiltinArgs& a) { set_var_bool(r, CratesXY(1, a.Int(1), a.Int(2), a.Int(3), a.Bool(4))); }
void create_crates_area(tvar& r, TBuiltinArgs& a) {
    // An unknown area is refused before CrateRecord runs, so no random number is used.
    if (GetArea(a.Int(2)) == nullptr) return set_var_bool(r, false);
    set_var_bool(r, CratesArea(1, a.Int(1), a.Int(2), a.Bool(3)));
}
void create_crates_xyr(tvar& r, TBuiltinArgs& a) {
    set_var_bool(r, CratesXYR(1, a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Bool(5)));
}
void create_crates_anywhere(tvar& r, TBuiltinArgs& a) { set_var_bool(r, CratesAnywhere(1, a.Int(1), a.Bool(2))); }
void create_resources_xy(tvar& r, TBuiltinArgs& a) {
    set_var_bool(r, CratesXY(a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Bool(5)));
}
void create_resources_area(tvar& r, TBuiltinArgs& a) {
    set_var_bool(r, CratesArea(a.Int(1), a.Int(2), a.Int(3), a.Bool(4)));
}
void create_resources_xyr(tvar& r, TBuiltinArgs& a) {
    set_var_bool(r, CratesXYR(a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5), a.Bool(6)));
}
void create_resources_anywhere(tvar& r, TBuiltinArgs& a) {
    set_var_bool(r, CratesAnywhere(a.Int(1), a.Int(2), a.Bool(3)));
}

// --- Deposits ---

void create_deposit_xy(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2), k = a.Int(3);
    thexcell* cell = HexAt(x, y);
    // A hex carries at most one mark, and 0 in cell->mark means none. The call also fails when the
    // table is full.
    if ((k != 2 && k != 3) || cell == nullptr || cell->mark != 0 || MapMarkCount >= kMaxMapMarks)
        return set_var_bool(r, false);
    // Trimming comes before the append because the new mark's index is taken from the count it
    // leaves.
    TrimMapMarks();
    thexmark& m = MapMarks[MapMarkCount++];
    m = thexmark{};
    m.x = x;
    m.y = y;
    m.kind = static_cast<uint8_t>(k == 2 ? kMarkOil : kMarkSiberium);
    // Hexes store the mark's number counted from 1, which is the count after the increment. With 4
    // marks present the new one goes to index 4 and the hex gets 5.
    cell->mark = static_cast<int16_t>(MapMarkCount);
    RebuildStatusMarks();
    set_var_bool(r, true);
}

void remove_deposit_xy(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    int32_t at = -1;
    for (int32_t i = 0; i < MapMarkCount && at < 0; ++i) {
        const thexmark& m = MapMarks[i];
        if (m.x == x && m.y == y && (MarkKind(m) == kMarkOil || MarkKind(m) == kMarkSiberium)) at = i;
    }
    if (at < 0) return set_var_bool(r, false);
    // Closes the gap and keeps the order. Removing index 1 of 4 moves 2 to 1 and 3 to 2, and the
    // freed last entry is then cleared.
    for (int32_t i = at; i + 1 < MapMarkCount; ++i) MapMarks[i] = MapMarks[i + 1];
    MapMarks[--MapMarkCount] = thexmark{};
    if (thexcell* cell = HexAt(x, y)) cell->mark = 0;
    // The shift changed the index of each later mark, so the hexes are numbered afresh; otherwise
    // they would refer to the wrong entries.
    for (int32_t i = 0; i < MapMarkCount; ++i)
        if (thexcell* cell = HexAt(MapMarks[i].x, MapMarks[i].y)) cell->mark = static_cast<int16_t>(i + 1);
    set_var_bool(r, true);
}

// --- Removal ---

void remove_unit(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = GetObjectByNumber(a.Int(1));
    if (o == nullptr || o->placed == 0) return set_var_bool(r, false);
    TakeUnitOffMap(a.Int(1));
    set_var_bool(r, true);
}

void destroy_unit_builtin(tvar& r, TBuiltinArgs& a) {
    tjednotka* o = GetObjectByNumber(a.Int(1));
    if (o == nullptr) return set_var_bool(r, false);
    destroy_unit(o, false, false);
    set_var_bool(r, true);
}

void kill_unit(tvar& r, TBuiltinArgs& a) {
    tjednotka* o = GetObjectByNumber(a.Int(1));
    if (o == nullptr) return set_var_int(r, 0);
    // The result is the life before the kill, so it has to be read before the next line clears it.
    // The unit is not destroyed here; only its life drops to 0 and the change is noted.
    set_var_int(r, o->life);
    o->life = 0;
    NoteObjectChange(o);
}

} // namespace

void RegisterCreationBuiltins() {
    RegisterBuiltin(FindBuiltin("CreateHuman"), create_human);
    RegisterBuiltin(FindBuiltin("CreateVehicle"), create_vehicle);
    RegisterBuiltin(FindBuiltin("CreateBuilding"), create_building);
    RegisterBuiltin(FindBuiltin("CreateAndPlaceBuildingXYD"), create_and_place_building);
    RegisterBuiltin(FindBuiltin("PlaceUnitXY"), place_unit_xy);
    RegisterBuiltin(FindBuiltin("PlaceUnitArea"), place_unit_area);
    RegisterBuiltin(FindBuiltin("PlaceUnitXYR"), place_unit_xyr);
    RegisterBuiltin(FindBuiltin("PlaceUnitAnywhere"), place_unit_anywhere);
    RegisterBuiltin(FindBuiltin("PlaceHumanInUnit"), place_human_in_unit);
    RegisterBuiltin(FindBuiltin("LinkVehicleToHuman"), link_vehicle_to_human);
    RegisterBuiltin(FindBuiltin("CreateCratesXY"), create_crates_xy);
    RegisterBuiltin(FindBuiltin("CreateCratesArea"), create_crates_area);
    RegisterBuiltin(FindBuiltin("CreateCratesXYR"), create_crates_xyr);
    RegisterBuiltin(FindBuiltin("CreateCratesAnywhere"), create_crates_anywhere);
    RegisterBuiltin(FindBuiltin("CreateResourcesXY"), create_resources_xy);
    RegisterBuiltin(FindBuiltin("CreateResourcesArea"), create_resources_area);
    RegisterBuiltin(FindBuiltin("CreateResourcesXYR"), create_resources_xyr);
    RegisterBuiltin(FindBuiltin("CreateResourcesAnywhere"), create_resources_anywhere);
    RegisterBuiltin(FindBuiltin("CreateDepositXY"), create_deposit_xy);
    RegisterBuiltin(FindBuiltin("RemoveDepositXY"), remove_deposit_xy);
    RegisterBuiltin(FindBuiltin("RemoveUnit"), remove_unit);
    RegisterBuiltin(FindBuiltin("DestroyUnit"), destroy_unit_builtin);
    RegisterBuiltin(FindBuiltin("KillUnit"), kill_unit);
}

} // namespace korv
