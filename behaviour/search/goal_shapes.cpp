/*
 * Writes the goal shapes the order markers ask for: rings around objects, entrances, building
 * sites, approach and flee positions. Human shapes write one weight per hex; vehicle shapes mostly
 * name a facing slot too, so that the vehicle arrives with the proper end towards its target. A
 * lower weight is the better goal. Shapes around irregular objects first collect hexes in the
 * shared sets cells_a and cells_b and then step outwards from them. Several vehicle shapes also
 * lower w.plan_limit when the unit is near, which must happen before the start state is offered.
 */
#include "behaviour/search/goal_shapes.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "behaviour/search/goal_cells.h"
#include "behaviour/search/search_hooks.h"
#include "behaviour/search/search_work.h"
#include "behaviour/search/step_costs.h"
#include "world/map/movecost.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_terrain.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"
#include "world/units/placement.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// Cells of the small collections (floods, rings of a make-way request),
// with a stamp grid that tells members in constant time.
struct TCellSet {
    // Cells are kept in the order they were added. A loop running to the live count therefore
    // floods outwards, while a loop running to a saved count grows the set by exactly one ring.
    static constexpr int32_t kCapacity = 2048;
    int16_t x[kCapacity];
    int16_t y[kCapacity];
    int32_t count = 0;
    int32_t limit = kCapacity;
    // A cell is a member when its mark equals this stamp. Clear must come before first use: with
    // stamp 0 the zeroed marks would make every cell on the grid a member.
    uint32_t stamp = 0;
    uint32_t marks[kFlatStates] = {};

    void Clear(int32_t cap) {
        count = 0;
        limit = std::min(cap, kCapacity);
        // Raising the stamp empties the set without touching the grid. When the counter wraps to
        // 0, the old marks are wiped, as stale ones could match again.
        if (++stamp == 0) {
            std::fill(std::begin(marks), std::end(marks), 0u);
            stamp = 1;
        }
    }
    bool Has(int32_t cx, int32_t cy) const { return InSearchGrid(cx, cy) && marks[FlatIndex(cx, cy)] == stamp; }
    // False when the cell is off the grid, already in, or the set is full.
    bool Add(int32_t cx, int32_t cy) {
        if (!InSearchGrid(cx, cy) || Has(cx, cy) || count >= limit) return false;
        marks[FlatIndex(cx, cy)] = stamp;
        x[count] = static_cast<int16_t>(cx);
        y[count] = static_cast<int16_t>(cy);
        ++count;
        return true;
    }
};

// Shared by all shapes in this file, so a shape must finish with a set before calling anything
// that clears it. FloodObject clears the set it is given.
TCellSet cells_a, cells_b;

// A human inside something holds no hex of his own to walk around, so the shape is built around
// what he is in.
const tjednotka* ContainerOf(const tjednotka* o) {
    if (const tclovek* h = AsHuman(o); h != nullptr && h->inside != nullptr) return h->inside;
    return o;
}

bool UnitAt(int32_t x, int32_t y, const tjednotka* o) {
    const thexcell* h = HexAt(x, y);
    return h != nullptr && h->unit == o;
}

// The hexes of the object reached from its anchor over hexes it holds, at
// most 200.
void FloodObject(TCellSet& s, const tjednotka* o) {
    s.Clear(200);
    s.Add(o->x, o->y);
    // s.count grows while the loop runs, which is what carries the flood on to hexes found on the
    // way.
    for (int32_t i = 0; i < s.count; ++i)
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t nx = s.x[i] + HexDirX[d], ny = s.y[i] + HexDirY[d];
            if (UnitAt(nx, ny, o)) s.Add(nx, ny);
        }
}

bool InList(const thexlist* l, int32_t ox, int32_t oy) {
    if (l == nullptr) return false;
    // Takes the smaller of the stated count and the real size of the vector, so a count that is
    // too large cannot read past its end.
    const int32_t n = std::min<int32_t>(l->count, static_cast<int32_t>(l->hexes.size()));
    for (int32_t i = 0; i < n; ++i)
        if ((*l)[i].x == ox && (*l)[i].y == oy) return true;
    return false;
}

