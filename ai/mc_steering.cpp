// Task steering built-ins.
#include "ai/mc_steering.h"

#include "ai/mc_tasks.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "world/economy/script_events.h"
#include "world/objects/objects.h"

namespace korv {

namespace {

// Lets scripts ask about, end and restaff running tasks by task id. The unit built-ins come in
// pairs, with and without a spec, and both go through UnitsOf, Change and Clear; the plain ones
// pass spec 0. Each helper checks that the task lives before turning its id into a slot, because a
// slot means nothing for a dead task. Registration binds the names, and the hook installation lets
// the script runtime ask the same question about life.
constexpr int32_t kEventMcDone = 24;
constexpr int32_t kMcDoneKilled = -1;

// The task's units of one list that still name objects, in the table's order.
void UnitsOf(tvar& r, int32_t task, int32_t spec) {
    // Set before the check, so a dead task yields an empty list and not a leftover value.
    set_var_empty_list(r);
    if (!IsMcTaskAlive(task)) return;
    for (const int32_t n : GetMcTaskUnits(McSlotOf(task), spec & 0xff)) {
        // A zero ends the used part of the table's list.
        if (n == 0) break;
        if (GetObjectByNumber(n) != nullptr) list_append_int(r, n);
    }
}

// Offers (or takes away) the listed units until the task first says no.
// Adding passes over units that are not on the map; removing counts every
// unit that names an object.
bool Change(int32_t task, const tvar& units, int32_t spec, bool add) {
    if (!IsMcTaskAlive(task)) return false;
    const int32_t slot = McSlotOf(task);
    bool ok = true;
    const tvar* items = list_items(units);
    // The loop stops at the first refusal; units changed before it stay changed. Skipped units
    // leave ok alone, so an empty list, or one naming no objects, gives true.
    for (int32_t i = 0; i < units.small && ok; ++i) {
        const int32_t n = var_to_int(items[i]);
        const tjednotka* o = GetObjectByNumber(n);
        if (o == nullptr || (add && o->placed == 0)) continue;
        ok = add ? AddMcTaskUnit(slot, n, spec) : RemoveMcTaskUnit(slot, n, spec);
    }
    return ok;
}

// Copies the units into a local list first, so removal does not disturb the table list being
// walked. The answer says only that the task was alive: a refusal inside Change is not passed on.
bool Clear(int32_t task, int32_t spec) {
    if (!IsMcTaskAlive(task)) return false;
    tlocalvar units;
    UnitsOf(units, task, spec);
    Change(task, units, spec, false);
    return true;
}

void exist_mc(tvar& r, TBuiltinArgs& a) { set_var_bool(r, IsMcTaskAlive(a.Int(1))); }

void kill_mc(tvar& r, TBuiltinArgs& a) {
    const int32_t task = a.Int(1);
    // The task is killed only if alive, and the done event follows only a kill that succeeded, so
    // a second call gives false and raises nothing.
    const bool killed = IsMcTaskAlive(task) && KillMcTask(task);
    set_var_bool(r, killed);
    if (killed) raise_event2(kEventMcDone, task, kMcDoneKilled);
}

void get_unit_mc(tvar& r, TBuiltinArgs& a) {
    const tjednotka* o = GetObjectByNumber(a.Int(1));
    // 0 stands for a unit that does not exist.
    set_var_int(r, o != nullptr ? o->mc_task : 0);
}

void get_mc_units(tvar& r, TBuiltinArgs& a) { UnitsOf(r, a.Int(1), 0); }
void add_mc_units(tvar& r, TBuiltinArgs& a) { set_var_bool(r, Change(a.Int(1), a.List(2), 0, true)); }
void remove_mc_units(tvar& r, TBuiltinArgs& a) { set_var_bool(r, Change(a.Int(1), a.List(2), 0, false)); }
void clear_mc_units(tvar& r, TBuiltinArgs& a) { set_var_bool(r, Clear(a.Int(1), 0)); }
void get_mc_units_spec(tvar& r, TBuiltinArgs& a) { UnitsOf(r, a.Int(1), a.Int(2)); }
void add_mc_units_spec(tvar& r, TBuiltinArgs& a) { set_var_bool(r, Change(a.Int(1), a.List(2), a.Int(3), true)); }
void remove_mc_units_spec(tvar& r, TBuiltinArgs& a) {
    set_var_bool(r, Change(a.Int(1), a.List(2), a.Int(3), false));
}
void clear_mc_units_spec(tvar& r, TBuiltinArgs& a) { set_var_bool(r, Clear(a.Int(1), a.Int(2))); }

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

// The hook template in the header needs this differently named function: inside it, IsMcTaskAlive
// would find the member itself and call it without end.
bool McTaskAliveForScripts(int32_t task) { return IsMcTaskAlive(task); }

// Hooks of a layer above that derive from the commander's keep their place.
void InstallMcRuntimeHooks() {
    // Static because the runtime is given its address and goes on using it after this function
    // returns.
    static TMcRuntimeHooks hooks;
    // The test passes for TMcRuntimeHooks and classes derived from it, so calling this twice
    // installs once. Hooks of an unrelated type are replaced.
    if (dynamic_cast<TMcRuntimeHooks*>(&ScriptRuntimeHooks()) == nullptr) SetScriptRuntimeHooks(&hooks);
}

void RegisterMcSteeringBuiltins() {
    Bind("ExistMc", exist_mc);
    Bind("KillMc", kill_mc);
    Bind("GetUnitMc", get_unit_mc);
    Bind("GetMcUnits", get_mc_units);
    Bind("AddMcUnits", add_mc_units);
    Bind("RemoveMcUnits", remove_mc_units);
    Bind("ClearMcUnits", clear_mc_units);
    Bind("GetMcUnitsSpec", get_mc_units_spec);
    Bind("AddMcUnitsSpec", add_mc_units_spec);
    Bind("RemoveMcUnitsSpec", remove_mc_units_spec);
    Bind("ClearMcUnitsSpec", clear_mc_units_spec);
}

} // namespace korv
