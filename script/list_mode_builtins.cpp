// List, mode, random and creation-default built-ins.
#include "script/list_mode_builtins.h"

#include <cmath>

#include "behaviour/unit_pass.h"
#include "core/random.h"
#include "script/areas.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/game_state.h"
#include "script/random_hexes.h"
#include "script/runtime.h"
#include "script/script_log.h"
#include "world/map/mapgrid.h"

namespace korv {

namespace {

// The log line that frames a dialogue or an in-game sequence.
const char* const kSeparator = "----------------------------------------------";

// A copy of the list with the value put at position i (1-based): replacing
// the element there, or inserted in front of it; a short list is filled with
// none values up to position i - 1.
void EditList(tvar& result, TBuiltinArgs& a, bool insert) {
    const tvar& list = a.List(1);
    const int32_t i = a.Int(2);
    // The copy comes first so that both early returns below already leave the unchanged list as
    // the result.
    copy_var(result, list);
    if (i < 1) return;
    // The loop below runs up to i even for an empty list, so this limit bounds both its time and
    // the length of the result.
    if (i > kMaxListEditPosition) {
        runtime_error_text(builtin_caller, "list position above " + std::to_string(kMaxListEditPosition));
        return;
    }
    set_var_empty_list(result);
    const tvar* items = list_items(list);
    const int32_t count = list.small;
    // With [5, 6], position 4 and value 9, both modes give [5, 6, none, 9]. At position 1,
    // replacing gives [9, 6] and inserting gives [9, 5, 6], because the old element is then
    // appended after the new value.
    for (int32_t k = 1; k <= count || k <= i; ++k) {
        if (k == i) list_append_var(result, a.Value(3));
        if (k <= count && (insert || k != i)) {
            list_append_var(result, items[k - 1]);
        } else if (k > count && k < i) {
            tlocalvar none;
            list_append_var(result, none);
        }
    }
}

void replace_builtin(tvar& r, TBuiltinArgs& a) { EditList(r, a, false); }
void insert_builtin(tvar& r, TBuiltinArgs& a) { EditList(r, a, true); }

void delete_builtin(tvar& r, TBuiltinArgs& a) {
    const tvar& list = a.List(1);
    const int32_t i = a.Int(2);
    // A position outside 1 to the list's length, which covers every position of an empty list,
    // gives back an unchanged copy and raises no fault.
    if (i < 1 || i > list.small) {
        copy_var(r, list);
        return;
    }
    set_var_empty_list(r);
    const tvar* items = list_items(list);
    // Positions count from 1 and items from 0: deleting position 2 of [4, 7, 9] skips items[1] and
    // gives [4, 9].
    for (int32_t k = 1; k <= list.small; ++k)
        if (k != i) list_append_var(r, items[k - 1]);
}

void Separator() { ScriptLogHook().AddLogText(kSeparator, 0, 4, 0); }

// Shared start of both modes: the script clock is frozen at the stored tick and the calling thread
// is made the exclusive one. It dereferences builtin_caller, so it may run only while a built-in
// is being called by a thread. LeaveSequence undoes both steps.
void EnterSequence() {
    Separator();
    freeze_script_clock(ScriptGameState.stored_tick);
    exclusive_on(*builtin_caller);
}

void LeaveSequence() {
    Separator();
    resume_script_clock(ScriptGameState.stored_tick);
    exclusive_off();
}

// The two modes differ only in the switches they set after the shared steps; none of the four
// handlers writes a result.
void dialogue_on(tvar&, TBuiltinArgs&) {
    EnterSequence();
    SetDialogueSwitches(true);
}
void dialogue_off(tvar&, TBuiltinArgs&) {
    LeaveSequence();
    SetDialogueSwitches(false);
}
void in_game_on(tvar&, TBuiltinArgs&) {
    EnterSequence();
    ScriptGameState.ingame_video = true;
    // The interface is touched only while this option is set. in_game_off tests the option again,
    // so a change between the two calls decides whether the interface is shown again.
    if (ScriptGameState.hide_interface_automaticaly) ScriptGameState.interface_hidden = true;
}
void in_game_off(tvar&, TBuiltinArgs&) {
    LeaveSequence();
    ScriptGameState.ingame_video = false;
    if (ScriptGameState.hide_interface_automaticaly) ScriptGameState.interface_hidden = false;
}

// a + a draw of 0..b - a from the script stream; the span is taken
// unsigned so that the widest range stays exact.
int32_t DrawBetween(int32_t a, int32_t b) {
    // For 3 and 7 the span is 5, the draw is 0 to 4 and the result 3 to 7. For -3 and 2 the
    // wrapped difference still gives the right span, 6.
    const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    const auto draw = static_cast<uint32_t>(StreamRandom15(static_cast<int32_t>(span)));
    return static_cast<int32_t>(static_cast<uint32_t>(a) + draw);
}

void rand_builtin(tvar& r, TBuiltinArgs& a) {
    // Reversed bounds give 0 without a draw, so the random stream does not advance.
    set_var_int(r, a.Int(2) < a.Int(1) ? 0 : DrawBetween(a.Int(1), a.Int(2)));
}

// The argument is a percentage: 30 succeeds for draws 0 to 29, 0 or less never succeeds, and 100
// or more always does. One draw is taken in each case, which keeps the stream in step.
void prob_builtin(tvar& r, TBuiltinArgs& a) { set_var_int(r, StreamRandom15(100) < a.Int(1) ? 1 : 0); }

void multi_rand(tvar& r, TBuiltinArgs& a) {
    const int32_t lo = a.Int(1), hi = a.Int(2), n = a.Int(3);
    // Checked before any draw; it also keeps the division by n below away from zero.
    if (hi < lo || n < 1) {
        set_var_int(r, 0);
        return;
    }
    long double sum = 0;
    for (int32_t k = 0; k < n; ++k) sum += DrawBetween(lo, hi);
    // The result is the rounded mean of n draws, so it stays within lo to hi and gathers around
    // the middle as n grows. In the default rounding mode halves go to the even number: draws 1
    // and 2 give 2, draws 2 and 3 also give 2.
    set_var_int(r, static_cast<int32_t>(std::nearbyint(sum / n)));
}

// Up to 100 draws; the first hex on the map (and passable unless `any`) is
// the result [x, y], else 0.
template <typename Draw> void RandomHex(tvar& r, bool any, Draw draw) {
    for (int32_t attempt = 0; attempt < 100; ++attempt) {
        int32_t x = 0, y = 0;
        draw(x, y);
        // A rejected hex still uses up its draws, so the number of attempts affects later results
        // of the same random source.
        if (any ? IsOutsideMap(x, y) : IsBlockedOrOutside(x, y)) continue;
        set_var_empty_list(r);
        list_append_int(r, x);
        list_append_int(r, y);
        return;
    }
    // The failure result is an integer, not an empty list, so a script can tell it from a hex.
    set_var_int(r, 0);
}

void rand_hex(tvar& r, TBuiltinArgs& a) {
    RandomHex(r, a.Bool(1), [](int32_t& x, int32_t& y) { RandomHexAnywhere(x, y); });
}

void rand_hex_area(tvar& r, TBuiltinArgs& a) {
    const int32_t area = a.Int(1);
    const tarea* record = GetArea(area);
    // An area without a record or bitmap ends here with 0, before any attempt is made.
    if (record == nullptr || record->bitmap == nullptr) {
        set_var_int(r, 0);
        return;
    }
    RandomHex(r, a.Bool(2), [area](int32_t& x, int32_t& y) { RandomHexInArea(area, x, y); });
}

void rand_hex_xyr(tvar& r, TBuiltinArgs& a) {
    const int32_t cx = a.Int(1), cy = a.Int(2), radius = a.Int(3);
    // The centre and radius are not checked here; a hex that falls off the map is dropped by
    // RandomHex and drawn again.
    RandomHex(r, a.Bool(4), [=](int32_t& x, int32_t& y) { RandomHexInRadius(cx, cy, radius, x, y); });
}

void init_uc(tvar&, TBuiltinArgs&) { InitUnitCreation(); }
void init_hc(tvar&, TBuiltinArgs&) { InitHumanCreation(); }
void init_vc(tvar&, TBuiltinArgs&) { InitVehicleCreation(); }
void init_bc(tvar&, TBuiltinArgs&) { InitBuildingCreation(); }

} // namespace

// Handlers are bound by name through FindBuiltin, so each string must agree with the built-in's
// name in the table. A new handler in this group needs its own line here to be reachable from
// scripts.
void RegisterListModeBuiltins() {
    RegisterBuiltin(FindBuiltin("Replace"), replace_builtin);
    RegisterBuiltin(FindBuiltin("Insert"), insert_builtin);
    RegisterBuiltin(FindBuiltin("Delete"), delete_builtin);
    RegisterBuiltin(FindBuiltin("DialogueOn"), dialogue_on);
    RegisterBuiltin(FindBuiltin("DialogueOff"), dialogue_off);
    RegisterBuiltin(FindBuiltin("InGameOn"), in_game_on);
    RegisterBuiltin(FindBuiltin("InGameOff"), in_game_off);
    RegisterBuiltin(FindBuiltin("Rand"), rand_builtin);
    RegisterBuiltin(FindBuiltin("Prob"), prob_builtin);
    RegisterBuiltin(FindBuiltin("MultiRand"), multi_rand);
    RegisterBuiltin(FindBuiltin("RandHex"), rand_hex);
    RegisterBuiltin(FindBuiltin("RandHexArea"), rand_hex_area);
    RegisterBuiltin(FindBuiltin("RandHexXYR"), rand_hex_xyr);
    RegisterBuiltin(FindBuiltin("InitUc"), init_uc);
    RegisterBuiltin(FindBuiltin("InitHc"), init_hc);
    RegisterBuiltin(FindBuiltin("InitVc"), init_vc);
    RegisterBuiltin(FindBuiltin("InitBc"), init_bc);
}

} // namespace korv
