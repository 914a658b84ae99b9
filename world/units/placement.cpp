/*
 * Puts objects on the hex grid, takes them off, tests whether a place is free and searches for one
 * near a point. ShapeHexes and ShapeMarks turn a size, anchor and facing into hexes and edge
 * marks; WriteShape applies both to the map cells, and the placing and removing functions add the
 * sight, the seen counts and map_count. A removal must run with the anchor, facing and size of its
 * placement, so the object comes off before x, y or dir change. A stepping or jumping unit holds a
 * second place, written by moving its anchor there for a moment.
 */
#include "world/units/placement.h"

#include <algorithm>

#include "core/random.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/def_constants.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"
#include "world/units/visibility.h"

namespace korv {

namespace {

// The unit is jumping: act_p1, act_p2 and act_p3 hold the landing anchor and facing, whose hexes
// it already occupies. CoversAnchorOnly tests the same value as a plain 45, so the two must change
// together.
constexpr int32_t kJumpActivity = 45;
// A teleporter sending the unit away: its landing place is already held.
constexpr int32_t kTeleportActivity = 46;
// Placing and removing both pass over an object with this activity; switching to or from it while
// the object is on the map would leave its hexes and map_count unpaired.
constexpr int32_t kUnplacedActivity = 59;

// Brings sums such as r + 5, or a negative value, back to 0..5: 7 gives 1 and -1 gives 5.
int32_t Dir(int32_t k) { return k >= 0 && k < 6 ? k : ((k % 6) + 6) % 6; }
int32_t Dx(int32_t k) { return HexDirX[Dir(k)]; }
int32_t Dy(int32_t k) { return HexDirY[Dir(k)]; }

// The footprint of a building: its own list (offsets from the anchor).
const thexlist* Footprint(const tjednotka* o) { return o->shape; }

// The smaller of the stated count and the hexes really held, so a count too large never reads past
// the list; no list gives 0.
int32_t FootprintCount(const thexlist* f) {
    if (f == nullptr || f->count <= 0) return 0;
    const auto held = static_cast<int32_t>(f->hexes.size());
    return f->count < held ? f->count : held;
}

// Calls hex(x, y) for every covered hex in placement order.
template <typename H> void ShapeHexes(const tjednotka* o, int32_t x, int32_t y, int32_t r, H&& hex) {
    hex(x, y);
    switch (o->size) {
    case 0: {
        const thexlist* f = Footprint(o);
        const int32_t n = FootprintCount(f);
        for (int32_t i = 0; i < n; ++i) {
            // Only a leading zero offset is dropped; one further on in the list would report the
            // anchor twice.
            if (i == 0 && (*f)[0].x == 0 && (*f)[0].y == 0) continue; // the anchor itself
            hex(x + (*f)[i].x, y + (*f)[i].y);
        }
        break;
    }
    case 1: break;
    case 2: hex(x - Dx(r), y - Dy(r)); break;
    case 3:
        for (int32_t k = 0; k < 6; ++k) hex(x + Dx(k), y + Dy(k));
        break;
    case 4: {
        // Two overlapping rings, around the anchor and the hex behind it. Each centre leaves out
        // the other centre and one neighbour the other ring reports, so the total is 2 + 4 + 4 =
        // 10 hexes without a repeat.
        const int32_t rx = x - Dx(r), ry = y - Dy(r);
        hex(rx, ry);
        for (int32_t k : {r, r + 1, r + 2, r + 5}) hex(x + Dx(k), y + Dy(k));
        for (int32_t k : {r + 2, r + 3, r + 4, r + 5}) hex(rx + Dx(k), ry + Dy(k));
        break;
    }
    case 5:
        for (int32_t k = 0; k < 6; ++k) hex(x + Dx(k), y + Dy(k));
        // The second ring: each corner two steps out in direction k, then one hex along the side
        // towards k + 2. That is 12 hexes, 19 with the ones before.
        for (int32_t k = 0; k < 6; ++k)
            for (int32_t j = 0; j < 2; ++j) hex(x + 2 * Dx(k) + j * Dx(k + 2), y + 2 * Dy(k) + j * Dy(k + 2));
        break;
    default: break;
    }
}

// Calls mark(x, y, k) for every edge mark of the shape (the hex gets the
// edge bit of direction k). Shape 0 leaves out hexes the object holds.
template <typename M> void ShapeMarks(const tjednotka* o, int32_t x, int32_t y, int32_t r, M&& mark) {
    // Every mark lies one step in direction k from a covered hex, and EdgeBit(k) is the opposite
    // direction, the way back to the object. The bit names that one neighbour, so clearing it
    // leaves alone the bits set from other sides.
    switch (o->size) {
    case 0:
        ShapeHexes(o, x, y, r, [&](int32_t fx, int32_t fy) {
            for (int32_t k = 0; k < 6; ++k) {
                // The cell's unit pointer tells inside from outside, so the marks are right only
                // while the hexes refer to o. Hexes off the map are dropped here, while the other
                // shapes report them.
                const thexcell* h = HexAt(fx + Dx(k), fy + Dy(k));
                if (h != nullptr && h->unit != o) mark(fx + Dx(k), fy + Dy(k), k);
            }
        });
        break;
    case 1:
        for (int32_t k = 0; k < 6; ++k) mark(x + Dx(k), y + Dy(k), k);
        break;
    case 2: {
        const int32_t rx = x - Dx(r), ry = y - Dy(r);
        for (int32_t k : {r, r + 1, r + 2, r + 5}) mark(x + Dx(k), y + Dy(k), k);
        for (int32_t k : {r + 2, r + 3, r + 4, r + 5}) mark(rx + Dx(k), ry + Dy(k), k);
        break;
    }
    case 3:
        for (int32_t k = 0; k < 6; ++k) {
            // Each of the 12 hexes of the second ring gets one bit: here the corner, below it the
            // hex between k and k + 1, which also touches the shape from direction k + 1 but gets
            // no bit for that.
            mark(x + 2 * Dx(k), y + 2 * Dy(k), k);
            mark(x + Dx(k) + Dx(k + 1), y + Dy(k) + Dy(k + 1), k);
        }
        break;
    case 4: {
        for (int32_t k : {r, r + 1, r + 5}) {
            const int32_t ox = x + Dx(k), oy = y + Dy(k);
            mark(ox + Dx(k), oy + Dy(k), k);
            mark(ox + Dx(k + 1), oy + Dy(k + 1), k);
        }
        mark(x + 2 * Dx(r + 2), y + 2 * Dy(r + 2), r + 2);
        const int32_t rx = x - Dx(r), ry = y - Dy(r);
        for (int32_t k : {r + 2, r + 3, r + 4}) {
            const int32_t ox = rx + Dx(k), oy = ry + Dy(k);
            mark(ox + Dx(k), oy + Dy(k), k);
            mark(ox + Dx(k + 1), oy + Dy(k + 1), k);
        }
        mark(rx + 2 * Dx(r + 5), ry + 2 * Dy(r + 5), r + 5);
        break;
    }
    case 5:
        for (int32_t k = 0; k < 6; ++k)
            for (int32_t j = 0; j < 3; ++j) mark(x + 3 * Dx(k) + j * Dx(k + 2), y + 3 * Dy(k) + j * Dy(k + 2), k);
        break;
    default: break;
    }
}

// Occupies (place) or frees the object's hexes at its current anchor and facing.
void WriteShape(tjednotka* o, bool place) {
    const int32_t x = o->x, y = o->y, r = o->dir;
    if (!place) {
        // Edge bits first, while the hexes still tell which are the object's own.
        ShapeMarks(o, x, y, r, [&](int32_t mx, int32_t my, int32_t k) {
            if (thexcell* h = HexAt(mx, my)) h->near_dirs &= static_cast<uint8_t>(~EdgeBit(k));
        });
    }
    uint16_t rows_marked = 0;
    bool anchor = true;
    if (o->kind == kKindBuilding) NoteSightTerrainChange(); // a building may screen sight
    ShapeHexes(o, x, y, r, [&](int32_t hx, int32_t hy) {
        thexcell* h = HexAt(hx, hy);
        const bool is_anchor = anchor;
        // Cleared before the off-map return, so that with the anchor off the map the next hex is
        // not taken for it.
        anchor = false;
        if (h == nullptr) return;
        if (place) {
            h->unit = o;
            if (is_anchor) {
                h->occupancy |= 3;
            } else if (o->size == 0) {
                // The first listed hex of each row 1 to 11 past the anchor's gets bit 0. With the
                // anchor at y 40 and further hexes at y 41, 41 and 42, the first and the third are
                // flagged.
                const int32_t row = hy - y;
                if (row >= 1 && row <= 11 && (rows_marked & (1u << row)) == 0) {
                    rows_marked = static_cast<uint16_t>(rows_marked | (1u << row));
                    h->occupancy |= 1;
                }
            }
        } else {
            h->unit = nullptr;
            // The anchor loses both bits; for shape 0 every other hex loses bit 0, flagged or not,
            // so no record of the first hex of a row is needed.
            if (is_anchor) h->occupancy &= static_cast<uint8_t>(~3u);
            else if (o->size == 0) h->occupancy &= static_cast<uint8_t>(~1u);
        }
    });
    // Marked after the hexes are written: before that, shape 0 would take its own hexes for
    // neighbours.
    if (place) {
        ShapeMarks(o, x, y, r, [&](int32_t mx, int32_t my, int32_t k) {
            if (thexcell* h = HexAt(mx, my)) h->near_dirs |= EdgeBit(k);
        });
    }
}

// Runs f with the object's anchor and facing set to (x, y, r), then restores them.
template <typename F> void AtPosition(tjednotka* o, int32_t x, int32_t y, int32_t r, F&& f) {
    const int32_t ox = o->x, oy = o->y;
    const uint8_t od = o->dir;
    o->x = x;
    o->y = y;
    o->dir = static_cast<uint8_t>(r);
    f();
    o->x = ox;
    o->y = oy;
    o->dir = od;
}

// Whether the hex and its six neighbours lie on the map.
bool RingOnMap(int32_t x, int32_t y) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr || y - 1 < m->first_row || y + 1 > m->last_row) return false;
    // Tests the whole 3 by 3 block, which contains the six neighbours; IsPlacementSettled relies
    // on this to read MapRows directly.
    for (int32_t r = y - 1; r <= y + 1; ++r)
        if (x - 1 < m->row_first[r] || x + 1 > m->row_last[r]) return false;
    return true;
}

