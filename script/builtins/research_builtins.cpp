// Research, construction and cost built-ins.
#include "script/builtins/research_builtins.h"

#include "behaviour/orders/finish_activity.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/list_values.h"
#include "script/builtins/presentation_hooks.h"
#include "script/builtins/unit_args.h"
#include "world/economy/bases.h"
#include "world/economy/extensions.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/params_math.h"
#include "world/rules/rulelinks.h"
#include "world/sides/sides.h"
#include "world/units/buildingchange.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Building classes, activities and work states.
constexpr int32_t kClassWorkshop = 2, kClassFactory = 3, kClassLab = 6, kClassLabFull = 8, kClassLabBasic = 9;
// Bunker and turret are neighbouring numbers, so one HasClass range covers both. The same holds
// for workshop and factory, and for the lab classes 6 to 8.
constexpr int32_t kClassBunker = 32, kClassTurret = 33;
constexpr int32_t kActBuilding = 18, kActWorking = 23, kActResearch = 26;
// Compared with construct[2] of the building in BuildingStatus, which needs it to tell a missing
// ape from a missing extension.
constexpr int32_t kApeControl = 5;
// BuildingStatus hands these numbers straight to scripts, so their values must stay as they are.
enum : int32_t {
    bs_build = 1, bs_idle = 2, bs_working = 3, bs_pause = 4, bs_suspend = 5, bs_need_people = 6, bs_need_power = 7,
    bs_need_extension = 8, bs_waiting = 9, bs_need_ape = 10
};

// Yields null when the number does not lead to a building, so callers must test the result, either
// directly or through HasClass.
tbuilding* ArgBuilding(int32_t n) { return AsBuilding(ArgObject(n)); }
bool IsTech(int32_t t) { return t >= 1 && t <= MaxTechs; }
// The nation tables are indexed with n - 1, so this test has to come before every such lookup.
bool IsNation(int32_t n) { return n >= 1 && n <= 3; }
// Both bounds are inclusive. A null building gets class -1, which lies below the ranges used here,
// so a true result also proves that b is not null.
bool HasClass(const tbuilding* b, int32_t lo, int32_t hi) {
    const int32_t c = b != nullptr ? KindClass(b) : -1;
    return c >= lo && c <= hi;
}
// Researched, or no technology needed.
bool TechDone(int32_t side, int32_t tech) { return tech == 0 || HasResearched(side, tech); }

// True when this lab could take up the technology now: it is allowed and not yet researched for
// the side, open to the lab's nation, and the lab has the extension it asks for.
void can_be_researched(tvar& r, TBuiltinArgs& a) {
    const tbuilding* b = ArgBuilding(a.Int(1));
    const int32_t t = a.Int(2);
    // These tests run first because the technology, side and nation are used as table indexes
    // below.
    bool ok = HasClass(b, kClassLab, kClassLabFull) && IsTech(t) && IsSideNumber(b->side) && IsNation(b->nation);
    if (ok) {
        const ttechstate& s = TechState[t][b->side];
        const int32_t lab = tech_table[t].lab;
        // Nation 1 reads nations[0]. A technology whose lab is the basic class needs no extension;
        // for any other, one of the two extensions must be of exactly that class, and an empty
        // extension slot (0) is skipped before its class is asked for.
        ok = s.allowed != 0 && s.researched == 0 && tech_table[t].nations[b->nation - 1] &&
             (lab == kClassLabBasic || (b->addon1 != 0 && GetBuildingClass(b->addon1) == lab) ||
              (b->addon2 != 0 && GetBuildingClass(b->addon2) == lab));
    }
    set_var_bool(r, ok);
}