template <class F> void ForList(const thexlist* l, int32_t ax, int32_t ay, F&& fn) {
    if (l == nullptr) return;
    const int32_t n = std::min<int32_t>(l->count, static_cast<int32_t>(l->hexes.size()));
    for (int32_t i = 0; i < n; ++i) fn(ax + (*l)[i].x, ay + (*l)[i].y);
}

void SubstituteRings(tsearchwork& w, int32_t x, int32_t y, bool vehicle) {
    // Each ring further out costs one more increment: with an increment of 10, rings 1, 2 and 3
    // get 10, 20 and 30. Ring 0 is left out, so the centre keeps the weight its caller gave it.
    for (int32_t r = 1; r <= micrologic.subst_target_count; ++r) {
        const int32_t wt = r * micrologic.subst_target_incr;
        ForRing(x, y, r, [&](int32_t cx, int32_t cy, int32_t) {
            if (vehicle) SetAll(w, cx, cy, wt);
            else LowerFlat(w, cx, cy, wt);
        });
    }
}

int32_t Distance(const tjednotka* u, int32_t x, int32_t y) { return HexDistance(u->x, u->y, x, y); }

// A hex list turned by a facing and placed at (ax, ay): cell i.
void Turned(int32_t ox, int32_t oy, int32_t f, int32_t& x, int32_t& y) {
    // Brings any facing into 0..5, negative ones included: -1 % 6 is -1 in C++, plus 6 is 5.
    // Without this the table index could fall below 0.
    const int32_t d = ((f % 6) + 6) % 6;
    x = ox * RotA[d][0] + oy * RotA[d][1];
    y = ox * RotB[d][0] + oy * RotB[d][1];
}

} // namespace

bool IsCloseApproach(const tjednotka* u, int32_t distance) {
    const tvehicle* v = AsVehicle(u);
    if (v == nullptr) return false;
    // Both limits are inclusive: 29 hexes for a vehicle with close_search set, 12 for the others.
    return distance <= (v->close_search != 0 ? 29 : 12);
}

bool IsCloseApproachTo(const tjednotka* u, const tjednotka* o) {
    if (u == nullptr || o == nullptr) return false;
    return IsCloseApproach(u, ObjectDistance(u, o));
}

// Only ever switches to the close limit and never back, so one near target is enough. OfferStart
// reads the result, so this has to run while goals are still being marked.
void CloseIfNear(tsearchwork& w, const tjednotka* u, int32_t distance) {
    if (IsCloseApproach(u, distance)) w.plan_limit = kClosePlanLimit;
}

void HexWithSubstitutes(tsearchwork& w, const tjednotka* u, int32_t x, int32_t y) {
    LowerFlat(w, x, y, 0);
    const int32_t c = GetHexMoveCost(x, y, 6);
    // The hex itself stays the best goal at weight 0. The rings are added when its cost is 0, or
    // when it is -1 and the occupant state is 4, so that the unit can still end up nearby.
    if (c == 0 || (c == -1 && OccupantState(u, x, y) == 4)) SubstituteRings(w, x, y, false);
}

void HexWithSubstitutesVehicle(tsearchwork& w, const tjednotka* u, int32_t x, int32_t y) {
    SetAll(w, x, y, 0);
    const int32_t c = u->size == 5 ? GetWideMoveCost(u, x, y, 6, x, y) : GetVehicleStepCost(u, x, y, 6, x, y);
    bool blocked = c == 0;
    if (c == -1) {
        const toccupants o = OccupantStateAround(x, y);
        // With state -1 the counts decide: any of k[2], k[3] or k[4] above 0 blocks the hex.
        // Otherwise every state but 1 blocks it.
        blocked = o.state == -1 ? (o.k[2] + o.k[3] + o.k[4] > 0) : o.state != 1;
    }
    if (blocked) SubstituteRings(w, x, y, true);
}

