// The filter evaluator, the filter built-ins, script task lists and battle
// flag options.
#include "script/builtins/unit_filter.h"

#include <array>
#include <cmath>
#include <string>

#include "behaviour/orders.h"
#include "script/areas.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "world/combat/battle_flags.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_vehicles.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Tests script filters against units, runs them over the object table, a script list or an area's
// hexes, and turns script lists into orders and battle flag options. EvalUnitFilter hands a
// filter's elements to Eval, which passes lists of sub-filters to Junction and checked integer
// parameters to Test; Junction calls Eval for each sub-filter, so nesting is recursion. A
// malformed part is reported and yields false at its own level, which an f_not around it still
// turns to true. Battle flag options travel through flag_hook, a single shared pointer that
// SetBattleFlagHook swaps.
constexpr int32_t kAnd = 1, kOr = 2, kNot = 3;

// Parameter counts of the test operators; -1: no operator. f_linked (61)
// takes none or one.
struct TOperator {
    // Also the index into FindOperator's table, so it must be unique and lie within
    // 0..kHighestOperator.
    int32_t code;
    // Used in error texts only; evaluation goes by the code.
    const char* name;
    // The largest number accepted, and for codes other than 61 also the least. Eval's parameter
    // array has three slots, so this must not exceed 3.
    int32_t params;
};
// The codes 1, 2 and 3 are absent because Eval handles them before it looks here. A new row also
// needs a case in Test, or the operator comes out false through the default.
constexpr TOperator kOperators[] = {
    {21, "f_type", 1},      {22, "f_side", 1},        {23, "f_nation", 1},   {24, "f_lives", 1},
    {25, "f_class", 1},     {26, "f_sex", 1},         {28, "f_minskill", 2}, {29, "f_maxskill", 2},
    {30, "f_btype", 1},     {31, "f_chassis", 1},     {32, "f_engine", 1},   {33, "f_control", 1},
    {34, "f_weapon", 1},    {35, "f_bweapon", 1},     {50, "f_ok", 0},       {51, "f_alive", 0},
    {52, "f_placed", 0},    {53, "f_ready", 0},       {54, "f_inside", 0},   {55, "f_driving", 0},
    {56, "f_outside", 0},   {57, "f_constructed", 0}, {58, "f_empty", 0},    {59, "f_occupied", 0},
    {60, "f_hastask", 0},   {61, "f_linked", 1},      {81, "f_enemy", 1},    {82, "f_ally", 1},
    {83, "f_neutral", 1},   {91, "f_dist", 2},        {92, "f_distxy", 3},   {95, "f_inarea", 1},
    {96, "f_exceptarea", 1}, {101, "f_see", 1},
};

// Sizes the lookup table. Raise it together with any higher code, or filling the table would write
// past its end.
constexpr int32_t kHighestOperator = 101;

const TOperator* FindOperator(int32_t code) {
    // Built once, on the first call. Codes without an operator, such as 27, keep the null pointer
    // from the empty initialiser.
    static const auto table = [] {
        std::array<const TOperator*, kHighestOperator + 1> t{};
        for (const TOperator& op : kOperators) t[static_cast<size_t>(op.code)] = &op;
        return t;
    }();
    // The range test has to come before the cast: a negative code would turn into a huge index.
    return code >= 0 && code <= kHighestOperator ? table[static_cast<size_t>(code)] : nullptr;
}

// The object that stands for u on the map: a human's container, else u.
const tjednotka* Standing(const tjednotka* u) {
    const tclovek* h = AsHuman(u);
    return h != nullptr && h->inside != nullptr ? h->inside : u;
}

// The row is the side that holds the attitude, the column the side it is about, so the argument
// order matters. A side out of range gives 0 instead of a read outside the matrix.
int32_t Attitude(int32_t a, int32_t b) {
    return a >= 0 && a < kSides && b >= 0 && b < kSides ? SideAttitude[a][b] : 0;
}