// The script gets its answer before anything changes; a building that is neither bunker nor turret
// gives false and is left alone.
void place_weapon_turret(tvar& r, TBuiltinArgs& a) {
    tbuilding* b = ArgBuilding(a.Int(1));
    const bool ok = HasClass(b, kClassBunker, kClassTurret);
    set_var_bool(r, ok);
    if (!ok) return;
    SetBuildingWeapon(b, a.Int(2), false); // off the map, sprites and parameters, back on
    ScriptPresentation().UnitListChanged();
    // The weapon has changed by now, so the base is recalculated with the new state.
    RecalcBase(b->base);
}

// The script's fifth argument is passed before its fourth, because CanStartProduction takes them
// in the other order. Keep the swap when changing either side.
void can_be_constructed(tvar& r, TBuiltinArgs& a) {
    const tbuilding* b = ArgBuilding(a.Int(1));
    set_var_bool(r, b != nullptr && CanStartProduction(b, a.Int(2), a.Int(3), a.Int(5), a.Int(4)));
}

// All four part numbers must be in range before GetVehicleCost is called. If one is not, cost
// keeps its initial value and the script still receives a list of three numbers.
void cost_of_vehicle(tvar& r, TBuiltinArgs& a) {
    const int32_t c = a.Int(1), e = a.Int(2), k = a.Int(3), w = a.Int(4);
    tcost cost;
    if (c >= 1 && c <= MaxChassis && e >= 1 && e <= 3 && k >= 1 && k <= MaxControls && w >= 1 && w <= MaxWeapons)
        cost = GetVehicleCost(c, e, k, w);
    SetIntList(r, {cost.r[0], cost.r[1], cost.r[2]});
}

// FindBuildingKind gives 0 when its two arguments match no kind; the cost then keeps its initial
// value.
void cost_of_building(tvar& r, TBuiltinArgs& a) {
    const int32_t kind = FindBuildingKind(a.Int(1), a.Int(2));
    tcost cost;
    if (kind != 0) cost = GetBuildingKindCost(kind);
    SetIntList(r, {cost.r[0], cost.r[1], cost.r[2]});
}

// The result is a list in the order cans, oil, siberium. A weapon number outside 1 to MaxWeapons
// gives three zeros, not an empty list.
void cost_of_weapon(tvar& r, TBuiltinArgs& a) {
    const int32_t w = a.Int(1);
    if (w < 1 || w > MaxWeapons) {
        SetIntList(r, {0, 0, 0});
        return;
    }
    const tdefweapon& d = tdefvehicles.weapons[w];
    SetIntList(r, {d.cans, d.oil, d.siberium});
}

bool IsFactory(const tbuilding* b) { return HasClass(b, kClassWorkshop, kClassFactory); }

// The parts (1-based, table order) that the factory's side has the
// technology for and whose extension the factory has.
template <typename Part, size_t N>
void AvailableParts(tvar& r, const tbuilding* b, const Part (&parts)[N], int32_t count, bool nation_test) {
    // Emptied before the factory test, so a null building or one of another class yields an empty
    // list and not a stale value.
    set_var_empty_list(r);
    if (!IsFactory(b)) return;
    // Entry 0 is passed over because parts are numbered from 1. The second bound keeps k inside
    // the array: with N = 6 and count = 9 only parts 1 to 5 are examined.
    for (int32_t k = 1; k <= count && k < static_cast<int32_t>(N); ++k) {
        const Part& p = parts[k];
        bool ok = TechDone(b->side, p.technology) && FactoryHasExtensionClass(b, p.produced_in);
        // Part types without a nation field drop this test at compile time, which lets one
        // template serve all the part tables.
        if constexpr (requires { p.nation; })
            if (nation_test) ok = ok && p.nation == b->nation;
        if (ok) list_append_int(r, k);
    }
}

// Chassis are filtered by the factory's nation; engines and controls below are not.
void available_chassis_list(tvar& r, TBuiltinArgs& a) {
    AvailableParts(r, ArgBuilding(a.Int(1)), tdefvehicles.chassis, max_chassis, true);
}
void available_engine_list(tvar& r, TBuiltinArgs& a) {
    AvailableParts(r, ArgBuilding(a.Int(1)), tdefvehicles.engines, max_engine, false);
}
void available_control_list(tvar& r, TBuiltinArgs& a) {
    AvailableParts(r, ArgBuilding(a.Int(1)), tdefvehicles.controls, max_control, false);
}