void MarkArea(tsearchwork& w, int32_t area, bool vehicle) {
    TSearchHooks& hooks = SearchHooks();
    // Areas are numbered from 1 and at most 50 are accepted; any other number marks nothing.
    if (area < 1 || area > std::min(hooks.AreaCount(), 50)) return;
    int32_t x0, y0, aw, ah;
    hooks.AreaBounds(area, x0, y0, aw, ah);
    for (int32_t dy = 0; dy < ah; ++dy)
        for (int32_t dx = 0; dx < aw; ++dx) {
            const int32_t x = x0 + dx, y = y0 + dy;
            // The bounds are only a rectangle around the area, so each hex in it is still asked
            // for by itself.
            if (IsOutsideMap(x, y) || !hooks.InArea(area, x, y)) continue;
            if (vehicle) LowerAll(w, x, y, 0);
            else LowerFlat(w, x, y, 0);
        }
}

void AroundObject(tsearchwork& w, const tjednotka* target, int32_t wt) {
    if (target == nullptr) return;
    const tjednotka* o = ContainerOf(target);
    FloodObject(cells_a, o);
    for (int32_t i = 0; i < cells_a.count; ++i)
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t nx = cells_a.x[i] + HexDirX[d], ny = cells_a.y[i] + HexDirY[d];
            // Hexes of the object are left out. A neighbour reached from two of its hexes is
            // written twice, which does no harm because lowering to the same weight changes
            // nothing.
            if (!UnitAt(nx, ny, o)) LowerFlat(w, nx, ny, wt);
        }
}

// Keeps one hex of room between the object and the goal, since a vehicle spreads beyond its own
// hex. Around an object of one hex, cells_b holds 7 cells and the goals are the 12 hexes two steps
// away.
void AroundObjectVehicle(tsearchwork& w, const tjednotka* target, int32_t wt) {
    if (target == nullptr) return;
    const tjednotka* o = ContainerOf(target);
    FloodObject(cells_a, o);
    // The object's hexes and their neighbours; the goals lie one further out.
    cells_b.Clear(TCellSet::kCapacity);
    for (int32_t i = 0; i < cells_a.count; ++i) {
        cells_b.Add(cells_a.x[i], cells_a.y[i]);
        for (int32_t d = 0; d < 6; ++d) cells_b.Add(cells_a.x[i] + HexDirX[d], cells_a.y[i] + HexDirY[d]);
    }
    for (int32_t i = 0; i < cells_b.count; ++i)
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t nx = cells_b.x[i] + HexDirX[d], ny = cells_b.y[i] + HexDirY[d];
            // Slot 0 can speak for the whole hex here because SetAll writes every slot alike.
            // Hexes that already carry a goal keep their weight.
            if (!cells_b.Has(nx, ny) && SlotGoalAt(w, nx, ny, 0) == kNoGoal) SetAll(w, nx, ny, wt);
        }
}

void BuildingRing(tsearchwork& w, const tjednotka* building, int32_t wt) {
    const tbuilding* b = AsBuilding(building);
    if (b == nullptr) return;
    ForList(b->footprint_ring, 0, 0, [&](int32_t ox, int32_t oy) {
        // Entrances cost 10 more, so a unit prefers to stop where it does not stand in a doorway.
        // Both lists hold offsets from the anchor, which is why the anchor is added only when
        // writing.
        LowerFlat(w, b->x + ox, b->y + oy, InList(b->entrances, ox, oy) ? wt + 10 : wt);
    });
}

void BuildingEntrances(tsearchwork& w, const tjednotka* u, const tjednotka* building) {
    const tbuilding* b = AsBuilding(building);
    if (b == nullptr) return;
    // A building without entrances is approached over its whole ring instead.
    const thexlist* l = b->entrances != nullptr && b->entrances->count > 0 ? b->entrances : b->footprint_ring;
    const int32_t own = OccupantState(u, b->x, b->y);
    bool any = false;
    ForList(l, b->x, b->y, [&](int32_t x, int32_t y) {
        const int32_t c = GetHexMoveCost(x, y, 6);
        // An entrance with cost 0 is dropped. One with cost -1 still counts, unless the occupant
        // state at the building's anchor is 1.
        if (c > 0 || (c == -1 && own != 1)) {
            LowerFlat(w, x, y, 0);
            any = true;
        }
    });
    // With no usable entrance the unit is at least brought near the anchor.
    if (!any) SubstituteRings(w, b->x, b->y, false);
}