// Not the opposite of Occupied: a driverless vehicle with control 2 fails both tests, and so does
// a human.
bool EmptyUnit(const tjednotka* u) {
    if (const tvehicle* v = AsVehicle(u)) {
        // A chassis above MaxChassis gets type 0, which fails the comparison below, so such a
        // vehicle is not empty.
        const int32_t type = v->chassis <= MaxChassis ? tdefvehicles.chassis[v->chassis].vehicle_type : 0;
        return type == 1 && v->control == 1 && v->driver == nullptr;
    }
    if (const tbuilding* b = AsBuilding(u)) {
        // A btype outside the definitions has no room, so the building counts as not empty rather
        // than as empty.
        const int32_t room = b->btype >= 1 && b->btype <= MaxBuildings ? tdefbuildings.buildings[b->btype].humans : 0;
        return room > 0 && b->occupant_count == 0;
    }
    return false;
}

bool Occupied(const tjednotka* u) {
    if (const tvehicle* v = AsVehicle(u)) return v->driver != nullptr;
    if (const tbuilding* b = AsBuilding(u)) return b->occupant_count > 0;
    return false;
}

bool Sees(int32_t side, const tjednotka* u) {
    if (side < 0 || side >= kSides) return false;
    // seen_by is indexed by vision slot, not by side. Side 0 uses slot 0 directly and the others
    // go through VisionSlot, so sides with the same slot get the same answer.
    const int32_t slot = side == 0 ? 0 : VisionSlot[side];
    return slot >= 0 && slot < kSides && u->seen_by[slot] > 0;
}

// One test; p holds the parameters, n how many were given (already checked).
bool Test(const tjednotka* u, int32_t code, const int32_t* p, int32_t n) {
    // Each cast is null for the other kinds, which is how a test meant for one kind comes out
    // false for the rest.
    const tclovek* h = AsHuman(u);
    const tvehicle* v = AsVehicle(u);
    const tbuilding* b = AsBuilding(u);
    switch (code) {
    case 21: return u->kind == p[0];
    case 22: return u->side == p[0];
    case 23: return u->nation == p[0];
    case 24: return u->life >= p[0];
    case 25: return h != nullptr && h->class_ == p[0];
    case 26: return h != nullptr && h->sex == p[0];
    case 28:
    case 29:
        // Scripts count skills from 1 and the array from 0. An unknown skill number fails both
        // tests, so f_maxskill with skill 5 is false whatever the limit.
        if (h == nullptr || p[0] < 1 || p[0] > 4) return false;
        return code == 28 ? h->skill[p[0] - 1] >= p[1] : h->skill[p[0] - 1] <= p[1];
    // The parameter is compared with the building class derived from btype, not with btype itself.
    case 30: return b != nullptr && GetBuildingClass(b->btype) == p[0];
    case 31: return v != nullptr && v->chassis == p[0];
    case 32: return v != nullptr && v->engine == p[0];
    case 33: return v != nullptr && v->control == p[0];
    case 34: return v != nullptr && v->weapon == p[0];
    case 35: return b != nullptr && b->turret_weapon == p[0];
    // Life of exactly 250 fails and 251 passes, unless IgnoresWounds lifts the limit.
    case 50: return u->placed != 0 && (u->life > 250 || IgnoresWounds(u));
    case 51: return u->placed != 0 && u->life > 0;
    case 52: return u->placed != 0;
    case 53: return IsReadyOrInside(u);
    case 54: return h != nullptr && AsBuilding(h->inside) != nullptr;
    case 55: return h != nullptr && AsVehicle(h->inside) != nullptr;
    case 56: return h != nullptr && h->inside == nullptr;
    case 57: return b != nullptr && b->activity == 18;
    case 58: return EmptyUnit(u);
    case 59: return Occupied(u);
    // Pending orders alone are not enough; plan_flag must be set as well.
    case 60: return u->orders != nullptr && u->plan_flag != 0;
    case 61:
        if (v == nullptr || v->controller == nullptr) return false;
        // Without a parameter any controller will do. With one, the number must also still name an
        // object in the table.
        return n == 0 || (GetObjectByNumber(p[0]) != nullptr && v->controller->number == p[0]);
    case 81: return Attitude(p[0], u->side) == kEnemy;
    case 82: return Attitude(p[0], u->side) == kFriend;
    case 83: return Attitude(p[0], u->side) == kNeutral;
    case 91: {
        const tjednotka* other = GetObjectByNumber(p[0]);
        if (other == nullptr) return false;
        // Both ends are replaced by their containers, so two humans in vehicles are measured from
        // vehicle to vehicle, and it is the vehicles that must be placed.
        const tjednotka* a = Standing(u);
        const tjednotka* c = Standing(other);
        return a->placed != 0 && c->placed != 0 && ObjectDistance(a, c) <= p[1];
    }
    case 92: {
        if (u->placed == 0) return false;
        const tjednotka* a = Standing(u);
        return HexDistance(a->x, a->y, p[0], p[1]) <= p[2];
    }
    case 95: return IsUnitInArea(u->number, p[0]);
    // A plain negation, so an unplaced unit or a missing area makes f_exceptarea true. The
    // FilterUnitsExceptArea built-in differs: it skips unplaced units and gives an empty list for
    // a missing area.
    case 96: return !IsUnitInArea(u->number, p[0]);
    case 101: return Sees(p[0], u);
    default: return false;
    }
}

