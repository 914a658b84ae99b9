// Sight, fog and teleport exit built-ins.
#include "script/builtins/sight_builtins.h"

#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/unit_args.h"
#include "world/economy/bases.h"
#include "world/economy/mapmarks.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"
#include "world/units/visibility.h"

namespace korv {

namespace {

// Answers what a side sees and changes it through temporary sight, explored hexes, hidden areas
// and teleport exits. The queries read values stored per vision slot, which GetVisionSlot derives
// from the side. Hiding and showing an area shift a bias on each hex and then recompute sight,
// while revealing only marks hexes as explored.
constexpr int32_t kTeleportClass = 34;
constexpr int32_t kCameraUpgrade = 35;

// The side is tested before its vision slot is used as an index, and a position without a hex
// counts as unseen.
bool Seen(int32_t side, int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    return IsSideNumber(side) && h != nullptr && h->vis[GetVisionSlot(side)] > 0;
}

void see(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(1);
    const tjednotka* o = ArgObject(a.Int(2));
    set_var_bool(r, IsSideNumber(side) && o != nullptr && o->placed != 0 && o->seen_by[GetVisionSlot(side)] != 0);
}

void see_xy(tvar& r, TBuiltinArgs& a) { set_var_bool(r, Seen(a.Int(1), a.Int(2), a.Int(3))); }

// Returns the number of hexes seen, not a yes or no; an invalid side gives 0.
void see_area(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(1);
    int32_t count = 0;
    ForEachAreaHex(a.Int(2), [&](int32_t x, int32_t y) { count += Seen(side, x, y) ? 1 : 0; });
    set_var_int(r, count);
}

void place_seeing(tvar&, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    if (!IsOutsideMap(x, y)) AddTemporarySight(a.Int(3), x, y, 0, a.Int(4));
}

// The script passes x, y, side, while the call takes the side first.
void remove_seeing(tvar&, TBuiltinArgs& a) { RemoveTemporarySightAt(a.Int(3), a.Int(1), a.Int(2)); }

void reveal_fog_area(tvar&, TBuiltinArgs& a) {
    const int32_t side = a.Int(1);
    ForEachAreaHex(a.Int(2), [&](int32_t x, int32_t y) { MarkHexExplored(side, x, y); });
}

// Hides (or shows again) the area for the side, then recomputes all sight.
void BiasArea(int32_t side, int32_t area, int32_t delta) {
    // Checked up front so that a bad side or area does not set off a full recomputation.
    if (!IsSideNumber(side) || GetArea(area) == nullptr) return;
    ForEachAreaHex(area, [&](int32_t x, int32_t y) { BiasHexVisibility(side, x, y, delta); });
    // Done once after the last hex, not per hex, because it covers the whole map.
    RecomputeAllVisibility();
}

void hide_area(tvar&, TBuiltinArgs& a) { BiasArea(a.Int(1), a.Int(2), kHiddenAreaBias); }
// The exact negative of the bias HideArea applies, so the two must keep using the same constant.
void show_area(tvar&, TBuiltinArgs& a) { BiasArea(a.Int(1), a.Int(2), -kHiddenAreaBias); }
void reset_fog(tvar&, TBuiltinArgs&) { ResetAllVisibility(); }

void clear_all_fog_for_side(tvar&, TBuiltinArgs& a) {
    const int32_t side = a.Int(1);
    // Walks the full square of cells and skips those outside the map.
    for (int32_t y = 0; y < kMapRowCells; ++y)
        for (int32_t x = 0; x < kMapRowCells; ++x)
            if (!IsOutsideMap(x, y)) MarkHexExplored(side, x, y);
}

// A new exit mark that cannot be placed puts the old one back, so the exit
// fields and the map marks keep agreeing.
void teleport_exit(tvar& r, TBuiltinArgs& a) {
    // Set first, so every early return reports failure.
    set_var_bool(r, false);
    tbuilding* b = AsBuilding(ArgObject(a.Int(1)));
    const int32_t x = a.Int(2), y = a.Int(3);
    if (b == nullptr || KindClass(b) != kTeleportClass || IsOutsideMap(x, y)) return;
    // An x of 0 stands for no exit.
    const bool had_exit = b->teleport_x != 0;
    if (had_exit) RemoveMapMark(b->teleport_x, b->teleport_y, kMarkTeleportExit);
    // The exit fields change only once the new mark is in place; until then they hold the old
    // position, which the branch below needs to restore it.
    if (AddMapMark(x, y, kMarkTeleportExit, b->side)) {
        b->teleport_x = x;
        b->teleport_y = y;
        set_var_bool(r, true);
    } else if (had_exit) {
        AddMapMark(b->teleport_x, b->teleport_y, kMarkTeleportExit, b->side);
    }
}

void hidden_camera(tvar&, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2), side = a.Int(3);
    const thexcell* h = HexAt(x, y);
    // A hex without env gets no camera.
    if (h == nullptr || h->env == nullptr) return;
    // The last value comes from the side's upgrade, where PlaceSeeing takes it from the script.
    AddTemporarySight(side, x, y, 0, GetUpgradeValue(kCameraUpgrade, side));
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterSightBuiltins() {
    Bind("See", see);
    Bind("SeeXY", see_xy);
    Bind("SeeArea", see_area);
    Bind("PlaceSeeing", place_seeing);
    Bind("RemoveSeeing", remove_seeing);
    Bind("RevealFogArea", reveal_fog_area);
    Bind("HideArea", hide_area);
    Bind("ShowArea", show_area);
    Bind("ResetFog", reset_fog);
    Bind("ClearAllFogForSide", clear_all_fog_for_side);
    Bind("TeleportExit", teleport_exit);
    Bind("HiddenCamera", hidden_camera);
}

} // namespace korv
