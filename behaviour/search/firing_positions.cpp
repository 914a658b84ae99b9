#include "behaviour/search/firing_positions.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "behaviour/search/goal_cells.h"
#include "behaviour/search/goal_shapes.h"
#include "behaviour/search/ring_pass.h"
#include "behaviour/search/ring_sight.h"
#include "behaviour/search/search_work.h"
#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_terrain.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"
#include "world/units/sight_sectors.h"
#include "world/units/visibility.h"

namespace korv {

namespace {

bool IsWallBuilding(const tjednotka* o) {
    const tbuilding* b = AsBuilding(o);
    return b != nullptr && b->btype >= 1 && b->btype <= MaxBuildings && tdefbuildings.buildings[b->btype].sight_wall;
}

bool IsTall(const thexcell& h) {
    if (h.env == nullptr) return false;
    const int32_t set = h.env->set;
    return set >= 1 && set <= MaxEnviroments && tdefenviroments.sets[set].obstacle;
}

// What the rings read of a map cell, kept for the cells of the search grid
// while a TFiringGroundScope lives: entries of an older round are read
// again.
struct TGroundFacts {
    uint32_t sweep = 0;
    uint8_t height = 0;
    bool tall = false;
    bool wall = false; // a sight-wall building stands on the cell
};
struct TGround {
    std::vector<TGroundFacts> cells;
    uint32_t round = 0;
    int32_t scopes = 0;

    void Renew() {
        BeginGridRound(cells, round);
        RenewBlocks();
    }
    TGroundFacts Read(const thexcell& c, int32_t x, int32_t y) {
        if (!InSearchGrid(x, y)) return Of(c);
        return Entry(FlatIndex(x, y), [&] { return &c; });
    }
    // The cell at (x, y) on the map, grid index i: the cell is read only
    // when its entry is of an older round.
    TGroundFacts ReadOnMap(int32_t x, int32_t y, int32_t i) {
        return Entry(i, [&] { return &MapRows[y][x]; });
    }
    template <class Cell> TGroundFacts Entry(int32_t i, Cell&& cell) {
        TGroundFacts& f = cells[static_cast<size_t>(i)];
        if (f.sweep != round) {
            f = Of(*cell());
            f.sweep = round;
        }
        return f;
    }
    static TGroundFacts Of(const thexcell& c) {
        return {0, c.height, IsTall(c), c.unit != nullptr && IsWallBuilding(c.unit)};
    }

    // Blocks of 8 x 8 cells of the search grid, kept for the round like the
    // cells: the highest ground of the block's map cells, and whether one of
    // them holds a tall obstacle or a sight-wall building (whatever unit the
    // rings are marked for).
    struct TBlockFacts {
        uint32_t sweep = 0;
        uint8_t height = 0;
        bool obstructed = false;
    };
    static constexpr int32_t kBlockShift = 3;
    static constexpr int32_t kBlockRows = (kSearchRows + 7) >> kBlockShift;
    static constexpr int32_t kBlockColumns = (kSearchColumns + 7) >> kBlockShift;
    std::vector<TBlockFacts> blocks;
    uint32_t block_round = 0;

