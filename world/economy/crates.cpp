/*
 * Converts cargo amounts to crates on map hexes, at 10 cargo to one crate unit, and finds or
 * counts crates already there. New crates go down only where a crate may stand and pass through
 * one creation helper, while DropCargo can also top up a crate it meets. In a crate, anim2 holds
 * the units and anim3 the tick from which it may be taken. Places and facings come from numbered
 * random streams, so the number and order of draws matter.
 */
#include "world/economy/crates.h"

#include <algorithm>
#include <memory>

#include "core/random.h"
#include "world/economy/script_events.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_buildings.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"
#include "world/units/queries.h"

namespace korv {

namespace {

constexpr int32_t kArtifactUnloadedEvent = 43;

tjednotka* CrateAt(int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    return h != nullptr && h->unit != nullptr && h->unit->kind == kKindCrate ? h->unit : nullptr;
}

bool Available(const tjednotka* c) { return c->anim3 == -1 || GameTick >= c->anim3; }

bool CrateMayStand(int32_t x, int32_t y) {
    tcratecreate p;
    p.x = x, p.y = y;
    return CanPlaceCrate(p);
}

// A new crate of `units` outside the table, placed at once with a facing
// from stream 16 (drawn before the creation's own fall offsets).
tcrate* NewCrate(int32_t type, int32_t units, int32_t x, int32_t y) {
    tcratecreate p;
    p.number = -1;
    p.placed = 1;
    p.x = x, p.y = y;
    p.dir = StreamRandom16(6);
    p.amount = units;
    p.crate_type = static_cast<uint8_t>(type);
    tcrate* c = CreateCrate(p);
    // With -1 the crate counts as Available at once; another value would hold it back until that
    // tick.
    if (c != nullptr) c->anim3 = -1;
    return c;
}

// The six places DropCargo tries, relative to the carrier's anchor and facing;
// a place of a vehicle at i = 0 is none (false).
bool DropPlace(const tjednotka* o, int32_t i, int32_t& x, int32_t& y) {
    const int32_t d = o->dir % 6;
    auto step = [](int32_t dir, int32_t& px, int32_t& py, int32_t n) {
        px += n * HexDirX[dir % 6], py += n * HexDirY[dir % 6];
    };
    x = o->x, y = o->y;
    if (o->kind == kKindHuman) {
        // Ahead first, then one turn to either side, then the rest. With d = 4 and i = 2 the
        // direction is 4 + 5 = 9, which modulo 6 is 3.
        static constexpr int32_t kTurn[6] = {0, 1, 5, 2, 3, 4};
        step(d + kTurn[i], x, y, 1);
        return true;
    }
    if (i == 0) return false;
    const int32_t b = o->size == 4 ? 3 : 2;
    step(d + 3, x, y, b);
    // Pairs of turn and step count, taken from the hex reached behind the vehicle: place 1 is that
    // hex, 2 and 3 lie one step off it, 4 and 5 two steps.
    static constexpr int32_t kSide[6][2] = {{0, 0}, {0, 0}, {1, 1}, {5, 1}, {1, 2}, {5, 2}};
    step(d + kSide[i][0], x, y, kSide[i][1]);
    return true;
}

} // namespace

// Puts at most one crate's worth of one type on each place. A human puts down a single unit and is
// done; a vehicle with 120 cans leaves 50, 50 and 20 if three places are free.
void DropCargo(tjednotka* o) {
    tclovek* h = AsHuman(o);
    tvehicle* v = AsVehicle(o);
    if ((h == nullptr || h->cargo_kind == 0) && (v == nullptr || v->cargo_total == 0)) return;
    for (int32_t i = 0; i < 6; ++i) {
        int32_t x = 0, y = 0;
        if (!DropPlace(o, i, x, y) || IsOutsideMap(x, y)) continue;
        tjednotka* target = CrateAt(x, y);
        // Special and full crates take no merging, so the hex must then pass the test for a new
        // crate.
        if (target != nullptr && (target->crate_type == kCrateSpecial || target->anim2 >= kCrateMaxUnits)) target = nullptr;
        if (target == nullptr && !CrateMayStand(x, y)) continue;
        int32_t type = 0, amount = 0;
        if (h != nullptr) {
            if (target != nullptr && target->crate_type != h->cargo_kind) continue;
            type = h->cargo_kind, amount = 10;
            h->cargo_kind = 0, h->cargo_amount = 0;
        } else {
            for (int32_t j = 1; j <= 4 && type == 0; ++j) {
                // An amount below 10 makes no whole unit and is passed over. An existing crate
                // accepts its own type only, and one of 3 units takes at most 20 more.
                if (v->cargo[j - 1] <= 9 || (target != nullptr && target->crate_type != j)) continue;
                type = j;
                amount = std::min(v->cargo[j - 1], 50);
                if (target != nullptr) amount = std::min(amount, 10 * (kCrateMaxUnits - target->anim2));
                v->cargo[j - 1] -= amount;
            }
            if (type == 0) continue;
        }
        tjednotka* crate = target;
        if (target != nullptr) {
            target->anim2 = std::min(target->anim2 + amount / 10, kCrateMaxUnits);
        } else {
            crate = NewCrate(type, amount / 10, x, y);
            if (crate != nullptr) {
                crate->heal_balance = amount / 10;
                if (type == kCrateSpecial) raise_event2(kArtifactUnloadedEvent, o->number, amount / 10);
            }
        }
        if (crate != nullptr && o->dying == 0) crate->activity = o->number;
        // The total must be summed again before the test below, which ends the loop once nothing
        // is left.
        if (v != nullptr) SumVehicleCargo(v);
        if ((h != nullptr && h->cargo_kind == 0) || (v != nullptr && v->cargo_total == 0)) break;
    }
    o->transport = nullptr;
    RequestInfoRefresh(o, false);
}

tcrate* DropSpecialCrate(int32_t x, int32_t y, int32_t units) {
    if (!CrateMayStand(x, y)) return nullptr;
    tcrate* c = NewCrate(kCrateSpecial, units, x, y);
    if (c != nullptr) c->heal_balance = 0;
    return c;
}

// Division comes before the caps: 700 cans become 350 and then 300, while 400 oil become 80.
// Siberium is halved without a cap, and type 4 is left alone.
void CapScatterAmounts(tscatteramounts& s) {
    int32_t* a = s.amount;
    if (a[1] > 50) a[1] /= 2;
    if (a[2] > 50) a[2] /= 5;
    if (a[3] > 50) a[3] /= 2;
    a[1] = std::min(a[1], 300);
    a[2] = std::min(a[2], 110);
}

// Offsets are drawn in a square and those beyond hex distance r dropped; a failed place still
// costs an attempt and two draws. Lower types go first, and the caller's amounts are reduced, so
// they show what was not scattered.
void ScatterCrates(tscatteramounts& s, int32_t x, int32_t y, int32_t r) {
    for (int32_t attempt = 0; attempt < 100; ++attempt) {
        const int32_t cx = x + StreamRandom7(2 * r + 1) - r;
        const int32_t cy = y + StreamRandom7(2 * r + 1) - r;
        if (HexDistance(x, y, cx, cy) > r || !CrateMayStand(cx, cy)) continue;
        int32_t j = 1;
        while (j <= 4 && s.amount[j] <= 9) ++j;
        if (j > 4) return;
        const int32_t taken = std::min(s.amount[j], 50);
        s.amount[j] -= taken;
        NewCrate(j, taken / 10, cx, cy);
    }
}

// A human gets the first available crate of the wanted type, or of any type when type is 0;
// failing that, the last available one of another type. For a vehicle the type is ignored.
pjednotka FindCrateNear(const tjednotka* o, int32_t type) {
    if (o == nullptr) return nullptr;
    const int32_t d = o->dir % 6;
    if (o->kind == kKindHuman) {
        static constexpr int32_t kOrder[6] = {5, 0, 1, 2, 3, 4};
        pjednotka other = nullptr;
        for (const int32_t k : kOrder) {
            const int32_t dir = (d + k) % 6;
            tjednotka* c = CrateAt(o->x + HexDirX[dir], o->y + HexDirY[dir]);
            if (c == nullptr || !Available(c)) continue;
            if (type == 0 || c->crate_type == type) return c;
            other = c;
        }
        return other;
    }
    if (o->kind != kKindVehicle || (o->size != 3 && o->size != 4)) return nullptr;
    const int32_t a = o->size == 3 ? 1 : 2;
    const int32_t b = (d + 3) % 6;
    const int32_t bx = o->x + a * HexDirX[b], by = o->y + a * HexDirY[b];
    const int32_t cells[3][2] = {{o->x + (a + 1) * HexDirX[b], o->y + (a + 1) * HexDirY[b]},
                                 {bx + HexDirX[(d + 2) % 6], by + HexDirY[(d + 2) % 6]},
                                 {bx + HexDirX[(d + 4) % 6], by + HexDirY[(d + 4) % 6]}};
    for (const auto& c : cells)
        if (tjednotka* k = CrateAt(c[0], c[1]); k != nullptr && Available(k)) return k;
    return nullptr;
}

void GetCratesUnderBuilding(const tbuildingcreate& p, int32_t values[5]) {
    // Cleared before the range check, so an invalid kind gives zeros.
    std::fill(values, values + 5, 0);
    if (p.kind < 1 || p.kind > MaxBuildings) return;
    const std::unique_ptr<thexlist> shape(RotateShape(&tdefbuildings.buildings[p.kind].shape, p.dir));
    const auto n = std::min(shape->count, static_cast<int32_t>(shape->hexes.size()));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t x = p.x + (*shape)[i].x, y = p.y + (*shape)[i].y;
        if (IsOutsideMap(x, y)) continue;
        const tjednotka* c = CrateAt(x, y);
        if (c != nullptr && c->crate_type >= 1 && c->crate_type <= 3) values[c->crate_type] += 10 * c->anim2;
    }
}

} // namespace korv