// A bunker or turret offers the weapons of its nation that its side has
// the technology for and for whose extension class its base has a factory.
void available_weapon_list(tvar& r, TBuiltinArgs& a) {
    const tbuilding* b = ArgBuilding(a.Int(1));
    // Everything but a bunker or turret takes the factory path, including a null building, which
    // AvailableParts answers with an empty list. Past this block b is not null.
    if (!HasClass(b, kClassBunker, kClassTurret)) {
        AvailableParts(r, b, tdefvehicles.weapons, max_weapon, true);
        return;
    }
    set_var_empty_list(r);
    // Limited by both the rules' count and the table size, so the index stays valid if they
    // differ.
    for (int32_t k = 1; k <= max_weapon && k <= MaxWeapons; ++k) {
        const tdefweapon& w = tdefvehicles.weapons[k];
        if (w.nation == b->nation && TechDone(b->side, w.technology) && BaseHasFactoryFor(b->base, w.produced_in, b->nation))
            list_append_int(r, k);
    }
}

// Gives -1 for an unknown building, which stays distinct from 0, the value TechDone takes as no
// technology needed.
void get_building_tech_req(tvar& r, TBuiltinArgs& a) {
    const int32_t kind = FindBuildingKind(a.Int(1), a.Int(2));
    set_var_int(r, kind != 0 ? tdefbuildings.buildings[kind].technology : -1);
}

// Zero entries in the required table are unused places and are left out. A technology number out
// of range gives an empty list.
void get_tech_techs_req(tvar& r, TBuiltinArgs& a) {
    const int32_t t = a.Int(1);
    set_var_empty_list(r);
    if (!IsTech(t)) return;
    for (const uint8_t q : tech_table[t].required)
        if (q != 0) list_append_int(r, q);
}

void get_tech_lab(tvar& r, TBuiltinArgs& a) {
    const int32_t t = a.Int(1);
    set_var_int(r, IsTech(t) ? tech_table[t].lab : -1);
}

// The range tests must stay in front of the lookup, since both arguments come straight from the
// script.
void tech_nation_available(tvar& r, TBuiltinArgs& a) {
    const int32_t t = a.Int(1), n = a.Int(2);
    set_var_bool(r, IsTech(t) && IsNation(n) && tech_table[t].nations[n - 1]);
}

void get_custom_rate(tvar& r, TBuiltinArgs& a) { set_var_int(r, ApplyPowerCurve(a.Int(1), a.Int(2), a.Int(3))); }

// Returns 0 both when the building is not researching and during special research, because
// set_spec_research clears the research field.
void get_act_research(tvar& r, TBuiltinArgs& a) {
    const tbuilding* b = ArgBuilding(a.Int(1));
    set_var_int(r, b != nullptr && b->activity == kActResearch ? b->research : 0);
}

// Research without a technology: the lab works off amount x 50 points and
// tells itself when done.
void set_spec_research(tvar& r, TBuiltinArgs& a) {
    tbuilding* b = ArgBuilding(a.Int(1));
    const int32_t amount = a.Int(2);
    // A building still under construction, or one not on the map, is refused, as is an amount of
    // zero or less.
    const bool ok = b != nullptr && b->placed != 0 && b->activity != kActBuilding && amount > 0;
    set_var_bool(r, ok);
    if (!ok) return;
    // Clears the technology number, so the work that follows belongs to no technology.
    b->research = 0;
    // An amount of 3 gives a duration of 150.
    BeginActivity(b, kActResearch, 0, amount * 50);
    // The third argument decides whether the lab becomes its own target; otherwise the target is
    // cleared.
    b->action_target = a.Bool(3) ? b : nullptr;
    RecalcBase(b->base);
}

