/*
 * Decides whether an object's range, sight or action reaches a hex or another object. The range
 * tests share BandReach, which turns a range in hexes into a pixel limit that grows when the
 * shooter stands higher. HasLineOfSight applies that band first and then walks the rings from the
 * target out to the viewer, comparing slopes. IsInActionReach ignores bands and works with
 * neighbouring hexes and facing; it is the one query here that can change its object.
 */
#include "world/combat/range_queries.h"

#include <algorithm>
#include <array>
#include <climits>

#include "world/rules/def_buildings.h"
#include "world/rules/def_terrain.h"
#include "world/map/envelement.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/units/placement.h"
#include "world/units/queries.h"
#include "world/units/visibility.h"

namespace korv {

namespace {

constexpr int32_t kLevelPixels = 24;
constexpr int32_t kBandSlack = 30;
constexpr int32_t kEyeHeight = 8;
constexpr int32_t kBlocked = 127;

int32_t HeightAt(int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    return h != nullptr ? h->height : 0;
}

// The outer edge of a band of max hexes from a shooter standing on hs to a
// target on ht.
int32_t BandReach(int32_t max_range, int32_t hs, int32_t ht) {
    // Standing higher lengthens the reach, standing lower costs nothing: from height 3 to height 1
    // the bonus is 2 * 24 = 48 pixels, plus the slack of 30.
    return max_range * kPixelsPerRangeHex + std::max(0, hs - ht) * kLevelPixels + kBandSlack;
}

int32_t TableDistance(int32_t dx, int32_t dy) {
    // The tabled distance is asked for only within 100 hexes on each axis; longer offsets are
    // computed.
    if (dx < -100 || dx > 100 || dy < -100 || dy > 100) return HexPixelDistance(dx, dy);
    return SightDistance(dx, dy);
}

bool EnvBlocks(const thexcell& h) {
    if (h.env == nullptr) return false;
    const int32_t set = h.env->set;
    return set >= 1 && set <= MaxEnviroments && tdefenviroments.sets[set].obstacle;
}

bool IsSightWall(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    return b != nullptr && b->btype >= 1 && b->btype <= MaxBuildings && tdefbuildings.buildings[b->btype].sight_wall;
}

// Whether U stands on the hex (x, y); a nil U stands nowhere.
bool HoldsUnit(int32_t x, int32_t y, const tjednotka* u) {
    // Without the nil test, an empty hex would match a nil unit.
    const thexcell* h = HexAt(x, y);
    return u != nullptr && h != nullptr && h->unit == u;
}

// Whether the hex next to (x, y) in direction d is the hex (c, r) or holds U;
// off-map hexes never match.
bool NextMatches(int32_t x, int32_t y, int32_t d, int32_t c, int32_t r, const tjednotka* u) {
    // Callers pass a facing plus or minus a few steps, so negatives are folded back: -2 becomes 4.
    d = ((d % 6) + 6) % 6;
    const int32_t nx = x + HexDirX[d], ny = y + HexDirY[d];
    if (IsOutsideMap(nx, ny)) return false;
    return (nx == c && ny == r) || HoldsUnit(nx, ny, u);
}

bool ReachActivity(int32_t a) { return a == 0 || a == 9 || a == 11 || a == 32 || a == 39 || a == 40 || a == 50; }

} // namespace

int32_t BandReachHexes(const tjednotka* o, int32_t max_range) {
    // The least pixel distance of a hex n or more hexes away, n = 0..100:
    // the sight tables' distance over the ring offsets, both ways; and, for
    // each band of the common sizes, how many rings lie within it (the
    // least distances never fall from one ring to the next).
    constexpr int32_t kTabledBands = 4096;
    struct TRings {
        std::array<int32_t, kMaxSightRing + 1> least{};
        std::array<uint8_t, kTabledBands> within{};
        int32_t Within(int32_t band) const {
            int32_t d = 0;
            while (d < kMaxSightRing && least[static_cast<size_t>(d + 1)] <= band) ++d;
            return d;
        }
    };
    static const TRings rings = [] {
        TRings r;
        for (int32_t n = kMaxSightRing; n >= 1; --n) {
            // Starting from the value of the ring outside makes each entry the least distance of
            // that ring and all tabled rings beyond it. The entries thus never fall going
            // outwards, which the searches rely on.
            int32_t m = n < kMaxSightRing ? r.least[static_cast<size_t>(n + 1)] : INT32_MAX;
            const tringhex* ring = SightRing(n);
            for (int32_t i = 0; i < 6 * n; ++i)
                m = std::min({m, SightDistance(ring[i].dx, ring[i].dy), SightDistance(-ring[i].dx, -ring[i].dy)});
            r.least[static_cast<size_t>(n)] = m;
        }
        for (int32_t b = 0, d = 0; b < kTabledBands; ++b) {
            while (d < kMaxSightRing && r.least[static_cast<size_t>(d + 1)] <= b) ++d;
            r.within[static_cast<size_t>(b)] = static_cast<uint8_t>(d);
        }
        return r;
    }();
    if (o == nullptr) return 0;
    // Taking the target at height 0 gives the widest band for targets at or above that height, so
    // the result is an outer bound. A band that reaches the last tabled ring returns a huge
    // number, as nothing is known beyond it.
    const int32_t band = BandReach(max_range, HeightAt(o->x, o->y), 0);
    const int32_t d = band >= 0 && band < kTabledBands ? rings.within[static_cast<size_t>(band)] : rings.Within(band);
    return d < kMaxSightRing ? d : INT32_MAX / 2;
}

bool IsInRangeBand(const tjednotka* o, int32_t c, int32_t r, int32_t min_range, int32_t max_range) {
    if (o == nullptr) return false;
    const int32_t dist = TableDistance(o->x - c, o->y - r);
    if (dist < min_range * kPixelsPerRangeHex) return false;
    return BandReach(max_range, HeightAt(o->x, o->y), HeightAt(c, r)) >= dist;
}

bool HasLineOfSight(const tjednotka* v, const tjednotka* t, int32_t min_range, int32_t max_range) {
    if (v == nullptr || t == nullptr) return false;
    const int32_t d = HexDistance(v->x, v->y, t->x, t->y);
    if (d > 100) return false;
    const int32_t dist = SightDistance(v->x - t->x, v->y - t->y);
    if (min_range * kPixelsPerRangeHex > dist) return false;
    const thexcell* th = HexAt(t->x, t->y);
    const int32_t ht = th != nullptr ? th->height : 0;
    const int32_t top = (th != nullptr ? std::max(th->height, th->sight_height) : 0) + kEyeHeight;
    const int32_t hv = HeightAt(v->x, v->y);
    if (BandReach(max_range, hv, ht) < dist) return false;
    // Two ends on one hex also return here, before the division by dist.
    if (d < 2) return true; // no ring lies between them
    // Slopes are in thousandths, seen from the target. With top 8, a viewer at height 2 and
    // distance 100, need is (2 + 8 - 8) * 1000 / 100 = 20. A hex of height 10 at distance 50 gives
    // 40 and can block; one of height 1 gives -140 and cannot.
    const int32_t need = (hv + kEyeHeight - top) * 1000 / dist;

    // The viewer's place on ring d around the target gives the sectors the
    // line passes through.
    int32_t from = 0, to = -1;
    {
        int32_t cx = t->x + d * HexDirX[4], cy = t->y + d * HexDirY[4];
        for (int32_t j = 0; j < 6 && to < from; ++j) {
            for (int32_t k = 1; k <= d; ++k) {
                if (cx == v->x && cy == v->y) {
                    from = RingSectorFrom(d, j, k);
                    to = RingSectorTo(d, j, k);
                    break;
                }
                cx += HexDirX[j];
                cy += HexDirY[j];
            }
        }
    }
    const thexcell* vh = HexAt(v->x, v->y);
    // Whatever unit is registered on the viewer's own hex does not wall it in.
    const tjednotka* viewer_ground = vh != nullptr ? vh->unit : nullptr;
    int32_t last_x = t->x, last_y = t->y;
    // The sector range may run past either end of the circle, so only the index is wrapped while s
    // counts on to the end.
    const int32_t first_sector = ((from % kSightSectors) + kSightSectors) % kSightSectors;
    for (int32_t u = 1; u < d; ++u) {
        int32_t low = kBlocked;
        const TSectorRow row = RingSectorRow(u);
        for (int32_t s = from, sector = first_sector; s <= to;
             ++s, sector = sector + 1 < kSightSectors ? sector + 1 : 0) {
            const int32_t dx = row.dx[sector], dy = row.dy[sector];
            const int32_t hx = t->x + dx, hy = t->y + dy;
            if (hx == last_x && hy == last_y) continue;
            last_x = hx, last_y = hy;
            const thexcell* h = HexAt(hx, hy);
            if (h == nullptr) continue;
            int32_t block;
            const tjednotka* occ = h->unit;
            // Obstacles on the two rings nearest the viewer do not block: at distance 10 they
            // count on rings 1 to 7 only.
            if ((EnvBlocks(*h) && d - u > 2) ||
                (occ != nullptr && occ != v && occ != t && IsSightWall(occ) && occ != viewer_ground))
                block = kBlocked;
            else
                block = (h->height - top) * 1000 / SightDistance(dx, dy);
            // The lowest hex of the ring decides, so one gap among the crossed sectors lets the
            // line through.
            low = std::min(low, block);
        }
        if (need <= low) return false;
    }
    return true;
}

bool IsInActionReach(tjednotka* o, int32_t c, int32_t r) {
    if (o == nullptr || !ReachActivity(o->activity)) return false;
    const thexcell* target_hex = HexAt(c, r);
    // Comparing units lets a target that covers several hexes be reached at whichever of them is
    // near.
    const tjednotka* u = target_hex != nullptr ? target_hex->unit : nullptr;
    const int32_t f = o->dir % 6;
    const bool own_hex = o->x == c && o->y == r;
    if (const tclovek* h = AsHuman(o)) {
        // Class 14 reaches four of its six neighbours: facing 0, these are directions 4, 5, 0 and
        // 1. Direction 2 may cause a step back, and 3 is simply out of reach.
        if (h->class_ == 14) {
            for (int32_t k = -2; k <= 1; ++k)
                if (NextMatches(o->x, o->y, f + k, c, r, u)) return true;
            // A target beside it on the right: it steps back to bring it in front.
            if (!NextMatches(o->x, o->y, f + 2, c, r, u)) return false;
            // The call still answers false after the step, so the caller has to ask again.
            if (o->activity == 0 || o->activity == 9) {
                StepUnitBack(o);
                o->act_duration = 1;
            }
            return false;
        }
        if (own_hex) return true;
        for (int32_t k = 0; k < 6; ++k)
            if (NextMatches(o->x, o->y, k, c, r, u)) return true;
        return false;
    }
    const tvehicle* v = AsVehicle(o);
    if (v == nullptr) return false;
    const int32_t fx = o->x + HexDirX[f], fy = o->y + HexDirY[f];
    // Chassis 31 reaches exactly the second hex ahead, not its own or the one between.
    if (v->chassis == 31) {
        const int32_t x2 = fx + HexDirX[f], y2 = fy + HexDirY[f];
        if (IsOutsideMap(x2, y2)) return false;
        return (x2 == c && y2 == r) || HoldsUnit(x2, y2, u);
    }
    if (own_hex) return true;
    // This branch matches only a unit, on the hex in front or around it; an empty target hex fails
    // unless the vehicle stands on it.
    if (v->attack_kind != 12) {
        if (HoldsUnit(fx, fy, u)) return true;
        for (int32_t k = 0; k < 6; ++k)
            if (HoldsUnit(fx + HexDirX[k], fy + HexDirY[k], u)) return true;
        return false;
    }
    // Attack kind 12 also accepts an empty hex, but only the three beyond the front hex: ahead and
    // one direction to either side.
    for (int32_t k = -1; k <= 1; ++k)
        if (NextMatches(fx, fy, f + k, c, r, u)) return true;
    return false;
}

} // namespace korv