    void RenewBlocks() {
        if (blocks.empty()) blocks.resize(static_cast<size_t>(kBlockRows * kBlockColumns));
        if (++block_round == 0) {
            for (TBlockFacts& b : blocks) b.sweep = 0;
            block_round = 1;
        }
    }
    const TBlockFacts& Block(int32_t bx, int32_t by) {
        TBlockFacts& b = blocks[static_cast<size_t>(bx * kBlockRows + by)];
        if (b.sweep != block_round) {
            b = BlockOf(bx, by);
            b.sweep = block_round;
        }
        return b;
    }
    static TBlockFacts BlockOf(int32_t bx, int32_t by) {
        const tmapgrid& m = *CurrentMap;
        TBlockFacts b;
        const int32_t y0 = std::max<int32_t>(by << kBlockShift, m.first_row);
        const int32_t y1 = std::min<int32_t>((by << kBlockShift) + 7, m.last_row);
        for (int32_t y = y0; y <= y1; ++y) {
            const int32_t x0 = std::max<int32_t>(bx << kBlockShift, m.row_first[y]);
            const int32_t x1 = std::min<int32_t>((bx << kBlockShift) + 7, m.row_last[y]);
            for (int32_t x = x0; x <= x1; ++x) {
                const thexcell& c = MapRows[y][x];
                b.height = std::max(b.height, c.height);
                b.obstructed |= IsTall(c) || (c.unit != nullptr && IsWallBuilding(c.unit));
            }
        }
        return b;
    }
};
TGround g_ground;

// How many hexes of a human target's rings had a goal above their weight
// and asked the horizons for their sight, counted by both ways of passing
// the rings (a hex whose sight the ground near the target settles asks
// nothing); and that of the last target, in which round of the ground.
// Asking the sight hex by hex costs more than passing the rings whole once
// many hexes ask: a target is passed whole when the last one of the same
// job choice had more such hexes than kAskedOnDemand, and so is the first
// (it marks a fresh grid). Both ways mark the same goals: the choice only
// weighs the cost.
int32_t g_asked = 0;
struct TLastTarget {
    uint32_t round = 0;
    int32_t asked = 0;
};
TLastTarget g_last_target;
constexpr int32_t kAskedOnDemand = 20, kAskedSwitch = 60;

// The rotate type of a vehicle's weapon decides which facings fire.
void MarkVehicleCell(tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t tx, int32_t ty, int32_t wt) {
    const tvehicle* v = AsVehicle(u);
    const int32_t rotate = v != nullptr ? v->rotate_type : 0;
    switch (rotate) {
    case 1:
    case 2:
    case 5:
    case 6: LowerSlot(w, x, y, GetHexDirection(x, y, tx, ty), wt); break;
    case 3:
    case 4: LowerAll(w, x, y, wt); break;
    default: break;
    }
}

// Whether every hex of ring r around (x, y) lies on the map: the ring's
// rows dy run over dx from max(-r, dy - r) to min(r, dy + r).
bool RingOnMap(const tmapgrid& m, int32_t x, int32_t y, int32_t r) {
    if (y - r < m.first_row || y + r > m.last_row) return false;
    // The rows above the centre's reach from x - r, those below to x + r.
    for (int32_t dy = -r; dy <= 0; ++dy)
        if (x - r < m.row_first[y + dy] || x + dy + r > m.row_last[y + dy]) return false;
    for (int32_t dy = 1; dy <= r; ++dy)
        if (x + dy - r < m.row_first[y + dy] || x + r > m.row_last[y + dy]) return false;
    return true;
}
static_assert(kMapMaxRows <= kSearchRows && kMapRowCells <= kSearchColumns, "every map hex lies in the search grid");

// What the rings of one target share: the searching unit, the target, the
// unit's reach in pixels and the goal weights.
struct TFiringTarget {
    tsearchwork& w;
    tjednotka* u;
    int32_t x, y;
    const tjednotka* target;
    bool vehicle, direct;
    int32_t top;           // the height the target is seen at
    int32_t min_reach;     // 86 pixels a hex of the minimum range
    int32_t reach;         // of the range, with 30 pixels more
    int32_t ground_height; // the target's hex
    int32_t wt, wt_far;    // the goal weights within 86 pixels of the reach, and nearer the end
};

// The lowest horizon a ring hex at pixel distance e.dist (at least 1) must
// be above to see the target over the ground `height` high, and its own
// elevation seen from the target (127 for a sight wall).
inline int32_t SightThreshold(const TFiringTarget& f, const tringhex& e, int32_t height) {
    const int32_t n = (height - f.top + 8) * 1000;
    return e.dist <= 0 ? n : DivideByRingDistance(n, e);
}
inline int32_t Elevation(const TFiringTarget& f, const tringhex& e, int32_t height, bool wall) {
    if (wall) return 127;
    const int32_t n = (height - f.top) * 1000;
    return std::clamp(e.dist <= 0 ? n : DivideByRingDistance(n, e), -128, 127);
}

// The goal a ring hex that sees the target marks: its weight, -1 for none.
inline int32_t RingGoalWeight(const TFiringTarget& f, const tringhex& e, int32_t height) {
    // Ring offsets stay within 100 hexes, where the pixel distance is the
    // sight table's.
    const int32_t m = e.dist <= 0 ? 1 : e.dist;
    const int32_t v = f.reach + 24 * std::max(0, height - f.ground_height) - m;
    if (m < f.min_reach || v < 0) return -1;
    return v >= 86 ? f.wt : f.wt_far;
}
inline bool WithinMinimumRange(const TFiringTarget& f, const tringhex& e) {
    return (e.dist <= 0 ? 1 : e.dist) < f.min_reach;
}

// The least and the greatest pixel distance (each at least 1) of a hex of
// ring n, as RingGoalWeight and WithinMinimumRange read them.
struct TRingSpan {
    int32_t nearest = 0, farthest = 0;
};
const std::array<TRingSpan, kMaxSightRing + 1>& RingSpans() {
    static const auto spans = [] {
        std::array<TRingSpan, kMaxSightRing + 1> t{};
        for (int32_t r = 1; r <= kMaxSightRing; ++r) {
            const tringhex* ring = SightRing(r);
            TRingSpan s{INT32_MAX, 0};
            for (int32_t i = 0; i < 6 * r; ++i) {
                const int32_t m = ring[i].dist <= 0 ? 1 : ring[i].dist;
                s.nearest = std::min(s.nearest, m);
                s.farthest = std::max(s.farthest, m);
            }
            t[static_cast<size_t>(r)] = s;
        }
        return t;
    }();
    return spans;
}
const TRingSpan& RingSpan(int32_t n) { return RingSpans()[static_cast<size_t>(n)]; }

// Per hex of every ring (in SightRing order) its offset in the flat goal
// grid from the centre's.
const int32_t* FlatRingOffsets() {
    static const std::vector<int32_t> offsets = [] {
        std::vector<int32_t> o;
        for (int32_t r = 1; r <= kMaxSightRing; ++r) {
            const tringhex* ring = SightRing(r);
            for (int32_t i = 0; i < 6 * r; ++i) o.push_back(FlatIndex(ring[i].dx, ring[i].dy));
        }
        return o;
    }();
    return offsets.data();
}

[[gnu::always_inline]] inline void MarkRingCell(const TFiringTarget& f, int32_t cx, int32_t cy, int32_t weight, bool on_map) {
    if (f.vehicle) MarkVehicleCell(f.w, f.u, cx, cy, f.x, f.y, weight);
    else if (on_map) WriteGoal(f.w.goal[FlatIndex(cx, cy)], weight, true);
    else LowerFlat(f.w, cx, cy, weight);
}

// Ring r, every hex of which lies on the map, passed at once: its hexes
// read the horizons as the ring found them and raise them at its end.
// Whether the rings go on past it.
//
// A human's goal that is already at or below the weight a hex would mark
// stays as it is whether the hex sees the target or not: its sight is asked
// only if no other hex of the ring lets the rings go on.
//
// The last ring (kLast: the next ends the rings unmarked) leaves the
// horizons as they are and asks no sight only to know whether the rings go
// on: no ring comes after it. Its answer then means nothing.
template <bool kDirect, bool kLast>
bool PassRingOnMap(const TFiringTarget& f, int32_t r, TRingPass& pass, uint8_t* elevation, uint8_t* mark) {
    const tringhex* ring = SightRing(r);
    const int32_t x = f.x, y = f.y;
    const TRingSpan& span = RingSpan(r);
    // A hex within the minimum range lets the rings go on wherever it
    // stands in the ring (what else the ring does is the same). A ring
    // wholly within it marks nothing: passed without sight, or as the last
    // ring, it leaves nothing to do.
    bool goes_on = span.nearest < f.min_reach;
    if ((!kDirect || kLast) && span.farthest < f.min_reach) return true;
    // A ring wholly past the minimum range and at least 86 pixels inside
    // the reach marks the near weight at every hex, whatever its ground.
    const bool near_weight = !goes_on && span.farthest <= f.reach - 86;
    if (kDirect) pass.Begin(r, elevation, mark, r > 3 ? static_cast<uint8_t>(r - 3) : 0);
    const auto sees = [&](const tringhex& e, int32_t height) {
        return pass.Lowest(e) - 128 < SightThreshold(f, e, height);
    };
    for (int32_t i = 0; i < 6 * r; ++i) {
        const tringhex& e = ring[i];
        const int32_t cx = x + e.dx, cy = y + e.dy;
        const TGroundFacts ground = g_ground.ReadOnMap(cx, cy, FlatIndex(cx, cy));
        const int32_t weight = near_weight ? f.wt : RingGoalWeight(f, e, ground.height);
        if (kDirect) {
            if (!kLast) {
                const int32_t el = Elevation(
                    f, e, ground.height, ground.wall && MapRows[cy][cx].unit != f.u && MapRows[cy][cx].unit != f.target);
                pass.Raise(e, BiasedHorizon(el), ground.tall ? static_cast<uint8_t>(r) : 0);
            }
            if (weight < 0) continue;
            if (!f.vehicle && f.w.goal[FlatIndex(cx, cy)] <= GoalWeight(weight)) continue;
            ++g_asked;
            if (!sees(e, ground.height)) continue;
        } else if (weight < 0) {
            continue;
        }
        MarkRingCell(f, cx, cy, weight, true);
        goes_on = true;
    }
    if (kDirect) {
        if (kLast) return goes_on;
        // A ring that marked nothing goes on if one of the hexes passed over
        // for their low goals sees the target. No goal changed in the ring,
        // so they are found again as the walk found them, and the horizons
        // asked are still those from before the ring (raised only at End).
        // Most rings mark: a second walk now and then costs less than a
        // list of those hexes kept in every ring.
        for (int32_t i = 0; i < 6 * r && !goes_on; ++i) {
            const tringhex& e = ring[i];
            const int32_t cx = x + e.dx, cy = y + e.dy;
            const TGroundFacts ground = g_ground.ReadOnMap(cx, cy, FlatIndex(cx, cy));
            const int32_t weight = near_weight ? f.wt : RingGoalWeight(f, e, ground.height);
            // The hexes that marked no goal for want of sight are asked no more.
            if (weight < 0 || f.vehicle || f.w.goal[FlatIndex(cx, cy)] > GoalWeight(weight)) continue;
            goes_on = sees(e, ground.height);
        }
        pass.End(elevation, mark);
    }
    return goes_on;
}

// The index in SightRing(1) of each hex of ring r, nearest first (by the
// pixel distance RingGoalWeight reads). A ring's order is made at its first
// use: only the few rings around the reach are asked.
const uint16_t* RingByDistance(int32_t r) {
    static std::vector<uint16_t> order(static_cast<size_t>(3 * kMaxSightRing * (kMaxSightRing + 1)));
    static std::array<bool, kMaxSightRing + 1> made{};
    uint16_t* ring = order.data() + 3 * r * (r - 1);
    if (!made[static_cast<size_t>(r)]) {
        made[static_cast<size_t>(r)] = true;
        const tringhex* rings = SightRing(1);
        const auto first = static_cast<uint16_t>(SightRing(r) - rings);
        for (int32_t i = 0; i < 6 * r; ++i) ring[i] = static_cast<uint16_t>(first + i);
        const auto distance = [&](uint16_t i) { return rings[i].dist <= 0 ? 1 : rings[i].dist; };
        std::stable_sort(ring, ring + 6 * r, [&](uint16_t a, uint16_t b) { return distance(a) < distance(b); });
    }
    return ring;
}

// Whether ring r, every hex of which lies on the map, ends the rings
// without marking: none of its hexes is within the minimum range or near
// enough, over its ground, to mark a goal. Such a ring's pass would mark
// nothing and stop the rings, so its horizons need not be worked out. Only
// the heights are read, from the map itself (the ground kept for the rings
// holds the same heights; an entry of an older round is not worth making
// for a ring that is not passed). No hex of the ring is higher than
// `highest` (255 when nothing nearer is known): a hex farther than the
// reach over that much ground above the target's marks nothing, so the
// hexes are read nearest first up to that distance.
bool RingEndsUnmarked(const TFiringTarget& f, int32_t r, int32_t highest) {
    if (RingSpan(r).nearest < f.min_reach) return false;
    // Every hex is past the minimum range: RingGoalWeight marks where the
    // reach over the hex's height above the target's covers its distance.
    const int32_t within = f.reach + 24 * std::max(0, highest - f.ground_height);
    if (RingSpan(r).nearest > within) return true;
    if (RingSpan(r).farthest <= within) {
        // No hex is too far to be read: in walk order.
        const tringhex* ring = SightRing(r);
        for (int32_t i = 0; i < 6 * r; ++i) {
            const tringhex& e = ring[i];
            const int32_t m = e.dist <= 0 ? 1 : e.dist;
            const int32_t height = MapRows[f.y + e.dy][f.x + e.dx].height;
            if (f.reach + 24 * std::max(0, height - f.ground_height) - m >= 0) return false;
        }
        return true;
    }
    const tringhex* rings = SightRing(1);
    const uint16_t* order = RingByDistance(r);
    for (int32_t i = 0; i < 6 * r; ++i) {
        const tringhex& e = rings[order[i]];
        const int32_t m = e.dist <= 0 ? 1 : e.dist;
        if (m > within) return true;
        const int32_t height = MapRows[f.y + e.dy][f.x + e.dx].height;
        if (f.reach + 24 * std::max(0, height - f.ground_height) - m >= 0) return false;
    }
    return true;
}

// Ring r hex by hex, skipping the hexes off the map.
bool PassRingByHex(const TFiringTarget& f, int32_t r, uint8_t* elevation, uint8_t* mark) {
    const tringhex* ring = SightRing(r);
    // A sector three rings behind a tall obstacle is blocked.
    const uint8_t blocked = r > 3 ? static_cast<uint8_t>(r - 3) : 0;
    bool goes_on = false;
    for (int32_t i = 0; i < 6 * r; ++i) {
        const tringhex& e = ring[i];
        const int32_t cx = f.x + e.dx, cy = f.y + e.dy;
        const thexcell* c = HexAt(cx, cy);
        if (c == nullptr) continue;
        const TGroundFacts ground = g_ground.Read(*c, cx, cy);
        if (WithinMinimumRange(f, e)) goes_on = true;
        if (f.direct) {
            const int32_t t = SightThreshold(f, e, ground.height);
            const int32_t el =
                Elevation(f, e, ground.height, ground.wall && c->unit != f.u && c->unit != f.target);
            const int32_t h = PassMarkedSectors(elevation, mark, e, BiasedHorizon(el), blocked,
                                                ground.tall ? static_cast<uint8_t>(r) : 0) -
                              128;
            if (h >= t) continue;
        }
        const int32_t weight = RingGoalWeight(f, e, ground.height);
        if (weight < 0) continue;
        MarkRingCell(f, cx, cy, weight, false);
        goes_on = true;
    }
    return goes_on;
}

TRingSight g_sight;
int32_t g_whole_passes = 0; // TWholeFiringRings alive

// The targets whose rings were marked in the round of the ground so far.
// A block costs the reading of its 64 cells: they are made only for the
// targets after the first few of a round, when the round is likely to have
// many more to share them.
struct TRoundTargets {
    uint32_t round = 0;
    int32_t count = 0;
};
TRoundTargets g_round_targets;
constexpr int32_t kTargetsBeforeBlocks = 4;

// What the kept blocks tell of the ground within `radius` rings of a
// target (the whole blocks over those rings' box): its highest ground, and
// whether it is open (no tall obstacle, no sight wall on it). Learnt only
// where the blocks are kept for many targets (in a TFiringGroundScope,
// after its first few targets) and the rings are not passed whole for
// comparison; else nothing is known.
struct TNearGround {
    bool learnt = false;
    bool known = false;
    bool open = false;
    int32_t radius = 0;
    int32_t height = 255;

