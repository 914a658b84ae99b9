// Base, battle-flag and area built-ins.
#include "script/builtins/base_area_builtins.h"

#include <vector>

#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/list_values.h"
#include "script/builtins/unit_args.h"
#include "script/builtins/unit_filter.h"
#include "world/combat/battle_flags.h"
#include "world/combat/combat_hooks.h"
#include "world/economy/bases.h"
#include "world/economy/mapmarks.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// For these two building classes the build list reports the modules in place of the lab.
constexpr int32_t kClassLabHalf = 7, kClassLabFull = 8;
constexpr int32_t kMaxMarkColour = 10;
constexpr uint8_t kFogNeverSeen = 4;

// [class, x, y, direction]; a lab with modules gives one entry per module,
// with the module's class.
void AppendBuildEntry(tvar& list, const tbuilding* b) {
    const int32_t cls = GetBuildingClass(b->btype);
    if (cls == kClassLabHalf || cls == kClassLabFull) {
        AppendIntsAsList(list, {GetBuildingClass(b->addon1), b->x, b->y, b->dir});
        // The lab's own class is not listed. A full lab at (12, 30) with direction 2 gives [first
        // module's class, 12, 30, 2] and then [second module's class, 12, 30, 2].
        if (cls == kClassLabFull) AppendIntsAsList(list, {GetBuildingClass(b->addon2), b->x, b->y, b->dir});
        return;
    }
    AppendIntsAsList(list, {cls, b->x, b->y, b->dir});
}

// Gives null both for objects that are not buildings and for buildings that do not stand on the
// map, so callers need one test.
const tbuilding* PlacedBuilding(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    return b != nullptr && b->placed != 0 ? b : nullptr;
}

// Takes either a list of units or a base number. The argument is copied before the result is
// emptied, so it survives even if both are the same variable.
void get_build_list(tvar& r, TBuiltinArgs& a) {
    tlocalvar v;
    copy_var(v, a.Value(1));
    set_var_empty_list(r);
    if (v.kind == vk_list) {
        ForEachListed(v, [&](const tjednotka* o) {
            if (const tbuilding* b = PlacedBuilding(o)) AppendBuildEntry(r, b);
        });
        return;
    }
    const int32_t n = var_to_int(v);
    const tbase* base = GetBase(n);
    if (base == nullptr) return;
    // The depot heads the list, and the scan below skips it so that it does not appear twice. The
    // other buildings follow in order of object number.
    if (base->depot != nullptr) AppendBuildEntry(r, base->depot);
    for (int32_t k = 1; k <= ObjectCount; ++k) {
        const tbuilding* b = PlacedBuilding(GetObjectByNumber(k));
        if (b != nullptr && b != base->depot && b->base == n) AppendBuildEntry(r, b);
    }
}

// The result is 0 unless a flag is planted, so every early return reports failure.
void set_battle_flag(tvar& r, TBuiltinArgs& a) {
    const int32_t side = a.Int(1), x = a.Int(2), y = a.Int(3);
    set_var_int(r, 0);
    if (side < 0 || side >= kSides || IsOutsideMap(x, y) || BattleFlagCount >= kMaxBattleFlags) return;
    const int32_t id = AddBattleFlag(side, x, y);
    // AddBattleFlag returns the flag's id, but the options and the set-up take its position. The
    // new flag is the last one, so its position is BattleFlagCount. The options are applied before
    // the flag is initialised.
    ApplyBattleFlagOptions(BattleFlagCount, a.List(4));
    InitBattleFlag(BattleFlagCount);
    set_var_int(r, id);
}

// FindBattleFlag turns an id into a position, with 0 for an unknown id. The flag functions below
// that take an id rely on the same rule.
void kill_battle_flag(tvar& r, TBuiltinArgs& a) {
    const int32_t k = FindBattleFlag(a.Int(1));
    if (k != 0) RemoveBattleFlag(k);
    set_var_bool(r, k != 0);
}

// The position (1-based), not the id, of the first flag on the hex.
void find_battle_flag(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    // Stays -1 when no flag stands on the hex.
    set_var_int(r, -1);
    for (int32_t k = 1; k <= BattleFlagCount; ++k)
        if (BattleFlags[k].x == x && BattleFlags[k].y == y) {
            set_var_int(r, k);
            return;
        }
}

void get_battle_flag_side(tvar& r, TBuiltinArgs& a) {
    const int32_t k = FindBattleFlag(a.Int(1));
    set_var_int(r, k != 0 ? BattleFlags[k].side : 0);
}