void EntranceApproach(tsearchwork& w, tjednotka* u, const tjednotka* building, int32_t wt) {
    const tbuilding* b = AsBuilding(building);
    if (b == nullptr) return;
    const int32_t k = u->size == 3 ? 1 : 2;
    int32_t nearest = -1;
    ForList(b->entrances, b->x, b->y, [&](int32_t x, int32_t y) {
        if (GetHexMoveCost(x, y, 6) == 0) return;
        // The hex lies k steps from the entrance in direction i and the vehicle faces i as well,
        // so its rear is turned to the entrance. Size 3 stands 1 hex out, the others 2.
        for (int32_t i = 0; i < 6; ++i) LowerSlot(w, x + k * HexDirX[i], y + k * HexDirY[i], i, wt);
        const int32_t d = Distance(u, x, y);
        if (nearest < 0 || d < nearest) nearest = d;
    });
    if (nearest >= 0) CloseIfNear(w, u, nearest);
}

// Marks the nearest hexes clear of the requester's path. Along a straight path the goals lie 1 hex
// to the side for a small requester, 2 for size 3 or 4 and 3 for size 5. The path and the strips
// beside it get temporary weights first, because free_cell takes only hexes without a goal.
void ServeRequest(tsearchwork& w, const tjednotka* u) {
    const tmakeway* r = u->serve_request;
    if (r == nullptr || r->requester == nullptr) return;
    // A path of length n has n + 1 hexes, the start included; the cap keeps the index inside the
    // path array.
    const int32_t n = std::min<int32_t>(r->length + 1, kUnitLinkPath);
    for (int32_t i = 0; i < n; ++i) SetFlat(w, r->path[i][0], r->path[i][1], 1);
    const int32_t size = r->requester->size;
    auto free_cell = [&](int32_t x, int32_t y) { return !IsOutsideMap(x, y) && FlatGoalAt(w, x, y) == kNoGoal; };
    if (size < 3 || size > 5) {
        for (int32_t i = 0; i < n; ++i)
            for (int32_t d = 0; d < 6; ++d) {
                const int32_t x = r->path[i][0] + HexDirX[d], y = r->path[i][1] + HexDirY[d];
                if (free_cell(x, y)) SetFlat(w, x, y, 0);
            }
        // Here the path hexes keep weight 1 and remain goals, only worse than the hexes beside
        // them at 0.
        return;
    }
    TCellSet& s = cells_a;
    s.Clear(100);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t x = r->path[i][0] + HexDirX[d], y = r->path[i][1] + HexDirY[d];
            if (free_cell(x, y) && s.Add(x, y)) SetFlat(w, x, y, 2);
        }
    if (size == 5) {
        // The count is saved so that hexes added in this pass are not widened in turn; otherwise
        // the strip would grow until the set is full.
        const int32_t first = s.count;
        for (int32_t i = 0; i < first; ++i)
            for (int32_t d = 0; d < 6; ++d) {
                const int32_t x = s.x[i] + HexDirX[d], y = s.y[i] + HexDirY[d];
                if (free_cell(x, y) && s.Add(x, y)) SetFlat(w, x, y, 3);
            }
    }
    for (int32_t i = 0; i < s.count; ++i)
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t x = s.x[i] + HexDirX[d], y = s.y[i] + HexDirY[d];
            if (free_cell(x, y)) SetFlat(w, x, y, 0);
        }
    // The strip has done its work and must not be a goal. The cells are written directly because
    // SetFlat caps a weight at kMaxGoalWeight.
    for (int32_t i = 0; i < s.count; ++i) w.goal[FlatIndex(s.x[i], s.y[i])] = kNoGoal;
    for (int32_t i = 0; i < n; ++i)
        if (!IsOutsideMap(r->path[i][0], r->path[i][1])) w.goal[FlatIndex(r->path[i][0], r->path[i][1])] = kNoGoal;
}