    void Learn(const TFiringTarget& f) {
        if (learnt) return;
        learnt = true;
        if (g_ground.scopes == 0 || g_whole_passes != 0 || g_round_targets.count <= kTargetsBeforeBlocks) return;
        known = true;
        open = true;
        height = 0;
        radius = std::min<int32_t>(kMaxSightRing, f.u->range + 3);
        constexpr int32_t kShift = TGround::kBlockShift;
        const int32_t bx0 = std::max(0, f.x - radius) >> kShift, bx1 = std::min(kSearchColumns - 1, f.x + radius) >> kShift;
        const int32_t by0 = std::max(0, f.y - radius) >> kShift, by1 = std::min(kSearchRows - 1, f.y + radius) >> kShift;
        for (int32_t bx = bx0; bx <= bx1; ++bx)
            for (int32_t by = by0; by <= by1; ++by) {
                const TGround::TBlockFacts& b = g_ground.Block(bx, by);
                height = std::max<int32_t>(height, b.height);
                open = open && !b.obstructed;
            }
    }
    // No hex of ring r is higher than this.
    int32_t Highest(int32_t r) const { return known && r <= radius ? height : 255; }
};

// The farthest pixel distance (at least 1) of a hex of rings 1..n.
int32_t FarthestWithin(int32_t n) {
    static const auto farthest = [] {
        std::array<int32_t, kMaxSightRing + 1> t{};
        for (int32_t r = 1; r <= kMaxSightRing; ++r) t[static_cast<size_t>(r)] = std::max(t[static_cast<size_t>(r - 1)], RingSpan(r).farthest);
        return t;
    }();
    return farthest[static_cast<size_t>(n)];
}

// A horizon (unbiased) that no sector's is above as ring n begins, the
// sweep having passed rings 1..n - 1 over open ground: each of their hexes
// raised its sectors to its elevation, (height - top) * 1000 over its
// distance, so below the target's top at most the highest ground's over
// the farthest distance; no tall obstacle blocks a sector. 127 (the top of
// every horizon) where nothing better is known.
int32_t HorizonBound(const TFiringTarget& f, const TNearGround& g, int32_t n) {
    if (n == 1) return -128;
    if (!g.known || !g.open || n - 1 > g.radius) return 127;
    const int32_t below_top = (g.height - f.top) * 1000;
    if (below_top >= 0) return 127;
    return std::clamp(below_top / FarthestWithin(n - 1), -128, 127);
}

// The raise of hex e of a ring around the target, as the whole passes
// raise the horizons.
TRingRaise RaiseAround(const TFiringTarget& f, const tringhex& e) {
    const int32_t cx = f.x + e.dx, cy = f.y + e.dy;
    const TGroundFacts ground = g_ground.ReadOnMap(cx, cy, FlatIndex(cx, cy));
    const int32_t el =
        Elevation(f, e, ground.height, ground.wall && MapRows[cy][cx].unit != f.u && MapRows[cy][cx].unit != f.target);
    return {BiasedHorizon(el), ground.tall};
}

// A human's rings over horizons worked out where a hex asks (ring_sight.h).
// A hex whose goal is already at or below its weight keeps it whether it
// sees the target or not, so only the others ask; a ring none of whose
// hexes marked asks the passed-over ones in walk order until one sees, for
// whether the rings go on: the same goals and the same end as the whole
// passes. At the first ring that does not pass at once (off the map, or of
// another shape) the horizons are made whole for the passes to go on from
// there: that ring, or 0 when the rings ended.
template <class AtOnce>
int32_t RingsOnDemand(const TFiringTarget& f, TNearGround& near, AtOnce&& at_once, uint8_t* elevation, uint8_t* mark) {
    // The sweep's horizons are begun when a hex first asks them (most
    // targets over open ground never do).
    bool begun = false;
    const auto sight = [&]() -> TRingSight& {
        if (!begun) {
            g_sight.Begin();
            begun = true;
        }
        return g_sight;
    };
    near.Learn(f);
    const auto raise = [&f](const tringhex& e, int32_t) { return RaiseAround(f, e); };
    const auto& spans = RingSpans();
    const tringhex* rings = SightRing(1);
    const int32_t* offsets = FlatRingOffsets();
    uint8_t* const goals = f.w.goal + FlatIndex(f.x, f.y);
    // A goal at or below the near weight is at or below every weight a hex
    // marks: such hexes are passed over without their weight.
    const uint8_t low = GoalWeight(f.wt);
    for (int32_t r = 1; r <= kMaxSightRing; ++r) {
        // A target that asks many more than the last one goes on whole.
        if (!at_once(r) || g_asked > kAskedSwitch) {
            sight().Materialize(r - 1, elevation, mark, raise);
            return r;
        }
        const TRingSpan& span = spans[static_cast<size_t>(r)];
        // A ring wholly past the reach where no ground is high enough to
        // bring a hex into it ends the rings unmarked: its heights alone
        // tell, without its goals or sight.
        if (span.nearest > f.reach && RingEndsUnmarked(f, r, near.Highest(r))) return 0;
        // A hex within the minimum range lets the rings go on; a ring
        // wholly within it marks nothing.
        bool goes_on = span.nearest < f.min_reach;
        if (span.farthest < f.min_reach) continue;
        // Wholly past the minimum range and 86 pixels inside the reach: the
        // near weight at every hex, whatever its ground.
        const bool near_weight = !goes_on && span.farthest <= f.reach - 86;
        const int32_t first = 3 * r * (r - 1), hexes = 6 * r;
        const tringhex* ring = rings + first;
        const int32_t* offset = offsets + first;
        // The hex sees the target where the lowest horizon of its sectors
        // is below the threshold over its ground: surely so where the
        // threshold is above what any horizon can be. Only the others ask
        // the sectors (and count as asked).
        const int32_t bound = HorizonBound(f, near, r);
        const auto sees = [&](const tringhex& e, int32_t height, bool counted) {
            const int32_t threshold = SightThreshold(f, e, height);
            if (e.sectors != 0 && bound < threshold) return true;
            if (counted) ++g_asked;
            return sight().AnyBelow(r, e, threshold + 128, raise);
        };
        const auto height_at = [&](const tringhex& e, int32_t i) {
            const int32_t cx = f.x + e.dx, cy = f.y + e.dy;
            return static_cast<int32_t>(g_ground.ReadOnMap(cx, cy, FlatIndex(f.x, f.y) + offset[i]).height);
        };
        bool passed_over = false;
        for (int32_t i = 0;; ++i) {
            // Most goals are low already: they are passed over in a tight loop.
            const int32_t from = i;
            while (i < hexes && goals[offset[i]] <= low) ++i;
            passed_over |= i > from;
            if (i == hexes) break;
            uint8_t& cell = goals[offset[i]];
            const tringhex& e = ring[i];
            const int32_t height = height_at(e, i);
            const int32_t weight = near_weight ? f.wt : RingGoalWeight(f, e, height);
            if (weight < 0) continue;
            const uint8_t goal = GoalWeight(weight);
            if (cell <= goal) {
                passed_over = true;
                continue;
            }
            if (!sees(e, height, true)) continue;
            cell = goal;
            goes_on = true;
        }
        for (int32_t i = 0; i < hexes && passed_over && !goes_on; ++i) {
            const tringhex& e = ring[i];
            const int32_t height = height_at(e, i);
            const int32_t weight = near_weight ? f.wt : RingGoalWeight(f, e, height);
            // The hexes that marked no goal for want of sight are asked no more.
            if (weight < 0 || goals[offset[i]] > GoalWeight(weight)) continue;
            goes_on = sees(e, height, false);
        }
        if (!goes_on) return 0;
    }
    return 0;
}

void FiringRings(tsearchwork& w, tjednotka* u, int32_t x, int32_t y, int32_t wt, const tjednotka* target,
                 bool vehicle) {
    const thexcell* th = HexAt(x, y);
    if (th == nullptr) return;
    if (g_ground.scopes == 0) g_ground.Renew();
    const int32_t ak = u->attack_kind;
    const bool building_target = target != nullptr && target->kind == kKindBuilding;
    const TFiringTarget f{w,
                          u,
                          x,
                          y,
                          target,
                          vehicle,
                          ak == 1 || ak == 2 || ak == 3 || ak == 5 || ak == 8,
                          std::max<int32_t>(th->height, th->sight_height) + 8,
                          u->min_range * 86,
                          u->range * 86 + 30,
                          th->height,
                          wt,
                          building_target ? wt : wt + 5};
    const tmapgrid& map = *CurrentMap;
    // Per sector the highest elevation so far and the ring of the last tall
    // obstacle in it (0 none).
    alignas(16) uint8_t elevation[kSectorBytes];
    alignas(16) uint8_t mark[kSectorBytes];
    TRingPass pass;
    // A ring on the map has every nearer ring on it: one test for the rings
    // up to the reach's, a test a ring past it.
    // The rings from the first that does not pass at once on.
    static const int32_t at_once_shapes = [] {
        int32_t n = 0;
        while (n < kMaxSightRing && RingPassesAtOnce(n + 1)) ++n;
        return n;
    }();
    // A ring on the map has every nearer ring on it: the largest ring found
    // on it so far answers for the nearer ones. The rings up to two past
    // the reach's are tested at once.
    int32_t on_map = 0;
    const auto ring_on_map = [&](int32_t r) {
        if (r <= on_map) return true;
        if (!RingOnMap(map, x, y, r)) return false;
        on_map = r;
        return true;
    };
    if (!ring_on_map(std::min(kMaxSightRing, u->range + 3))) ring_on_map(std::min(kMaxSightRing, u->range + 1));
    const auto at_once = [&](int32_t r) {
        return (r <= at_once_shapes || RingPassesAtOnce(r)) && ring_on_map(r);
    };
    int32_t first = 1;
    const bool human_direct = f.direct && !vehicle;
    g_asked = 0;
    // The count is noted however the rings end.
    struct TNote {
        bool on;
        ~TNote() {
            if (on) g_last_target = {g_ground.round, g_asked};
        }
    } note{human_direct};
    if (g_round_targets.round != g_ground.round) g_round_targets = {g_ground.round, 0};
    ++g_round_targets.count;
    // What the blocks tell of the ground near the target, learnt when its
    // rings are passed where the hexes ask.
    TNearGround near;
    if (human_direct && g_whole_passes == 0 && g_last_target.round == g_ground.round &&
        g_last_target.asked <= kAskedOnDemand) {
        first = RingsOnDemand(f, near, at_once, elevation, mark);
        if (first == 0) return;
    } else {
        std::fill(std::begin(elevation), std::end(elevation), BiasedHorizon(-128));
        std::fill(std::begin(mark), std::end(mark), 0);
    }
    // Past the reach a hex marks only from ground above the target's: such
    // a ring passed at once is first asked whether it marks at all, before
    // the ring inside it is passed.
    const auto ends = [&](int32_t r) { return RingSpan(r).nearest > f.reach && RingEndsUnmarked(f, r, near.Highest(r)); };
    bool next_at_once = at_once(first);
    if (next_at_once && ends(first)) return;
    for (int32_t r = first; r <= kMaxSightRing; ++r) {
        bool goes_on;
        if (next_at_once) {
            next_at_once = r < kMaxSightRing && at_once(r + 1);
            const bool next_ends = next_at_once && ends(r + 1);
            if (next_ends) {
                if (f.direct) PassRingOnMap<true, true>(f, r, pass, elevation, mark);
                else PassRingOnMap<false, true>(f, r, pass, elevation, mark);
                break;
            }
            goes_on = f.direct ? PassRingOnMap<true, false>(f, r, pass, elevation, mark)
                               : PassRingOnMap<false, false>(f, r, pass, elevation, mark);
        } else {
            next_at_once = r < kMaxSightRing && at_once(r + 1);
            goes_on = PassRingByHex(f, r, elevation, mark);
        }
        if (!goes_on) break;
    }
}

} // namespace

TFiringGroundScope::TFiringGroundScope() {
    if (g_ground.scopes++ == 0) g_ground.Renew();
}
TFiringGroundScope::~TFiringGroundScope() { --g_ground.scopes; }

TWholeFiringRings::TWholeFiringRings() { ++g_whole_passes; }
TWholeFiringRings::~TWholeFiringRings() { --g_whole_passes; }

void MarkFiringPositions(tsearchwork& w, tjednotka* u, int32_t x, int32_t y, int32_t wt, const tjednotka* target) {
    if (target != nullptr) {
        x = target->x;
        y = target->y;
    }
    if (u->range == 1) {
        MarkMeleeGoals(w, u, x, y, wt, target);
        return;
    }
    // Under the multiplayer flag the rule holds for every unit, whatever the
    // machine's own side, so that every machine marks the same goals.
    const bool applies = MultiplayerGame != 0 || (LocalSide != 0 && u->side == LocalSide);
    if (target != nullptr && target->kind != kKindBuilding && applies &&
        target->seen_by[GetVisionSlot(u->side)] == 0) {
        AroundObject(w, target, 0);
        return;
    }
    FiringRings(w, u, x, y, wt, target, false);
}

void MarkFiringPositionsVehicle(tsearchwork& w, tjednotka* u, int32_t x, int32_t y, int32_t wt,
                                const tjednotka* target) {
    if (target != nullptr) {
        x = target->x;
        y = target->y;
    }
    if (u->range == 1) {
        MarkMeleeGoalsVehicle(w, u, x, y, wt, target);
        return;
    }
    FiringRings(w, u, x, y, wt, target, true);
}

void MarkMeleeGoals(tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t wt, const tjednotka* target) {
    (void)u;
    if (target != nullptr && target->kind == kKindVehicle) {
        if (target->size == 3) {
            ForRing(target->x, target->y, 2, [&](int32_t cx, int32_t cy, int32_t) { LowerFlat(w, cx, cy, wt); });
        } else if (target->size == 4 || target->size == 5) {
            const thexlist& shape = shape_table[target->size == 4 ? 1 : 6];
            const int32_t f = target->dir % 6;
            const int32_t n = std::min<int32_t>(shape.count, static_cast<int32_t>(shape.hexes.size()));
            for (int32_t i = 0; i < n; ++i) {
                const int32_t ox = shape[i].x, oy = shape[i].y;
                LowerFlat(w, target->x + ox * RotA[f][0] + oy * RotA[f][1], target->y + ox * RotB[f][0] + oy * RotB[f][1],
                          wt);
            }
        }
        return;
    }
    if (const tbuilding* b = AsBuilding(target); b != nullptr) {
        auto each = [&](const thexlist* l, int32_t weight) {
            if (l == nullptr) return;
            const int32_t n = std::min<int32_t>(l->count, static_cast<int32_t>(l->hexes.size()));
            for (int32_t i = 0; i < n; ++i) LowerFlat(w, b->x + (*l)[i].x, b->y + (*l)[i].y, weight);
        };
        each(b->footprint_ring, wt);
        each(b->entrances, wt + 5);
        return;
    }
    const thexcell* h = HexAt(x, y);
    if (h == nullptr) return;
    if (h->unit == nullptr) {
        LowerFlat(w, x, y, wt);
        for (int32_t d = 0; d < 6; ++d) LowerFlat(w, x + HexDirX[d], y + HexDirY[d], wt + 20);
    } else {
        for (int32_t d = 0; d < 6; ++d) LowerFlat(w, x + HexDirX[d], y + HexDirY[d], wt);
    }
}

void MarkMeleeGoalsVehicle(tsearchwork& w, tjednotka* u, int32_t x, int32_t y, int32_t wt, const tjednotka* target) {
    CloseIfNear(w, u, target != nullptr ? ObjectDistance(u, target) : HexDistance(u->x, u->y, x, y));
    const thexcell* h = HexAt(x, y);
    if (target == nullptr && h != nullptr && h->unit != u) target = h->unit;
    if (target != nullptr) {
        x = target->x;
        y = target->y;
    }
    const bool mount = IsMountChassis(u);
    if (target == nullptr || target->kind == kKindHuman || target->kind == kKindCrate) {
        if (target == nullptr && h != nullptr && h->env == nullptr) {
            SetAll(w, x, y, wt);
            for (int32_t i = 0; i < 6; ++i) SetSlot(w, x + HexDirX[i], y + HexDirY[i], i, wt);
            return;
        }
        for (int32_t i = 0; i < 6; ++i) {
            const int32_t o = (i + 3) % 6;
            const int32_t cx = x + 2 * HexDirX[o], cy = y + 2 * HexDirY[o];
            SetSlot(w, cx, cy, i, wt);
            if (!mount && u->attack_kind != 12) {
                SetSlot(w, cx + HexDirX[(i + 1) % 6], cy + HexDirY[(i + 1) % 6], i, wt + 5);
                SetSlot(w, cx + HexDirX[(i + 5) % 6], cy + HexDirY[(i + 5) % 6], i, wt + 5);
            }
        }
        return;
    }
    if (target->kind == kKindVehicle && target->size == 3) {
        for (int32_t i = 0; i < 6; ++i) {
            const int32_t o = (i + 3) % 6;
            const int32_t cx = x + 3 * HexDirX[o], cy = y + 3 * HexDirY[o];
            SetSlot(w, cx, cy, i, wt);
            if (!mount) {
                SetSlot(w, cx + HexDirX[(i + 1) % 6], cy + HexDirY[(i + 1) % 6], i, wt + 10);
                SetSlot(w, cx + HexDirX[(i + 5) % 6], cy + HexDirY[(i + 5) % 6], i, wt + 10);
            }
        }
        return;
    }
    if (target->kind == kKindVehicle && target->size == 4) {
        static constexpr int8_t kOff[20][2] = {{0, -3}, {1, -2}, {2, -1}, {3, 0},  {3, 1},   {3, 2},   {3, 3},
                                               {3, 4},  {2, 4},  {1, 4},  {0, 4},  {-1, 3},  {-2, 2},  {-3, 1},
                                               {-3, 0}, {-3, -1}, {-3, -2}, {-3, -3}, {-2, -3}, {-1, -3}};
        static constexpr int8_t kFirst[20] = {3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
        static constexpr int8_t kSecond[20] = {-1, 4, 4, -1, 5, 5, 5, -1, 0, 0, -1, 1, 1, -1, 2, 2, 2, -1, 3, 3};
        const int32_t f = target->dir % 6;
        for (int32_t i = 0; i < 20; ++i) {
            const int32_t ox = kOff[i][0], oy = kOff[i][1];
            const int32_t cx = x + ox * RotA[f][0] + oy * RotA[f][1], cy = y + ox * RotB[f][0] + oy * RotB[f][1];
            SetSlot(w, cx, cy, (kFirst[i] + f) % 6, wt);
            if (!mount && kSecond[i] >= 0) SetSlot(w, cx, cy, (kSecond[i] + f) % 6, wt);
        }
        return;
    }
    if (target->kind == kKindVehicle && target->size == 5) {
        ForRing(x, y, 4, [&](int32_t cx, int32_t cy, int32_t) { SetSlot(w, cx, cy, GetHexDirection(cx, cy, x, y), wt); });
        return;
    }
    if (const tbuilding* b = AsBuilding(target); b != nullptr) {
        // The ring two hexes around the footprint: a cell gets the facing
        // whose hex two steps ahead belongs to the building.
        std::unique_ptr<thexlist> foot(TranslateShape(b->shape, b->x, b->y));
        std::unique_ptr<thexlist> one(ShapeOutline(foot.get()));
        std::unique_ptr<thexlist> inner(UnionShapes(foot.get(), one.get()));
        std::unique_ptr<thexlist> ring(ShapeOutline(inner.get()));
        const int32_t n = std::min<int32_t>(ring->count, static_cast<int32_t>(ring->hexes.size()));
        for (int32_t i = 0; i < n; ++i) {
            const int32_t cx = (*ring)[i].x, cy = (*ring)[i].y;
            for (int32_t k = 0; k < 6; ++k) {
                const thexcell* c = HexAt(cx + 2 * HexDirX[k], cy + 2 * HexDirY[k]);
                if (c != nullptr && c->unit == b) SetSlot(w, cx, cy, k, wt);
            }
        }
    }
}

} // namespace korv