// Declared ahead because Junction and Eval call each other.
bool Eval(const tjednotka* u, const tvar* items, int32_t count);

// The kind is tested first so that a sub-filter list is never converted to a number.
bool IsNot(const tvar& e) { return e.kind != vk_list && var_to_int(e) == kNot; }

// The sub-filters from position `from`, each optionally behind f_not
// elements; a conjunction stops at the first false, a disjunction at the
// first true.
bool Junction(const tjednotka* u, const tvar* items, int32_t count, int32_t from, bool disjunction) {
    int32_t i = from;
    while (i < count) {
        // Each f_not flips this, so two in a row cancel out.
        bool invert = false;
        while (i < count && IsNot(items[i])) invert = !invert, ++i;
        // Either the list ended after an f_not or a bare value stands where a sub-filter belongs.
        // Elements behind an earlier stop are not looked at, so a mistake there goes unreported.
        if (i >= count || items[i].kind != vk_list) {
            ReportFilterError("list or 'not' expected");
            return false;
        }
        const bool result = Eval(u, list_items(items[i]), items[i].small) != invert;
        ++i;
        // One comparison serves both forms: a true result ends an f_or with true, a false one ends
        // an f_and with false.
        if (result == disjunction) return disjunction;
    }
    // Reached when no element decided: a conjunction is then true and a disjunction false. So
    // [f_and] alone passes every unit and [f_or] alone none.
    return !disjunction;
}

bool Eval(const tjednotka* u, const tvar* items, int32_t count) {
    if (count == 0) return true;
    const tvar& first = items[0];
    // A list that begins with a list is a conjunction without its operator, so reading starts at 0
    // instead of 1.
    if (first.kind == vk_list) return Junction(u, items, count, 0, false);
    const int32_t code = var_to_int(first);
    if (code == kAnd) return Junction(u, items, count, 1, false);
    if (code == kOr) return Junction(u, items, count, 1, true);
    // Starts at 0 because Junction itself must read the f_not: for [f_not, [f_ok]] it sets invert
    // at position 0 and evaluates [f_ok] at position 1.
    if (code == kNot) return Junction(u, items, count, 0, false);
    const TOperator* op = FindOperator(code);
    // An unknown code is false without any report, unlike a wrong parameter count.
    if (op == nullptr) return false;
    const int32_t given = count - 1;
    const int32_t least = code == 61 ? 0 : op->params;
    if (given < least) {
        ReportFilterError((std::string("parameters missing in ") + op->name).c_str());
        return false;
    }
    if (given > op->params) {
        ReportFilterError((std::string("too many parameters in ") + op->name).c_str());
        return false;
    }
    // Three slots cover the longest operator, f_distxy. Slots not given stay 0, which is why Test
    // also gets the count: f_linked must tell a missing parameter from a 0.
    int32_t p[3] = {};
    for (int32_t k = 0; k < given; ++k) p[k] = var_to_int(items[k + 1]);
    return Test(u, code, p, given);
}

