// Side attitude and camera built-ins.
#include "script/builtins/attitude_camera_builtins.h"

#include "script/areas.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

TCameraTarget CameraTarget;

namespace {

// Script values index the side arrays directly, so each one must pass this check first.
bool SideIndex(int32_t s) { return s >= 0 && s < kSides; }

// Only the low byte of the attitude is stored: 258 becomes 2 and -1 becomes 255. The fourth
// argument also writes the same value in the opposite direction; without it the two sides may hold
// different attitudes towards each other.
void set_attitude(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    if (!SideIndex(x) || !SideIndex(y)) return set_var_bool(r, false);
    const auto v = static_cast<uint8_t>(static_cast<uint32_t>(a.Int(3)) & 0xffu);
    SideAttitude[x][y] = v;
    if (a.Bool(4)) SideAttitude[y][x] = v;
    set_var_bool(r, true);
}

// A side out of range gives 0, which a script cannot tell from a stored attitude of 0.
void get_attitude(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    set_var_int(r, SideIndex(x) && SideIndex(y) ? SideAttitude[x][y] : 0);
}

void set_allied_victory(tvar& r, TBuiltinArgs& a) {
    const int32_t s = a.Int(1);
    if (!SideIndex(s)) return set_var_bool(r, false);
    AlliedVictory[s] = a.Bool(2) ? 1 : 0;
    set_var_bool(r, true);
}

void get_allied_victory(tvar& r, TBuiltinArgs& a) {
    const int32_t s = a.Int(1);
    set_var_bool(r, SideIndex(s) && AlliedVictory[s] != 0);
}

// The mean hex of the listed units that stand on the map themselves.
bool MeanHex(const tvar& list, int32_t& x, int32_t& y) {
    // The sums are 64-bit and the division drops the fraction: units at (10, 4) and (13, 5) sum to
    // 23 and 9 and give hex (11, 4). A unit listed twice weighs twice.
    int64_t sx = 0, sy = 0;
    int32_t count = 0;
    const tvar* items = list_items(list);
    for (int32_t i = 0; i < list.small; ++i) {
        const tjednotka* o = GetObjectByNumber(var_to_int(items[i]));
        if (o == nullptr || o->placed == 0) continue;
        const tclovek* h = AsHuman(o);
        // A human inside something is skipped, so it does not pull the mean.
        if (h != nullptr && h->inside != nullptr) continue;
        sx += o->x;
        sy += o->y;
        ++count;
    }
    // With no unit left to count there is no mean, and this return also keeps the division below
    // from dividing by zero.
    if (count == 0) return false;
    x = static_cast<int32_t>(sx / count);
    y = static_cast<int32_t>(sy / count);
    return !IsOutsideMap(x, y);
}

// Resetting progress makes the scroll start afresh, even if an earlier one was still under way.
void Target(int32_t x, int32_t y) {
    CameraTarget.x = x;
    CameraTarget.y = y;
    CameraTarget.progress = 0;
}

void center_on_xy(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    if (IsOutsideMap(x, y)) return set_var_bool(r, false);
    Target(x, y);
    set_var_bool(r, true);
}

// On failure the previous target stays in force, since Target is reached only after MeanHex
// succeeds.
void center_on_units(tvar& r, TBuiltinArgs& a) {
    int32_t x = 0, y = 0;
    if (!MeanHex(a.List(1), x, y)) return set_var_bool(r, false);
    Target(x, y);
    set_var_bool(r, true);
}

void center_now_on_xy(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    if (IsOutsideMap(x, y)) return set_var_bool(r, false);
    JumpViewTo(x, y);
    set_var_bool(r, true);
}

void center_now_on_units(tvar& r, TBuiltinArgs& a) {
    int32_t x = 0, y = 0;
    if (!MeanHex(a.List(1), x, y)) return set_var_bool(r, false);
    JumpViewTo(x, y);
    // Drops a scroll target that is still pending, so it does not draw the view away from the
    // place just jumped to.
    Target(-1, -1);
    set_var_bool(r, true);
}

} // namespace

// Finds the middle of the hex's screen rectangle and steps back half a view. With a rectangle from
// 100 to 140 across and a view 800 wide, the middle is 120 and ViewLeft starts at -280, which the
// clamp then has to bring into the map.
void JumpViewTo(int32_t x, int32_t y) {
    TAreaScreenGeometry& geometry = AreaScreenGeometry();
    const TMapRect hex = geometry.HexScreenRect(x, y);
    const int32_t cx = (hex.left + hex.right) / 2, cy = (hex.top + hex.bottom) / 2;
    ViewLeft = cx - ViewWidth / 2;
    ViewTop = cy - ViewHeight / 2;
    ClampViewToMap();
}

void RegisterAttitudeCameraBuiltins() {
    RegisterBuiltin(FindBuiltin("SetAttitude"), set_attitude);
    RegisterBuiltin(FindBuiltin("GetAttitude"), get_attitude);
    RegisterBuiltin(FindBuiltin("SetAlliedVictory"), set_allied_victory);
    RegisterBuiltin(FindBuiltin("GetAlliedVictory"), get_allied_victory);
    RegisterBuiltin(FindBuiltin("CenterOnXY"), center_on_xy);
    RegisterBuiltin(FindBuiltin("CenterOnUnits"), center_on_units);
    RegisterBuiltin(FindBuiltin("CenterNowOnXY"), center_now_on_xy);
    RegisterBuiltin(FindBuiltin("CenterNowOnUnits"), center_now_on_units);
}

} // namespace korv
