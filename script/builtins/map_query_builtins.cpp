// Hex queries, rocket and warp, multiplayer options and score counters.
#include "script/builtins/map_query_builtins.h"

#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/list_values.h"
#include "script/builtins/unit_args.h"
#include "script/game_state.h"
#include "script/session_info.h"
#include "world/combat/impacts.h"
#include "world/economy/mapmarks.h"
#include "world/geometry/hex.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/def_constants.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// Answers script questions about single hexes and points, and starts rocket and warp effects on a
// hex. Handlers turn coordinates into a cell, a map mark or an on-map test first, and a miss there
// becomes a 0, false or empty result rather than an error. Deposit knowledge lives in the shared
// mark table, while the scores live in the script's game state.
constexpr int32_t kRocketImpact = 24;
constexpr int32_t kNoDirection = 6;
constexpr int32_t kOptionCount = 30;

void get_multiplayer_setting(tvar& r, TBuiltinArgs& a) {
    const int32_t n = a.Int(1);
    set_var_int(r, n >= 0 && n < kOptionCount ? ScriptMultiGame.options[n] : 0);
}

// A unit wins over env: its number is returned if both are present, -1 for env alone, and 0 for a
// bare hex or when there is no cell.
void hex_info(tvar& r, TBuiltinArgs& a) {
    const thexcell* h = HexAt(a.Int(1), a.Int(2));
    set_var_int(r, h == nullptr ? 0 : h->unit != nullptr ? h->unit->number : h->env != nullptr ? -1 : 0);
}

void send_siberium_rocket(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    // The result only says whether the hex is on the map; the impact itself is scheduled for
    // later.
    set_var_bool(r, !IsOutsideMap(x, y));
    if (IsOutsideMap(x, y)) return;
    tdamagetriple d;
    for (int32_t k = 0; k < 3; ++k) d.v[k] = siberiumexplosion_damage[k];
    ScheduleImpactFrom(siberiumexplosion_duration, kRocketImpact, nullptr, kNoDirection, y, x, d);
}

void get_unit_number(tvar& r, TBuiltinArgs& a) {
    const thexcell* h = HexAt(a.Int(1), a.Int(2));
    set_var_int(r, h != nullptr && h->unit != nullptr && h->unit->placed != 0 ? h->unit->number : 0);
}

void find_nearest_point(tvar& r, TBuiltinArgs& a) {
    tlocalvar points;
    copy_var(points, a.List(1));
    const int32_t x = a.Int(2), y = a.Int(3);
    set_var_empty_list(r);
    const tvar* p = list_items(points);
    int32_t best = -1, best_distance = 0;
    // The list is flat, x then y, and an odd last value is ignored: with 5 items, i takes 0 and 2
    // only. The strict comparison keeps the earlier point on a tie, and best stays -1 when there
    // is no full pair, which leaves the result an empty list.
    for (int32_t i = 0; i + 1 < points.small; i += 2) {
        const int32_t d = HexDistance(var_to_int(p[i]), var_to_int(p[i + 1]), x, y);
        if (best < 0 || d < best_distance) best = i, best_distance = d;
    }
    if (best >= 0) SetIntList(r, {var_to_int(p[best]), var_to_int(p[best + 1])});
}

// When several marks share the hex, the one with the lowest index is returned. The pointer leads
// into MapMarks itself, so SetResourceVisibility changes the table through it.
thexmark* FirstMarkAt(int32_t x, int32_t y) {
    for (int32_t k = 0; k < MapMarkCount; ++k)
        if (MapMarks[k].x == x && MapMarks[k].y == y) return &MapMarks[k];
    return nullptr;
}

void get_resource_visibility(tvar& r, TBuiltinArgs& a) {
    const thexmark* m = FirstMarkAt(a.Int(1), a.Int(2));
    // known is indexed by vision slot, not by side, so sides that look through the same slot share
    // what they know.
    set_var_bool(r, m != nullptr && m->known[GetVisionSlot(a.Int(3))] != 0);
}

void set_resource_visibility(tvar& r, TBuiltinArgs& a) {
    thexmark* m = FirstMarkAt(a.Int(1), a.Int(2));
    if (m != nullptr) m->known[GetVisionSlot(a.Int(3))] = 1;
    set_var_bool(r, m != nullptr);
}

void valid_hex(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    // The outside test has to come first, because IsBlockedOrOutside is also true off the map and
    // would turn a 0 into a 1. The result is 0 off the map, 1 blocked, 2 free.
    set_var_int(r, IsOutsideMap(x, y) ? 0 : IsBlockedOrOutside(x, y) ? 1 : 2);
}

void effect_teleport(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    set_var_bool(r, !IsOutsideMap(x, y));
    if (!IsOutsideMap(x, y)) ObjMapHooks().AddWarpEffect(0, x, y);
}

void set_multi_score(tvar&, TBuiltinArgs& a) {
    const int32_t side = a.Int(1);
    // Scores are stored from index 0, so side 3 uses side_score[2]; sides outside 1..8 are
    // ignored.
    if (side >= 1 && side <= 8) ScriptGameState.side_score[side - 1] = a.Int(2);
}

void get_multi_score(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(1);
    if (side >= 1 && side <= 8) set_var_int(r, ScriptGameState.side_score[side - 1]);
}

void reset_multi_score(tvar&, TBuiltinArgs&) {
    for (int32_t& s : ScriptGameState.side_score) s = 0;
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterMapQueryBuiltins() {
    Bind("GetMultiplayerSetting", get_multiplayer_setting);
    Bind("HexInfo", hex_info);
    Bind("SendSiberiumRocket", send_siberium_rocket);
    Bind("GetUnitNumber", get_unit_number);
    Bind("FindNearestPoint", find_nearest_point);
    Bind("GetResourceVisibility", get_resource_visibility);
    Bind("SetResourceVisibility", set_resource_visibility);
    Bind("ValidHex", valid_hex);
    Bind("EffectTeleport", effect_teleport);
    Bind("SetMultiScore", set_multi_score);
    Bind("GetMultiScore", get_multi_score);
    Bind("ResetMultiScore", reset_multi_score);
}

} // namespace korv