// Bit 0 of the area's cell at (x, y); false outside the grid.
bool AreaCell(const tareabitmap& g, int32_t x, int32_t y) {
    // From map to mask coordinates: with x0 = 10 and width 5, x = 14 is column 4 and x = 15 is
    // already outside.
    const int32_t cx = x - g.x0, cy = y - g.y0;
    if (cx < 0 || cy < 0 || cx >= g.width || cy >= g.height) return false;
    return (g.At(cx, cy) & 1) != 0;
}

// Null for an unknown area as well as for one without a mask, so callers treat both alike. The
// area keeps ownership of the grid.
const tareabitmap* AreaGrid(int32_t a) {
    const tarea* area = GetArea(a);
    return area != nullptr ? area->bitmap.get() : nullptr;
}

void filter_all_units(tvar& r, TBuiltinArgs& a) {
    const tvar& filter = a.List(1);
    set_var_empty_list(r);
    for (const int32_t n : FilterAllUnits(filter)) list_append_int(r, n);
}

void filter_units_in_area(tvar& r, TBuiltinArgs& a) {
    const tvar& filter = a.List(2);
    set_var_empty_list(r);
    for (const int32_t n : FilterUnitsInArea(a.Int(1), filter)) list_append_int(r, n);
}

// Walks the object table, not the hexes, and tests each object's own coordinates, whereas
// IsUnitInArea uses those of a human's container.
void filter_units_except_area(tvar& r, TBuiltinArgs& a) {
    const tvar& filter = a.List(2);
    set_var_empty_list(r);
    const tareabitmap* g = AreaGrid(a.Int(1));
    if (g == nullptr) return;
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tjednotka* o = ObjectTable[n - 1];
        if (o == nullptr || o->placed == 0 || AreaCell(*g, o->x, o->y)) continue;
        if (EvalUnitFilter(o, filter)) list_append_int(r, n);
    }
}

// Keeps the order and the duplicates of the given list and drops numbers that name nothing.
// Unplaced units are tested too, so a filter that needs placed ones must say so.
void unit_filter(tvar& r, TBuiltinArgs& a) {
    const tvar& units = a.List(1);
    const tvar& filter = a.List(2);
    set_var_empty_list(r);
    const tvar* items = list_items(units);
    for (int32_t i = 0; i < units.small; ++i) {
        const int32_t n = var_to_int(items[i]);
        const tjednotka* o = GetObjectByNumber(n);
        if (o != nullptr && EvalUnitFilter(o, filter)) list_append_int(r, n);
    }
}

TBattleFlagHook silent_flags;
// Not owned: nothing here deletes the hook, so an installed one must outlive its use.
TBattleFlagHook* flag_hook = &silent_flags;

} // namespace

// Only reports, against builtin_caller; returning false is left to the calling function.
void ReportFilterError(const char* message) {
    runtime_error_text(builtin_caller, std::string("Filter error: ") + message + "  Result set to false");
}

bool EvalUnitFilter(const tjednotka* u, const tvar& filter) {
    // Comes before the rule that an empty filter is true, so a missing unit fails even that one.
    if (u == nullptr) return false;
    if (filter.kind != vk_list) {
        // A bare value such as f_ok without brackets is made a list in a local copy, which leaves
        // the caller's value unchanged.
        tlocalvar list;
        copy_var(list, filter);
        var_make_list(list);
        return Eval(u, list_items(list), list.small);
    }
    return Eval(u, list_items(filter), filter.small);
}