bool Stands(const tjednotka* o) {
    const tclovek* h = AsHuman(o);
    return h == nullptr || h->inside == nullptr;
}

} // namespace

void GetShapeHexes(const tjednotka* o, int32_t x, int32_t y, int32_t r, std::vector<tmaphex>& out) {
    out.clear();
    if (o == nullptr) return;
    ShapeHexes(o, x, y, Dir(r), [&](int32_t hx, int32_t hy) { out.push_back({hx, hy}); });
}

void GetShapeEdgeMarks(const tjednotka* o, int32_t x, int32_t y, int32_t r, std::vector<tedgemark>& out) {
    out.clear();
    if (o == nullptr) return;
    ShapeMarks(o, x, y, Dir(r),
               [&](int32_t mx, int32_t my, int32_t k) { out.push_back({mx, my, EdgeBit(k)}); });
}

void ForEachCoveredHexImpl(const tjednotka* o, void (*f)(void*, int32_t, int32_t), void* ctx) {
    if (o == nullptr) return;
    if (CoversAnchorOnly(o)) {
        f(ctx, o->x, o->y);
        return;
    }
    // Up to three places of up to 1001 hexes each; duplicates are reported
    // once. The buffer is kept between calls (the simulation runs on one thread).
    static std::vector<tmaphex> buffer;
    // Swapped out, so that a callback entering this function again gets another vector and cannot
    // overwrite the list being walked. The last swap keeps the capacity for the next call.
    std::vector<tmaphex> hexes;
    hexes.swap(buffer);
    hexes.clear();
    auto add = [&](int32_t x, int32_t y) {
        for (const tmaphex& h : hexes)
            if (h.x == x && h.y == y) return;
        hexes.push_back({x, y});
    };
    ShapeHexes(o, o->x, o->y, Dir(o->dir), add);
    if (o->move_flag != 0) ShapeHexes(o, o->move_x, o->move_y, Dir(o->move_dir), add);
    if (o->activity == kJumpActivity) ShapeHexes(o, o->act_p1, o->act_p2, Dir(o->act_p3), add);
    for (const tmaphex& h : hexes) f(ctx, h.x, h.y);
    hexes.swap(buffer);
}