void ServeRequestVehicle(tsearchwork& w, const tjednotka* u) {
    const tmakeway* r = u->serve_request;
    if (r == nullptr || r->requester == nullptr) return;
    auto mark = [&](int32_t x, int32_t y, int32_t wt) {
        if (IsOutsideMap(x, y)) return;
        // Writes slot 0, which free_cell tests, and the any-facing slot. It skips the weight
        // limit, so the same helper can put kNoGoal back at the end.
        w.goal[FacingIndex(x, y, 0)] = static_cast<uint8_t>(wt);
        w.goal[FacingIndex(x, y, kAnyFacing)] = static_cast<uint8_t>(wt);
    };
    auto free_cell = [&](int32_t x, int32_t y) { return !IsOutsideMap(x, y) && SlotGoalAt(w, x, y, 0) == kNoGoal; };
    TCellSet& s = cells_a;
    s.Clear(300);
    const int32_t n = std::min<int32_t>(r->length + 1, kUnitLinkPath);
    for (int32_t i = 0; i < n; ++i)
        if (free_cell(r->path[i][0], r->path[i][1]) && s.Add(r->path[i][0], r->path[i][1]))
            mark(r->path[i][0], r->path[i][1], 1);
    const int32_t own = u->size <= 1 ? 0 : u->size <= 3 ? 1 : 2;
    const int32_t req = r->requester->size;
    // The strip must hold half of both units: a size 4 vehicle making way for a size 5 one gets 2
    // + 2 = 4 rings, so its goals lie 5 hexes from the path.
    const int32_t rings = own + (req == 3 || req == 4 ? 1 : req == 5 ? 2 : 0);
    for (int32_t ring = 0; ring < rings; ++ring) {
        const int32_t so_far = s.count;
        for (int32_t i = 0; i < so_far; ++i)
            for (int32_t d = 0; d < 6; ++d) {
                const int32_t x = s.x[i] + HexDirX[d], y = s.y[i] + HexDirY[d];
                if (free_cell(x, y) && s.Add(x, y)) mark(x, y, 1);
            }
    }
    for (int32_t i = 0; i < s.count; ++i)
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t x = s.x[i] + HexDirX[d], y = s.y[i] + HexDirY[d];
            if (free_cell(x, y)) SetAll(w, x, y, 0);
        }
    // Takes the path and its strip out of the goals again, leaving only the outer hexes written
    // with 0.
    for (int32_t i = 0; i < s.count; ++i) mark(s.x[i], s.y[i], kNoGoal);
}

void BuildingSite(tsearchwork& w, tjednotka* u, const torder& order, bool vehicle) {
    tbuildingcreate p;
    p.placed = 1;
    p.x = order.p1;
    p.y = order.p2;
    // The build order carries the kind in p4 and the facing in p5, as the
    // command lines and the builder read them.
    p.kind = order.p4;
    p.dir = order.p5;
    p.side = u->side;
    p.nation = u->nation;
    int32_t code = 0;
    const bool ok = CanPlaceBuilding(p, true, code, false);
    // A refused placement does not end the approach as long as the shape itself is valid.
    if (!ok && !p.shape_valid) return;
    if (p.footprint == nullptr) {
        // The kind comes from the order and is used as a table index, so it is checked first.
        if (p.kind < 1 || p.kind > MaxBuildings) return;
        p.footprint.reset(RotateShape(&tdefbuildings.buildings[p.kind].shape, ((p.dir % 6) + 6) % 6));
    }
    std::unique_ptr<thexlist> foot(TranslateShape(p.footprint.get(), p.x, p.y));
    auto on_foot = [&](int32_t x, int32_t y) { return in_shape(PackHexEntry(x, y), foot.get()); };
    if (foot->count < 1) return;
    if (!vehicle) {
        std::unique_ptr<thexlist> ring(ShapeOutline(foot.get()));
        ForList(ring.get(), 0, 0, [&](int32_t x, int32_t y) { LowerFlat(w, x, y, 0); });
        return;
    }
    // Distance of the vehicle's hex from the footprint. The loop below grows the shape ring by
    // ring: with g = 3 the first two outlines are merged into it and the third is the ring that is
    // used.
    const int32_t g = u->size == 3 ? 2 : 3;
    std::unique_ptr<thexlist> inner(UnionShapes(foot.get(), foot.get()));
    std::unique_ptr<thexlist> ring;
    for (int32_t k = 0; k < g; ++k) {
        ring.reset(ShapeOutline(inner.get()));
        if (k + 1 < g) inner.reset(UnionShapes(inner.get(), ring.get()));
    }
    int32_t nearest = -1;
    std::vector<tmaphex> own;
    ForList(ring.get(), 0, 0, [&](int32_t x, int32_t y) {
        if (IsOutsideMap(x, y)) return;
        for (int32_t j = 0; j < 6; ++j) {
            // Facing j fits only if going g hexes straight back from here lands on the footprint,
            // so the vehicle has its rear to the site.
            if (!on_foot(x - g * HexDirX[j], y - g * HexDirY[j])) continue;
            GetShapeHexes(u, x, y, u->dir, own);
            bool overlaps = false;
            for (const tmaphex& h : own) overlaps = overlaps || on_foot(h.x, h.y);
            if (overlaps) continue;
            LowerSlot(w, x, y, j, 0);
            const int32_t d = Distance(u, x, y);
            if (nearest < 0 || d < nearest) nearest = d;
        }
    });
    if (nearest >= 0) CloseIfNear(w, u, nearest);
}

