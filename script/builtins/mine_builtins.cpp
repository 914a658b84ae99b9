// Mine built-ins. A live mine or charge is a map mark whose kind byte has
// bit 7 set; kind 0 makes it go off at the next count-down.
#include "script/builtins/mine_builtins.h"

#include <vector>

#include "behaviour/unit_mines.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/list_values.h"
#include "script/builtins/unit_args.h"
#include "script/builtins/unit_filter.h"
#include "script/random_hexes.h"
#include "world/combat/combat_hooks.h"
#include "world/combat/impact_effects.h"
#include "world/combat/impacts.h"
#include "world/economy/mapmarks.h"
#include "world/geometry/hex.h"
#include "world/sides/sides.h"
#include "world/units/placement.h"

namespace korv {

namespace {

constexpr int32_t kMineExplosion = 6;
constexpr int32_t kMineImpact = 13;
constexpr int32_t kNoDirection = 6;
constexpr int32_t kLowestChargeKind = -100;
constexpr int32_t kHexDraws = 100;
constexpr int32_t kCrowdedScore = 10000;
constexpr int32_t kBuildUpRadius = 10;
constexpr int32_t kTeleportSound = 1;

bool IsLive(const thexmark& m) { return (m.kind & 0x80) != 0; }

bool LiveMarkAt(int32_t x, int32_t y) {
    for (int32_t k = 0; k < MapMarkCount; ++k)
        if (IsLive(MapMarks[k]) && MapMarks[k].x == x && MapMarks[k].y == y) return true;
    return false;
}

// Sets off every live mark on the hex that the vision slot knows of.
bool LaunchKnownAt(int32_t x, int32_t y, int32_t slot) {
    bool any = false;
    for (int32_t k = 0; k < MapMarkCount; ++k) {
        thexmark& m = MapMarks[k];
        if (IsLive(m) && m.x == x && m.y == y && m.known[slot] != 0) {
            m.kind = 0;
            any = true;
        }
    }
    return any;
}

// Positive kinds count as their negative, and no charge waits longer than
// 100 count-downs; kind 0 lays a remote mine of the side.
int32_t PlaceMineOfKind(int32_t x, int32_t y, int32_t side, int32_t kind) {
    if (kind > 0) kind = -kind;
    if (kind < kLowestChargeKind) kind = kLowestChargeKind;
    if (kind == 0) return PlaceRemoteMine(x, y, side) ? 1 : 0;
    PlaceMine(x, y, side, kind);
    return 0;
}

void mine_explosion(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    set_var_bool(r, !IsOutsideMap(x, y));
    if (IsOutsideMap(x, y)) return;
    CombatHooks().AddExplosion(kMineExplosion, x, y);
    ScorchAroundObject(nullptr, x, y);
    if (a.Int(3) != 0) {
        const int32_t v = GetChargeDamage(nullptr);
        ScheduleImpact(1, kMineImpact, nullptr, kNoDirection, x, y, tdamagetriple{{v, v, v}});
    }
}

void place_mine(tvar& r, TBuiltinArgs& a) { set_var_int(r, PlaceMineOfKind(a.Int(1), a.Int(2), a.Int(3), a.Int(4))); }

void launch_mine(tvar& r, TBuiltinArgs& a) {
    const int32_t n = a.Int(1);
    const bool live = n >= 1 && n <= MapMarkCount && IsLive(MapMarks[n - 1]);
    if (live) MapMarks[n - 1].kind = 0;
    set_var_bool(r, live);
}

void launch_mine_at_pos(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2);
    set_var_bool(r, !IsOutsideMap(x, y) && LaunchKnownAt(x, y, GetVisionSlot(a.Int(3))));
}

void view_mine_at_pos(tvar& r, TBuiltinArgs& a) {
    const int32_t x = a.Int(1), y = a.Int(2), slot = GetVisionSlot(a.Int(3));
    bool any = false;
    for (int32_t k = 0; k < MapMarkCount; ++k) {
        thexmark& m = MapMarks[k];
        if (IsLive(m) && m.x == x && m.y == y) m.known[slot] = 1, any = true;
    }
    set_var_bool(r, any);
}

void mine_at_pos(tvar& r, TBuiltinArgs& a) { set_var_bool(r, LiveMarkAt(a.Int(1), a.Int(2))); }

// The mark number of the human's remote mine, 0 for none.
int32_t RemoteMineOf(int32_t n) {
    const tclovek* h = AsHuman(ArgObject(n));
    return h != nullptr && h->charge >= 1 && h->charge <= MapMarkCount ? h->charge : 0;
}

void mine_of_unit(tvar& r, TBuiltinArgs& a) {
    const int32_t k = RemoteMineOf(a.Int(1));
    if (k == 0)
        set_var_int(r, 0);
    else
        SetIntList(r, {MapMarks[k - 1].x, MapMarks[k - 1].y});
}

void remove_mine_of_unit(tvar& r, TBuiltinArgs& a) {
    const int32_t k = RemoteMineOf(a.Int(1));
    if (k != 0) RemoveMine(k);
    set_var_bool(r, k != 0);
}

// The hexes that hold a live mark, looked up by hex while a mine field is
// laid (the rings of every round visit hundreds of hexes).
class TLiveMarkHexes {
public:
    TLiveMarkHexes() : at_(static_cast<size_t>(kMapMaxRows) * kMapRowCells, 0) {
        for (int32_t k = 0; k < MapMarkCount; ++k)
            if (IsLive(MapMarks[k])) Add(MapMarks[k].x, MapMarks[k].y);
    }
    void Add(int32_t x, int32_t y) {
        if (OnGrid(x, y)) at_[Index(x, y)] = 1;
    }
    bool Has(int32_t x, int32_t y) const { return OnGrid(x, y) && at_[Index(x, y)] != 0; }

private:
    static bool OnGrid(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kMapRowCells && y < kMapMaxRows; }
    static size_t Index(int32_t x, int32_t y) { return static_cast<size_t>(y) * kMapRowCells + x; }
    std::vector<uint8_t> at_;
};

// How crowded the rings 1..spread around a hex are: 120 div r for every
// free hex of ring r on the map.
int32_t MineFieldScore(int32_t cx, int32_t cy, int32_t spread, const TLiveMarkHexes& live) {
    int32_t score = 0;
    for (int32_t r = 1; r <= spread; ++r) {
        int32_t x = cx + r * HexDirX[4], y = cy + r * HexDirY[4];
        for (int32_t d = 0; d < 6; ++d)
            for (int32_t s = 0; s < r; ++s) {
                if (!IsOutsideMap(x, y) && !live.Has(x, y)) score += 120 / r;
                x += HexDirX[d];
                y += HexDirY[d];
            }
    }
    return score;
}

void place_mines_to_area(tvar& r, TBuiltinArgs& a) {
    const int32_t area = a.Int(1), count = a.Int(2), spread = a.Int(3), side = a.Int(4), kind = a.Int(5);
    set_var_int(r, 0);
    const tarea* ar = GetArea(area);
    if (count <= 0 || ar == nullptr || ar->bitmap == nullptr) return;
    TLiveMarkHexes live;
    for (int32_t round = 0; round < count; ++round) {
        int32_t x = -1, y = -1;
        bool found = false;
        for (int32_t k = 0; k < kHexDraws && !found; ++k) {
            RandomHexInArea(area, x, y);
            found = !IsBlockedOrOutside(x, y);
        }
        if (!found || live.Has(x, y)) continue;
        if (MineFieldScore(x, y, spread, live) >= kCrowdedScore) continue;
        PlaceMineOfKind(x, y, side, kind);
        if (LiveMarkAt(x, y)) live.Add(x, y);
    }
}

// The units of the area that pass the filter, stand on the map and are
// not inside a building or vehicle.
std::vector<tjednotka*> StandingUnitsInArea(int32_t area, const tvar& filter) {
    std::vector<tjednotka*> out;
    for (const int32_t n : FilterUnitsInArea(area, filter)) {
        tjednotka* o = ArgObject(n);
        const tclovek* h = AsHuman(o);
        if (o != nullptr && o->placed != 0 && (h == nullptr || h->inside == nullptr)) out.push_back(o);
    }
    return out;
}

void check_mines_in_area(tvar& r, TBuiltinArgs& a) {
    tlocalvar filter;
    copy_var(filter, a.List(2));
    for (tjednotka* o : StandingUnitsInArea(a.Int(1), filter)) {
        std::vector<int32_t> owner_sides;
        for (int32_t k = 0; k < MapMarkCount; ++k) {
            const thexmark& m = MapMarks[k];
            if (!IsLive(m) || m.x != o->x || m.y != o->y) continue;
            const tjednotka* owner = ArgObject(m.owner);
            if (owner != nullptr && owner->side != o->side) owner_sides.push_back(owner->side);
        }
        for (const int32_t side : owner_sides) LaunchKnownAt(o->x, o->y, GetVisionSlot(side));
    }
    set_var_int(r, 1);
}

// A hex of the area on the map with nothing on it; false when the draws
// find none, so that the search always ends.
bool FreeHexInArea(int32_t area, int32_t& x, int32_t& y) {
    for (int32_t k = 0; k < kHexDraws; ++k) {
        RandomHexInArea(area, x, y);
        if (!IsOutsideMap(x, y) && Hex(x, y).unit == nullptr) return true;
    }
    return false;
}

bool TeleportWithSound(tjednotka* o, int32_t x, int32_t y, int32_t radius, bool sound) {
    if (!TeleportUnitNear(o, x, y, radius)) return false;
    if (sound) CombatHooks().PlayUnitSpecialSound(o, kTeleportSound);
    return true;
}

void check_build_up_area(tvar& r, TBuiltinArgs& a) {
    tlocalvar filter;
    copy_var(filter, a.List(3));
    const int32_t target = a.Int(2);
    set_var_int(r, 0);
    if (GetArea(target) == nullptr) return;
    for (tjednotka* o : StandingUnitsInArea(a.Int(1), filter)) {
        int32_t x = 0, y = 0;
        if (FreeHexInArea(target, x, y)) TeleportWithSound(o, x, y, kBuildUpRadius, true);
    }
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterMineBuiltins() {
    Bind("MineExplosion", mine_explosion);
    Bind("PlaceMine", place_mine);
    Bind("LaunchMine", launch_mine);
    Bind("LaunchMineAtPos", launch_mine_at_pos);
    Bind("ViewMineAtPos", view_mine_at_pos);
    Bind("MineAtPos", mine_at_pos);
    Bind("MineOfUnit", mine_of_unit);
    Bind("RemoveMineOfUnit", remove_mine_of_unit);
    Bind("PlaceMinesToArea", place_mines_to_area);
    Bind("CheckMinesInArea", check_mines_in_area);
    Bind("CheckBuildUpArea", check_build_up_area);
}

} // namespace korv