void PlaceUnitOnMap(tjednotka* o, bool apply_sight) {
    // Only notes the slot: the position index reads the fields at its next question, so the call
    // may come before the change. It accepts null.
    NoteObjectChange(o);
    if (o == nullptr || o->activity == kUnplacedActivity) return;
    // Counts places held, not objects: a stepping or jumping unit is counted once for each place.
    ++o->map_count;
    if (apply_sight) ApplyObjectSight(o, true);
    if (HasWeapon49(o)) ObjMapHooks().MoveTimeLapseField(o);
    WriteShape(o, true);
    RecountSeenBy(o);
}

void RemoveUnitFromMap(tjednotka* o, bool remove_sight) {
    NoteObjectChange(o);
    if (o == nullptr || o->activity == kUnplacedActivity) return;
    --o->map_count;
    WriteShape(o, false);
    if (remove_sight) ApplyObjectSight(o, false);
}

bool IsPlacementSettled(const tjednotka* o) {
    if (o == nullptr || (o->kind != kKindHuman && o->kind != kKindVehicle) || o->size < 1 || o->size > 5) return false;
    if (o->activity == kUnplacedActivity || HasWeapon49(o)) return false;
    const int32_t x = o->x, y = o->y, r = o->dir;
    uint16_t seen[kVisionSlots];
    if (o->size == 1 && RingOnMap(x, y)) {
        // The anchor and the six neighbours its marks fall on, read directly.
        const thexcell* const rows[3] = {MapRows[y - 1], MapRows[y], MapRows[y + 1]};
        const thexcell& a = rows[1][x];
        if (a.unit != o || (a.occupancy & 3) != 3) return false;
        // Gathers the missing bits of all six neighbours without a branch for each; it stays 0
        // only when every neighbour has its edge bit.
        uint32_t unmarked = 0;
#pragma GCC unroll 6
        for (int32_t k = 0; k < 6; ++k) unmarked |= ~rows[1 + HexDirY[k]][x + HexDirX[k]].near_dirs & EdgeBit(k);
        if (unmarked != 0) return false;
        CountSeenBy(o, seen);
        return std::equal(seen, seen + kVisionSlots, o->seen_by);
    }
    bool settled = true;
    bool anchor = true;
    ShapeHexes(o, x, y, r, [&](int32_t hx, int32_t hy) {
        const bool is_anchor = anchor;
        anchor = false;
        const thexcell* h = HexAt(hx, hy);
        if (h != nullptr && (h->unit != o || (is_anchor && (h->occupancy & 3) != 3))) settled = false;
    });
    if (!settled) return false;
    ShapeMarks(o, x, y, r, [&](int32_t mx, int32_t my, int32_t k) {
        const thexcell* h = HexAt(mx, my);
        if (h != nullptr && (h->near_dirs & EdgeBit(k)) == 0) settled = false;
    });
    if (!settled) return false;
    CountSeenBy(o, seen);
    return std::equal(seen, seen + kVisionSlots, o->seen_by);
}