void AroundVehicle(tsearchwork& w, const tjednotka* vehicle) {
    if (AsVehicle(vehicle) == nullptr) return;
    // A vehicle of one or two hexes is got into from a hex beside it: the
    // corners of the ring two hexes out would leave the human a hex short.
    if (vehicle->size == 1 || vehicle->size == 2) {
        AroundObject(w, vehicle, 0);
        return;
    }
    const int32_t f = vehicle->dir % 6;
    for (int32_t i = 0; i < 6; ++i) {
        // The sum of two neighbouring directions is a hex two steps out, between the straight
        // lines. Adding 5 stands for minus 1 without going negative: f = 0, i = 0 gives directions
        // 0 and 5.
        const int32_t a = (f + i) % 6, b = (f + i + 5) % 6;
        int32_t x = vehicle->x + HexDirX[a] + HexDirX[b], y = vehicle->y + HexDirY[a] + HexDirY[b];
        // For i = 3 and 4 the hex lies behind the vehicle. Size 4 reaches further back, so these
        // two move one more hex to the rear.
        if (vehicle->size == 4 && (i == 3 || i == 4)) {
            x += HexDirX[(f + 3) % 6];
            y += HexDirY[(f + 3) % 6];
        }
        LowerFlat(w, x, y, 0);
    }
}

void BehindVehicle(tsearchwork& w, const tjednotka* vehicle) {
    if (AsVehicle(vehicle) == nullptr) return;
    const int32_t f = vehicle->dir % 6;
    const int32_t k = vehicle->size == 4 ? 3 : 2;
    const int32_t bx = vehicle->x + k * HexDirX[(f + 3) % 6], by = vehicle->y + k * HexDirY[(f + 3) % 6];
    LowerFlat(w, bx, by, 0);
    // The two hexes diagonally forward of the best one, beside the vehicle's rear, are fallbacks
    // at weight 50.
    LowerFlat(w, bx + HexDirX[(f + 1) % 6], by + HexDirY[(f + 1) % 6], 50);
    LowerFlat(w, bx + HexDirX[(f + 5) % 6], by + HexDirY[(f + 5) % 6], 50);
}

void RearApproachCollect(tsearchwork& w, tjednotka* u, int32_t tx, int32_t ty, int32_t wt) {
    CloseIfNear(w, u, Distance(u, tx, ty));
    const int32_t d = u->size == 3 ? 1 : 2;
    for (int32_t i = 0; i < 6; ++i) {
        // Straight out in direction i and facing i, the vehicle has its rear to the target. The
        // two positions shifted to either side cost 10 more, so they serve when the straight one
        // is worse to reach.
        LowerSlot(w, tx + (d + 1) * HexDirX[i], ty + (d + 1) * HexDirY[i], i, wt);
        const int32_t cx = tx + d * HexDirX[i], cy = ty + d * HexDirY[i];
        const int32_t l = (i + 5) % 6, r = (i + 1) % 6;
        LowerSlot(w, cx + HexDirX[l], cy + HexDirY[l], i, wt + 10);
        LowerSlot(w, cx + HexDirX[r], cy + HexDirY[r], i, wt + 10);
    }
    w.goals_marked = true;
}