// Only a placed building is made idle. The base is recalculated afterwards, so that it counts the
// building in its new state.
void set_no_activity(tvar& r, TBuiltinArgs& a) {
    tbuilding* b = ArgBuilding(a.Int(1));
    const bool ok = b != nullptr && b->placed != 0;
    set_var_bool(r, ok);
    if (!ok) return;
    MakeIdle(b);
    RecalcBase(b->base);
}

// The check also fills in a text number, which is dropped here; the script learns only whether the
// design passes.
void constructable(tvar& r, TBuiltinArgs& a) {
    int32_t text = 0;
    set_var_bool(r, CheckVehicleDesign(a.Int(1), a.Int(2), a.Int(3), a.Int(4), text));
}

// Translates the current activity into one status number. For working and researching buildings it
// also looks for what holds the work up, and the order of the tests decides which reason is
// reported when several apply.
int32_t BuildingStatus(tbuilding* b) {
    switch (b->activity) {
    case kActBuilding: return bs_build;
    case kActWorking:
        // A building able to work can still lack power, but that matters only if it demands some.
        if (CanBuildingWork(b))
            return GetBuildingPowerDemand(b) != 0 && BaseLacksPower(b->base) ? bs_need_power : bs_working;
        // Missing people are reported ahead of a missing ape or extension.
        if (HasQualifiedWorker(b) == 0) return bs_need_people;
        // The ape is asked for only in the first quarter of the work: with a duration of 400,
        // progress 99 can report it, while 100 reports the extension.
        return b->construct[2] == kApeControl && b->act_progress < b->act_duration / 4 &&
                       PickOccupantByClass(b) == nullptr
                   ? bs_need_ape
                   : bs_need_extension;
    case 24: case 25: case 49: return bs_waiting;
    case kActResearch:
        // Unlike in the working case, a lab with power demand and no base (number below 1) counts
        // as lacking power, and BaseLacksPower is not called for it.
        if (CanBuildingWork(b))
            return GetBuildingPowerDemand(b) != 0 && (b->base < 1 || BaseLacksPower(b->base)) ? bs_need_power
                                                                                             : bs_working;
        return HasQualifiedWorker(b) != 0 ? bs_need_ape : bs_need_people;
    case 27: case 28: return bs_working;
    case 29: return bs_suspend;
    case 30: return bs_pause;
    default: return bs_idle;
    }
}

// Statuses start at 1, so 0 tells the script that there is no such building.
void building_status(tvar& r, TBuiltinArgs& a) {
    tbuilding* b = ArgBuilding(a.Int(1));
    set_var_int(r, b != nullptr ? BuildingStatus(b) : 0);
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

// The implementations are local to this source, so these bindings are how scripts reach them. Each
// name must match an entry that FindBuiltin knows.
void RegisterResearchBuiltins() {
    Bind("CanBeResearched", can_be_researched);
    Bind("PlaceWeaponTurret", place_weapon_turret);
    Bind("CanBeConstructed", can_be_constructed);
    Bind("CostOfVehicle", cost_of_vehicle);
    Bind("CostOfBuilding", cost_of_building);
    Bind("CostOfWeapon", cost_of_weapon);
    Bind("BuildingStatus", building_status);
    Bind("AvailableChassisList", available_chassis_list);
    Bind("AvailableEngineList", available_engine_list);
    Bind("AvailableControlList", available_control_list);
    Bind("AvailableWeaponList", available_weapon_list);
    Bind("GetBuildingTechReq", get_building_tech_req);
    Bind("GetTechTechsReq", get_tech_techs_req);
    Bind("GetTechLab", get_tech_lab);
    Bind("TechNationAvailable", tech_nation_available);
    Bind("GetCustomRate", get_custom_rate);
    Bind("GetActResearch", get_act_research);
    Bind("SetSpecResearch", set_spec_research);
    Bind("SetNoActivity", set_no_activity);
    Bind("Constructable", constructable);
}

} // namespace korv