void PlaceUnitWithTarget(tjednotka* o, bool flag) {
    if (o == nullptr) return;
    PlaceUnitOnMap(o, flag);
    if (o->move_flag != 0) {
        AtPosition(o, o->move_x, o->move_y, o->move_dir, [&] { PlaceUnitOnMap(o, flag); });
        // Counted again with the true anchor, over both places.
        if (o->activity != kUnplacedActivity) RecountSeenBy(o);
    }
}

void RemoveUnitWithTarget(tjednotka* o, bool flag) {
    if (o == nullptr) return;
    RemoveUnitFromMap(o, flag);
    // Anchor and step target may share hexes, and one removal clears a shared hex for both, so the
    // two places come off together.
    if (o->move_flag != 0) AtPosition(o, o->move_x, o->move_y, o->move_dir, [&] { RemoveUnitFromMap(o, flag); });
}

void PlaceUnitAndRefresh(tjednotka* o, bool flag) {
    if (o == nullptr) return;
    const bool building = o->kind == kKindBuilding;
    // With placed at 0 the first refresh skips the building, as the second does by excluding it,
    // so both reach the same other units. Their sight comes off before the building can screen it
    // and goes back on once it stands; otherwise the hexes taken off could differ from those
    // added.
    o->placed = 0;
    if (building) RefreshUnitsAround(nullptr, o->x, o->y, false, 4);
    o->placed = 1;
    PlaceUnitWithTarget(o, flag);
    // The building itself is left out: its own sight is the flag's business,
    // so that it is never added twice.
    if (building) RefreshUnitsAround(o, o->x, o->y, true, 4);
}