void RearApproachService(tsearchwork& w, tjednotka* u, const tjednotka* target, int32_t wt) {
    if (AsVehicle(u) == nullptr || target == nullptr) return;
    if (IsCloseApproachTo(u, target)) w.plan_limit = kClosePlanLimit;
    const int32_t d = u->size == 3 ? 2 : 3;
    const int32_t tx = target->x, ty = target->y;
    if (target->kind == kKindHuman || target->kind == kKindCrate) {
        for (int32_t i = 0; i < 6; ++i) LowerSlot(w, tx + d * HexDirX[i], ty + d * HexDirY[i], i, wt);
    } else if (target->kind == kKindVehicle) {
        if (target->size == 3) {
            // One hex further out than for a human or crate, as the target itself reaches one hex
            // from its centre.
            for (int32_t i = 0; i < 6; ++i) SetSlot(w, tx + (d + 1) * HexDirX[i], ty + (d + 1) * HexDirY[i], i, wt);
        } else if (target->size == 4 && u->size != 5) {
            const int32_t st = u->size == 3 ? 2 : 3;
            // The direction towards the target turned by 3, so the vehicle stands with its rear to
            // it. All positions in the list share this one slot.
            const int32_t slot = (GetHexDirection(u->x, u->y, tx, ty) + 3) % 6;
            const thexlist& shape = shape_table[st];
            ForList(&shape, 0, 0, [&](int32_t ox, int32_t oy) {
                int32_t rx, ry;
                Turned(ox, oy, target->dir, rx, ry);
                SetSlot(w, tx + rx, ty + ry, slot, wt);
            });
        }
    } else if (const tbuilding* b = AsBuilding(target); b != nullptr) {
        const int32_t dist = u->size == 4 ? 3 : 2;
        std::unique_ptr<thexlist> foot(TranslateShape(b->shape, b->x, b->y));
        std::unique_ptr<thexlist> fr(TranslateShape(b->footprint_ring, b->x, b->y));
        std::unique_ptr<thexlist> inner(UnionShapes(fr.get(), foot.get()));
        std::unique_ptr<thexlist> ring(ShapeOutline(inner.get()));
        // The ring starts as the outline of the building together with its footprint ring. Only
        // size 4 enters the loop, once, and moves one hex further out.
        for (int32_t k = 2; k < dist; ++k) {
            inner.reset(UnionShapes(inner.get(), ring.get()));
            ring.reset(ShapeOutline(inner.get()));
        }
        ForList(ring.get(), 0, 0, [&](int32_t x, int32_t y) {
            // A facing is accepted only if d hexes straight behind the vehicle the map holds this
            // very building; a hex may get several facings.
            for (int32_t k = 0; k < 6; ++k)
                if (UnitAt(x - d * HexDirX[k], y - d * HexDirY[k], b)) SetSlot(w, x, y, k, wt);
        });
        w.goals_marked = true;
    }
}

void LeadPosition(tsearchwork& w, tjednotka* u, const tjednotka* target, int32_t wt) {
    if (AsVehicle(target) == nullptr) return;
    const int32_t f = target->dir % 6;
    const int32_t k = u->size == 4 ? 5 : 4;
    // Two ways to stand ahead of the target: 4 hexes in front facing back at it, or facing the
    // same way as it does, one hex further for size 4.
    LowerSlot(w, target->x + 4 * HexDirX[f], target->y + 4 * HexDirY[f], (f + 3) % 6, wt);
    LowerSlot(w, target->x + k * HexDirX[f], target->y + k * HexDirY[f], f, wt);
    if (IsCloseApproachTo(u, target)) w.plan_limit = kClosePlanLimit;
}

void FrontApproach(tsearchwork& w, tjednotka* u, const tjednotka* target, int32_t wt) {
    if (target == nullptr) return;
    CloseIfNear(w, u, ObjectDistance(u, target));
    // The minus sign puts the hex on the side opposite to i, so a vehicle facing i looks straight
    // at the target.
    for (int32_t i = 0; i < 6; ++i) LowerSlot(w, target->x - 2 * HexDirX[i], target->y - 2 * HexDirY[i], i, wt);
}