bool IsUnitInArea(int32_t n, int32_t a) {
    const tareabitmap* g = AreaGrid(a);
    const tjednotka* o = GetObjectByNumber(n);
    // The placed flag is the object's own, while the hex below is that of its container if it has
    // one.
    if (g == nullptr || o == nullptr || o->placed == 0) return false;
    const tjednotka* s = Standing(o);
    return AreaCell(*g, s->x, s->y);
}

bool AreaExists(int32_t a) { return AreaGrid(a) != nullptr; }

bool AreaHoldsHex(int32_t a, int32_t x, int32_t y) {
    const tareabitmap* g = AreaGrid(a);
    return g != nullptr && AreaCell(*g, x, y);
}

std::vector<int32_t> FilterAllUnits(const tvar& filter) {
    std::vector<int32_t> out;
    for (int32_t n = 1; n <= ObjectCount; ++n) {
        const tjednotka* o = ObjectTable[n - 1];
        if (o != nullptr && o->placed != 0 && EvalUnitFilter(o, filter)) out.push_back(n);
    }
    return out;
}

// Goes by the map's cells, so it finds the one unit a cell records. Anything else at the same hex
// is not reported, even where IsUnitInArea holds for it.
std::vector<int32_t> FilterUnitsInArea(int32_t area, const tvar& filter) {
    std::vector<int32_t> out;
    const tareabitmap* g = AreaGrid(area);
    if (g == nullptr) return out;
    for (int32_t row = 0; row < g->height; ++row)
        for (int32_t col = 0; col < g->width; ++col) {
            const int32_t x = g->x0 + col, y = g->y0 + row;
            if ((g->At(col, row) & 1) == 0) continue;
            const thexcell* cell = HexAt(x, y);
            if (cell == nullptr || cell->unit == nullptr) continue;
            const tjednotka* o = cell->unit;
            // A unit recorded in several cells is taken only at its own hex. One at (10, 5) that
            // also fills (11, 5) is listed once, and not at all if the area holds just (11, 5).
            if (o->x != x || o->y != y) continue;
            if (EvalUnitFilter(o, filter)) out.push_back(o->number);
        }
    return out;
}

// Nothing is rolled back on failure: the orders of earlier elements stay in the object's queue.
bool AppendScriptTaskList(int32_t n, const tvar& tasks) {
    tjednotka* o = GetObjectByNumber(n);
    if (o == nullptr) return false;
    tlocalvar list;
    copy_var(list, tasks);
    var_make_list(list);
    const tvar* elements = list_items(list);
    for (int32_t e = 0; e < list.small; ++e) {
        tlocalvar task;
        copy_var(task, elements[e]);
        var_make_list(task);
        if (task.small == 0) return false;
        // Appended before its items are checked. A task of three items therefore leaves an order
        // with code, p1 and p2 set, and then the function returns false.
        torder* order = AppendOrder(o, 1);
        const tvar* item = list_items(task);
        const int32_t have = task.small;
        const std::string code = var_to_string(item[0]);
        // The code is a single character, so an empty or longer text ends the list here.
        if (code.size() != 1) return false;
        order->code = code[0];
        if (have < 2) return false;
        order->p1 = var_to_int(item[1]);
        if (have < 3) return false;
        order->p2 = var_to_int(item[2]);
        if (have < 4) return false;
        const int32_t target = var_to_int(item[3]);
        // A target that names no object is stored as 0 and does not reject the task.
        order->p3 = GetObjectByNumber(target) != nullptr ? target : 0;
        if (have < 5) return false;
        order->p4 = var_to_int(item[4]);
        if (have < 6) return false;
        order->p5 = var_to_int(item[5]);
        if (have < 7) return false;
        order->repeat = var_to_bool(item[6]) ? 1 : 0;
    }
    return true;
}

// Null brings the default hook back, so flag_hook always points at something.
void SetBattleFlagHook(TBattleFlagHook* hook) { flag_hook = hook ? hook : &silent_flags; }