void RemoveUnitAndRefresh(tjednotka* o, bool flag) {
    if (o == nullptr) return;
    const bool building = o->kind == kKindBuilding;
    if (building) RefreshUnitsAround(o, o->x, o->y, false, 4);
    RemoveUnitWithTarget(o, flag);
    o->placed = 0;
    if (building) RefreshUnitsAround(o, o->x, o->y, true, 4);
    o->placed = 1;
}

void RefreshUnitsAround(const tjednotka* excluded, int32_t x, int32_t y, bool add, int32_t extra) {
    if (excluded != nullptr) {
        x = excluded->x;
        y = excluded->y;
    }
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        if (o == nullptr || o->placed == 0 || o->sight <= 0 || o == excluded || !Stands(o)) continue;
        // A coarse cut before the finer test: with extra 4, objects 34 or more hexes away are
        // skipped whatever their sight.
        if (HexDistance(o->x, o->y, x, y) >= extra + 30 || !IsPointInSight(o, x, y, extra)) continue;
        if (o->kind == kKindBuilding) {
            // With add false the sight goes and the building is placed again without it; with add
            // true it is removed as it stands and placed with sight. Either way its hexes end up
            // occupied.
            RemoveUnitFromMap(o, !add);
            PlaceUnitOnMap(o, add);
        } else {
            ApplyObjectSightAll(o, add);
        }
    }
}

bool IsPointInSight(const tjednotka* o, int32_t x, int32_t y, int32_t extra) {
    if (o == nullptr) return false;
    const int32_t dx = x - o->x, dy = y - o->y;
    if (dx < -100 || dx > 100 || dy < -100 || dy > 100) return false;
    const thexcell* a = HexAt(o->x, o->y);
    const thexcell* b = HexAt(x, y);
    const int32_t h0 = a != nullptr ? a->height : 0;
    const int32_t h1 = b != nullptr ? b->height : 0;
    // Height helps only when looking down. With sight 10, extra 0 and heights 5 and 3, the limit
    // below is 10 * 86 + 2 * 24 + 30 = 938.
    const int32_t climb = h0 > h1 ? h0 - h1 : 0;
    return (o->sight + extra) * 86 + climb * 24 + 30 >= SightDistance(dx, dy);
}