void ApproachRings(tsearchwork& w, const tjednotka* target) {
    if (target == nullptr) return;
    // Any hex up to 8 away is equally good and ring 9 costs 10. The target's own hex is not
    // marked.
    for (int32_t r = 1; r <= 9; ++r)
        ForRing(target->x, target->y, r, [&](int32_t x, int32_t y, int32_t) { LowerFlat(w, x, y, r == 9 ? 10 : 0); });
}

void FleeRings(tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t rings, bool vehicle) {
    if (!vehicle) {
        LowerFlat(w, x, y, 250);
        // The further out, the better: rings 1, 2 and 3 get 230, 210 and 190, against 250 at the
        // centre. From ring 13 on the value falls below 0 and is written as 0.
        for (int32_t r = 1; r <= rings; ++r)
            ForRing(x, y, r, [&](int32_t cx, int32_t cy, int32_t) { LowerFlat(w, cx, cy, 230 - 20 * (r - 1)); });
        return;
    }
    SetAll(w, x, y, 250);
    // Vehicles get one ring more than ordered, and two more unless their size is 3.
    const int32_t n = rings + 1 + (u->size != 3 ? 1 : 0);
    for (int32_t r = 1; r <= n; ++r)
        ForRing(x, y, r, [&](int32_t cx, int32_t cy, int32_t d) { LowerSlot(w, cx, cy, d, 250 - 20 * r); });
}

void FleeFromAttackers(tsearchwork& w, const tjednotka* u, const tjednotka* target, int32_t px, int32_t py) {
    // No flee hex until one is found: a flee that marks nothing leaves the
    // target at (0, 0), which the search answers with no path.
    w.target_x = 0;
    w.target_y = 0;
    if (target != nullptr) {
        px = target->x;
        py = target->y;
    }
    // Without a target object, (0, 0) means that there is no point to flee from.
    if (px == 0 && py == 0) return;
    const int32_t ux = u->x - px, uy = u->y - py;
    // The way from the flee point to the unit, counted twice; seen enemies in range then bend it.
    int32_t vx = 2 * ux, vy = 2 * uy;
    const int32_t slot = GetVisionSlot(u->side);
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* e = ObjectTable[i];
        if (e == nullptr || e == target || e == u || e->placed == 0 || e->range == 0) continue;
        if (!IsEnemyOf(e, u) || e->seen_by[slot] == 0) continue;
        const int32_t dist = ObjectDistance(u, e);
        if (dist > 10) continue;
        // Nearer enemies push harder: one 3 hexes away counts 7 times its offset, one 10 hexes
        // away counts 0.
        const int32_t ex = (10 - dist) * (u->x - e->x), ey = (10 - dist) * (u->y - e->y);
        // A push is taken per axis and only if it does not work against the way from the flee
        // point, so an enemy on the far side cannot drive the unit back towards it.
        if (ux == 0 || Sign(ex) == Sign(ux) || ex == 0) vx += ex;
        if (uy == 0 || Sign(ey) == Sign(uy) || ey == 0) vy += ey;
    }
    const int32_t g = HexDistance(0, 0, vx, vy);
    // No direction to flee in: the unit stands on the flee point and nothing
    // pushes it.
    if (g == 0) return;
    const int32_t k = u->kind == kKindVehicle ? 7 : 5;
    // Scales the push to k hexes, multiplying first because vx / g alone would mostly round to 0.
    // Unit at (10, 10), flee point (8, 10), enemy at (7, 10): vx is 4 + 7 * 3 = 25, g is 25, and a
    // human flees to x = 10 + 125 / 25 = 15.
    const int32_t fx = u->x + vx * k / g, fy = u->y + vy * k / g;
    if (u->kind == kKindVehicle) HexWithSubstitutesVehicle(w, u, fx, fy);
    else HexWithSubstitutes(w, u, fx, fy);
    w.target_x = fx;
    w.target_y = fy;
    w.goals_marked = true;
}

} // namespace korv