// The returned pointer is this hook's one working copy. The next call overwrites it, and changes
// reach the world only through Stored.
TBattleFlagOptions* TBattleFlagHook::Flag(int32_t number) {
    if (number < 1 || number > BattleFlagCount) return nullptr;
    const tbattleflag& f = BattleFlags[number];
    for (int32_t k = 0; k < 3; ++k) working_.factor[k] = static_cast<uint16_t>(f.settings[k]);
    working_.radius = f.settings[3];
    working_.percent = f.settings[4];
    return &working_;
}

void TBattleFlagHook::Stored(int32_t number, const TBattleFlagOptions& options) {
    if (number < 1 || number > BattleFlagCount) return;
    tbattleflag& f = BattleFlags[number];
    // The setting is a signed 16-bit number and the factor an unsigned one, so 40000 is stored as
    // 32767 instead of turning negative.
    for (int32_t k = 0; k < 3; ++k) f.settings[k] = static_cast<int16_t>(options.factor[k] > 32767 ? 32767 : options.factor[k]);
    // The radius comes from the script as a full 32-bit number; without the limits 40000 would
    // wrap to -25536.
    f.settings[3] = static_cast<int16_t>(options.radius < -32768 ? -32768 : options.radius > 32767 ? 32767 : options.radius);
    f.settings[4] = static_cast<int16_t>(options.percent);
}

// Options not listed keep their values. A bad entry is reported and skipped while the rest still
// apply, unlike a task list, which stops at its first fault.
void ApplyBattleFlagOptionsTo(TBattleFlagOptions& flag, const tvar& options) {
    tlocalvar list;
    copy_var(list, options);
    var_make_list(list);
    const tvar* elements = list_items(list);
    for (int32_t e = 0; e < list.small; ++e) {
        tlocalvar option;
        copy_var(option, elements[e]);
        var_make_list(option);
        if (option.small < 2) {
            runtime_error_text(builtin_caller, "BFoptions list format error.");
            continue;
        }
        const int32_t k = var_to_int(list_items(option)[0]);
        int32_t v = var_to_int(list_items(option)[1]);
        if (k >= 1 && k <= 3) {
            // A bonus of -100 or less would divide by zero or turn the
            // factor negative: it counts as -99, the largest factor.
            if (v <= -100) v = -99;
            // A bonus of 0 gives 100, 100 gives 50, -50 gives 200 and -99 gives 10000; 60 gives
            // 62.5, which rounds to the even 62. Adding in long double keeps a huge bonus from
            // overflowing.
            flag.factor[k - 1] = static_cast<uint16_t>(std::nearbyint(10000.0L / (static_cast<long double>(v) + 100)));
        } else if (k == 10) {
            flag.radius = v;
        } else if (k == 20) {
            flag.percent = v;
        } else {
            runtime_error_text(builtin_caller, "BFoptions unknown option " + std::to_string(k) + ".");
        }
    }
    // Limited after the loop, so the stored percentage is within 0..100 whether or not the list
    // named it.
    if (flag.percent < 0) flag.percent = 0;
    if (flag.percent > 100) flag.percent = 100;
}

void ApplyBattleFlagOptions(int32_t f, const tvar& options) {
    TBattleFlagOptions scratch;
    // Without a flag the options go into scratch, so faults in the list are still reported.
    TBattleFlagOptions* flag = flag_hook->Flag(f);
    ApplyBattleFlagOptionsTo(flag != nullptr ? *flag : scratch, options);
    if (flag != nullptr) flag_hook->Stored(f, *flag);
}

void RegisterFilterBuiltins() {
    RegisterBuiltin(FindBuiltin("FilterAllUnits"), filter_all_units);
    RegisterBuiltin(FindBuiltin("FilterUnitsInArea"), filter_units_in_area);
    RegisterBuiltin(FindBuiltin("FilterUnitsExceptArea"), filter_units_except_area);
    RegisterBuiltin(FindBuiltin("UnitFilter"), unit_filter);
}

} // namespace korv