bool IsHexFree(int32_t x, int32_t y) {
    // Has to come first: Hex gives a reference and, unlike HexAt, cannot answer null for a hex off
    // the map.
    if (IsBlockedOrOutside(x, y)) return false;
    const thexcell& h = Hex(x, y);
    return h.unit == nullptr && h.env == nullptr;
}

// The object should be off the map when this is asked: IsHexFree refuses a hex holding any unit,
// the object itself included.
bool CanPlaceUnit(const tjednotka* o) {
    if (o == nullptr) return false;
    const int32_t x = o->x, y = o->y;
    const int32_t rx = x - Dx(o->dir), ry = y - Dy(o->dir);
    switch (o->size) {
    case 0: {
        // Without footprint hexes the answer is true with no look at the map, not even at the
        // anchor.
        if (FootprintCount(Footprint(o)) == 0) return true;
        bool free = true;
        ShapeHexes(o, x, y, Dir(o->dir), [&](int32_t hx, int32_t hy) { free = free && IsHexFree(hx, hy); });
        return free;
    }
    case 1: return IsHexFree(x, y) && GetHexMoveCost(x, y, 6) > 0;
    case 2:
        return IsHexFree(x, y) && IsHexFree(rx, ry) && GetHexMoveCost(x, y, 6) > 0 && GetHexMoveCost(rx, ry, 6) > 0;
    case 3: return GetVehicleStepCost(o, x, y, 6, x, y) > 0;
    case 4: return GetVehicleStepCost(o, x, y, 6, x, y) > 0 && GetVehicleStepCost(o, rx, ry, 6, rx, ry) > 0;
    case 5: return GetWideMoveCost(o, x, y, 6, x, y) > 0;
    default: return false;
    }
}

bool PlaceUnitNear(tjednotka* o, int32_t radius) {
    if (o == nullptr) return false;
    bool found = CanPlaceUnit(o);
    if (!found) {
        const int32_t sx = o->x, sy = o->y;
        // Radius 3 gives up to 36 tries; radius 0 gives none, so only the present place is tested.
        // The facing stays as it is. When all tries fail, x and y hold the last place tried, not
        // the start.
        const int32_t tries = (2 * radius) * (2 * radius);
        for (int32_t i = 0; i < tries && !found; ++i) {
            o->x = sx + StreamRandom16(2 * radius + 1) - radius;
            o->y = sy + StreamRandom16(2 * radius + 1) - radius;
            found = !IsOutsideMap(o->x, o->y) && CanPlaceUnit(o);
        }
    }
    if (!found) return false;
    o->placed = 1;
    ObjectsChanged = true; // a unit came onto the map: the face boxes are built again
    PlaceUnitOnMap(o, o->kind != kKindCrate);
    return true;
}

bool TeleportUnitNear(tjednotka* o, int32_t x, int32_t y, int32_t radius) {
    if (o == nullptr || x == 0 || y == 0 || o->life == 0) return false;
    const int32_t ox = o->x, oy = o->y;
    const uint8_t od = o->dir;
    // Off the map first, so that the unit's own hexes do not block a landing that overlaps them.
    // Sight is left alone, since the unit returns to its old place below.
    RemoveUnitWithTarget(o, false);
    bool found = false;
    const bool mobile = o->kind == kKindHuman || o->kind == kKindVehicle;
    const int32_t last = radius == 0 ? 0 : 100;
    for (int32_t i = 0; i <= last && !found; ++i) {
        if (i == 0) {
            o->x = x;
            o->y = y;
            o->dir = od;
        } else {
            // The square widens with the tries, which favours near places: with radius 5, s is 0
            // up to try 19, 1 from try 20 and 5 only at try 100.
            const int32_t s = radius * i / 100;
            o->x = x + StreamRandom7(2 * s + 1) - s;
            o->y = y + StreamRandom7(2 * s + 1) - s;
            o->dir = static_cast<uint8_t>(StreamRandom7(6));
        }
        found = CanPlaceUnit(o) && mobile;
    }
    if (found) {
        // Occupies the landing hexes while the anchor still points there; act_p1 to act_p3 then
        // keep the place, because the anchor goes back below.
        PlaceUnitOnMap(o, false);
        o->act_p1 = o->x;
        o->act_p2 = o->y;
        o->act_p3 = o->dir;
        o->activity = kJumpActivity;
        o->act_flag = 1;
        o->act_progress = 1;
        o->act_duration = teleportdelay;
        ObjMapHooks().AddWarpEffect(1, ox, oy);
        ObjMapHooks().AddWarpEffect(2, o->x, o->y);
    }
    // Runs after success and failure alike: the unit stands at its old place again, and after a
    // success holds the landing place as well.
    o->x = ox;
    o->y = oy;
    o->dir = od;
    PlaceUnitWithTarget(o, false);
    return found;
}