void change_battle_flag_side(tvar& r, TBuiltinArgs& a) {
    const int32_t k = FindBattleFlag(a.Int(1));
    set_var_bool(r, k != 0);
    if (k == 0) return;
    // The side has to be stored before the pictures are remade, or they would show the old
    // colours.
    BattleFlags[k].side = static_cast<int16_t>(a.Int(2));
    CombatHooks().MakeBattleFlagPictures(k); // the pictures take the side's colours
}

void change_battle_flag_options(tvar& r, TBuiltinArgs& a) {
    const int32_t k = FindBattleFlag(a.Int(1));
    set_var_bool(r, k != 0);
    if (k != 0) ApplyBattleFlagOptions(k, a.List(2));
}

// An unknown area or a colour outside 0 to 10 leaves the area's mark as it was.
void set_area_map_show(tvar&, TBuiltinArgs& a) {
    const int32_t n = a.Int(1), colour = a.Int(2);
    tarea* area = GetArea(n);
    if (area == nullptr || colour < 0 || colour > kMaxMarkColour) return;
    area->mark_colour = static_cast<uint8_t>(colour);
    MarkArea(n, true);
}

void move_area_xy(tvar&, TBuiltinArgs& a) {
    const int32_t n = a.Int(1);
    tarea* area = GetArea(n);
    // Just areas that have a bitmap can be moved this way; others are left alone.
    if (area == nullptr || area->bitmap == nullptr) return;
    area->bitmap->x0 = a.Int(2);
    area->bitmap->y0 = a.Int(3);
    // The new position is absolute, not an offset. The area's bounds have to be computed again
    // once the bitmap's origin changes, or they would still describe the old place.
    ComputeAreaBounds(n);
}

// The result is a flat list of pairs: crates at (4, 7) and (9, 2) give [4, 7, 9, 2]. A crate whose
// anim3 lies later than the current tick is left out.
void get_list_of_crates_in_area(tvar& r, TBuiltinArgs& a) {
    set_var_empty_list(r);
    ForEachAreaHex(a.Int(1), [&](int32_t x, int32_t y) {
        const tjednotka* c = HexAt(x, y)->unit;
        if (c != nullptr && c->kind == kKindCrate && c->anim3 <= GameTick) {
            list_append_int(r, x);
            list_append_int(r, y);
        }
    });
}

void get_list_of_resources_in_area(tvar& r, TBuiltinArgs& a) {
    set_var_empty_list(r);
    // The deposits are picked out once, so each hex of the area is compared with these few and not
    // with every map mark. The pointers stay valid because nothing here changes MapMarks.
    std::vector<const thexmark*> deposits;
    for (int32_t k = 0; k < MapMarkCount; ++k)
        if (MarkKind(MapMarks[k]) == kMarkOil || MarkKind(MapMarks[k]) == kMarkSiberium) deposits.push_back(&MapMarks[k]);
    if (deposits.empty()) return;
    ForEachAreaHex(a.Int(1), [&](int32_t x, int32_t y) {
        for (const thexmark* m : deposits)
            if (m->x == x && m->y == y) {
                // Three values per deposit, x, y and kind, in one flat list, so a script must step
                // through it by three.
                list_append_int(r, x);
                list_append_int(r, y);
                list_append_int(r, MarkKind(*m));
            }
    });
}

// Hexes the side sees now, or that the local viewer has seen at some time.
void see_grey_area(tvar& r, TBuiltinArgs& a) {
    const int32_t slot = GetVisionSlot(a.Int(1));
    int32_t count = 0;
    ForEachAreaHex(a.Int(2), [&](int32_t x, int32_t y) {
        const thexcell* h = HexAt(x, y);
        // The top bit of fog is masked off before the comparison, so 0x84 counts as 4, never seen.
        // A hex that meets both conditions is still counted once.
        if (h->vis[slot] > 0 || (h->fog & 0x7F) != kFogNeverSeen) ++count;
    });
    set_var_int(r, count);
}

// A name that the table lacks gives number 0, which RegisterBuiltin ignores without a message.
void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterBaseAreaBuiltins() {
    Bind("GetBuildList", get_build_list);
    Bind("SetBattleFlag", set_battle_flag);
    Bind("KillBattleFlag", kill_battle_flag);
    Bind("FindBattleFlag", find_battle_flag);
    Bind("GetBattleFlagSide", get_battle_flag_side);
    Bind("ChangeBattleFlagSide", change_battle_flag_side);
    Bind("ChangeBattleFlagOptions", change_battle_flag_options);
    Bind("SetAreaMapShow", set_area_map_show);
    Bind("MoveAreaXY", move_area_xy);
    Bind("GetListOfCratesInArea", get_list_of_crates_in_area);
    Bind("GetListOfResourcesInArea", get_list_of_resources_in_area);
    Bind("SeeGreyArea", see_grey_area);
}

} // namespace korv