void PushUnitAway(tjednotka* o, int32_t strength, int32_t direction) {
    // Row k turns the throw to direction k: column 0 scales the sideways part b, column 1 the part
    // a along the throw. As a is near -strength, direction 0 (x + b, y + a) throws towards smaller
    // y.
    static constexpr int8_t kX[6][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};
    static constexpr int8_t kY[6][2] = {{0, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}};
    // A unit already jumping is left alone: a new jump would overwrite act_p1 to act_p3, and the
    // first landing's hexes would stay occupied.
    if (o == nullptr || o->kind == kKindBuilding || !Stands(o) || o->activity == kJumpActivity ||
        o->activity == kTeleportActivity)
        return;
    if (const tvehicle* v = AsVehicle(o); v != nullptr && v->vtype == 2) return;
    const int32_t k = Dir(direction), s = strength;
    for (int32_t t = 0; t <= 40; ++t) {
        // The result is dropped, but the draw moves stream 7 on; without it the later draws would
        // shift.
        StreamRandom7(6);
        // The scatter grows slowly: 0 up to t 13, 1 from 14, 2 from 27 and 3 at 40. With strength
        // 8 and t 0, a is StreamRandom7(2) - 8 and b is StreamRandom7(4) - 2.
        const int32_t spread = t * 3 / 40;
        const int32_t a = StreamRandom7(spread + s / 4) - s;
        const int32_t b = StreamRandom7(spread + s / 2) - (spread + s / 4);
        const int32_t tx = o->x + kX[k][0] * b + kX[k][1] * a;
        const int32_t ty = o->y + kY[k][0] * b + kY[k][1] * a;
        // Radius 0 tests this one place with the present facing. A failed call has restored the
        // anchor, so each try starts from the same hex.
        if (TeleportUnitNear(o, tx, ty, 0)) return;
    }
}

void StepUnitBack(tjednotka* o) {
    if (o == nullptr) return;
    // Taken off before StartNextStep and placed after it, so the hexes are freed at the old anchor
    // whatever the step changes.
    RemoveUnitFromMap(o, false);
    o->activity = OppositeDir(o->dir) + 1;
    ObjMapHooks().StartNextStep(o);
    PlaceUnitOnMap(o, false);
}

pjednotka FindNearestVisibleHuman(int32_t x, int32_t y, int32_t side) {
    pjednotka best = nullptr;
    int32_t best_d = 0;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        const tclovek* h = AsHuman(o);
        if (h == nullptr || o->side != side || o->placed == 0 || h->inside != nullptr || o->sight <= 0) continue;
        const int32_t d = HexDistance(o->x, o->y, x, y);
        if (d > 20 || !IsPointInSight(o, x, y, 0)) continue;
        // Strictly nearer, so at equal distance the object earlier in the table is kept.
        if (best == nullptr || d < best_d) {
            best = o;
            best_d = d;
        }
    }
    return best;
}

} // namespace korv
