#include "world/units/visibility.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/worldlinks.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_people.h"
#include "world/rules/def_terrain.h"
#include "world/sides/sides.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"
#include "world/units/sight_sectors.h"

namespace korv {

tsightsource* SightSources = nullptr;

namespace {

bool g_tables_built = false;
int16_t g_dist[201][201];
int16_t g_ring_a[kMaxSightRing + 1][6][kMaxSightRing + 1];
int16_t g_ring_b[kMaxSightRing + 1][6][kMaxSightRing + 1];
int8_t g_sector_x[kMaxSightRing + 1][kSightSectors];
int8_t g_sector_y[kMaxSightRing + 1][kSightSectors];
// Ring n starts at entry 3 n (n - 1) (the 6 m hexes of every ring m < n before it).
tringhex g_rings[3 * kMaxSightRing * (kMaxSightRing + 1)];

int32_t Nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

void EnsureTables() {
    if (!g_tables_built) BuildSightTables();
}

bool RevealAll() { return WorldLinks().LocalSideSeesAll(); }

// The explored bit of a slot: slots 1..7 bits 1..7, slot 8 bit 0, slot 0 none.
uint8_t ExploredBit(int32_t slot) {
    if (slot >= 1 && slot <= 7) return static_cast<uint8_t>(1u << slot);
    if (slot == 8) return 1;
    return 0;
}

// Saturated to the horizon's 8 bits, so that a high wall never wraps to a low one.
int8_t ToHorizon(int32_t v) { return static_cast<int8_t>(v > 127 ? 127 : (v < -128 ? -128 : v)); }

// Walks ring n around (x, y): the k-th hex (1..n) of side j (0..5).
template <typename F> void WalkRing(int32_t x, int32_t y, int32_t n, F&& f) {
    int32_t cx = x + n * HexDirX[4], cy = y + n * HexDirY[4];
    for (int32_t j = 0; j < 6; ++j) {
        for (int32_t k = 1; k <= n; ++k) {
            f(cx, cy, j, k);
            cx += HexDirX[j];
            cy += HexDirY[j];
        }
    }
}

pjednotka NearestSeeingHumanOfLocalSide(int32_t x, int32_t y) {
    return LocalSide == 0 ? nullptr : FindNearestVisibleHuman(x, y, LocalSide);
}

void SeenStateUpdate(int32_t slot, int32_t x, int32_t y, bool had_fog_object, int32_t change) {
    pjednotka o = Hex(x, y).unit;
    if (!HexCountsForSeen(o, x, y)) return;
    const bool was_seen = o->seen_by[slot] > 0;
    o->seen_by[slot] = static_cast<uint16_t>(o->seen_by[slot] + change);
    if (was_seen != (o->seen_by[slot] > 0)) NoteObjectChange(o);
    if (slot != LocalVisionSlot() || RevealAll()) return;
    const bool vanished = o->seen_by[slot] < 1;
    const bool appeared = o->seen_by[slot] == change;
    if (!vanished && !appeared) return;
    TObjMapHooks& hooks = ObjMapHooks();
    switch (o->kind) {
    case kKindBuilding:
        if (vanished) hooks.RememberUnderFog(o);
        else hooks.RemoveFogObjectsUnder(o);
        break;
    case kKindCrate:
        if (vanished) {
            hooks.RememberUnderFog(o);
        } else if (!had_fog_object && o->seen_by[GetVisionSlot(LocalSide)] != 0 && o->crate_type != 4) {
            if (pjednotka h = NearestSeeingHumanOfLocalSide(x, y)) {
                hooks.VoiceBark(h, 26);
                hooks.AddLogMessage(0, 0, x, y, 381, {});
            }
        }
        break;
    default:
        if (appeared && o->side != LocalSide && o->x == x && o->y == y && IsEnemyOfSide(LocalSide, o) &&
            o->seen_by[GetVisionSlot(LocalSide)] != 0 && IsReady(o)) {
            if (pjednotka h = NearestSeeingHumanOfLocalSide(x, y)) hooks.VoiceBark(h, 27);
        }
        break;
    }
}

bool EnvBlocksSight(const thexcell& h) {
    if (h.env == nullptr) return false;
    const int32_t set = h.env->set;
    return set >= 1 && set <= MaxEnviroments && tdefenviroments.sets[set].obstacle;
}

bool BuildingWallsSight(const thexcell& h) {
    const tbuilding* b = AsBuilding(h.unit);
    return b != nullptr && b->btype >= 1 && b->btype <= MaxBuildings && tdefbuildings.buildings[b->btype].sight_wall;
}

// The scan walks the rings hex by hex, jumping between rows, which the
// processor's own prefetching does not follow; a cell missed in the cache
// costs more than the work on several hexes. So the scan finds the cell of
// the hex this many hexes ahead in the walk and asks the cache for it.
constexpr int32_t kScanAhead = 16;
// The cells found ahead, by walk position modulo this (a power of 2 above
// kScanAhead).
constexpr int32_t kScanCells = 32;
static_assert(kScanCells > kScanAhead && (kScanCells & (kScanCells - 1)) == 0);

// The cell of hex k of the walk over all rings around (c0, r0), nil past
// the last ring or off the map; the bytes of it the scan reads and writes
// (its height to its explored bits) asked of the cache. The scan works on
// the cell this returns: a function of cache requests alone has no effect
// the compiler keeps.
// Below `inside` (the walk positions of the rings known to lie on the map)
// the cell is found without the map's bounds, in `rows`, the map's rows
// (the scan reads MapRows once: the compiler cannot tell that the scan's
// byte stores leave it alone).
inline thexcell* FetchScanCell(thexcell* const* rows, int32_t c0, int32_t r0, int32_t k, int32_t inside) {
    thexcell* h = nullptr;
    if (k < inside) {
        const tringhex& e = g_rings[k];
        h = rows[r0 + e.dy] + (c0 + e.dx);
    } else {
        if (k >= static_cast<int32_t>(std::size(g_rings))) return nullptr;
        const tringhex& e = g_rings[k];
        h = HexAt(c0 + e.dx, r0 + e.dy);
    }
    if (h != nullptr) {
        __builtin_prefetch(&h->height, 1);
        __builtin_prefetch(&h->vis, 1);
        __builtin_prefetch(&h->explored, 1);
    }
    return h;
}

bool IsVisionSlot(int32_t slot) { return slot >= 0 && slot < kVisionSlots; }

// The rings of a scan known to lie on the map, grown ring by ring as the
// walk asks (once a ring reaches off the map, every later one does too).
struct TRingsOnMap {
    int32_t c0 = 0, r0 = 0;
    int32_t rings = 0;     // rings 1..rings lie on the map
    int32_t positions = 0; // their walk positions
    bool open = true;      // ring rings + 1 may still lie on the map
    void Reach(int32_t n) {
        while (open && rings < n && rings < kMaxSightRing) {
            if (!IsDiscOnMap(c0, r0, rings + 1)) {
                open = false;
                break;
            }
            ++rings;
            positions = 3 * rings * (rings + 1);
        }
    }
};

// LocalVisionSlot, inline for the scan's every hex.
int32_t LocalSlot() { return LocalSide == 0 ? -1 : GetVisionSlot(LocalSide); }

// AddHexVisibility on the cell h of (x, y), for a vision slot, its explored
// bit and the local vision slot; inline in the scan, whose every seen hex it
// takes (the scan finds the two once).
[[gnu::always_inline]] inline void AddCellVisibility(thexcell* h, int32_t x, int32_t y, int32_t slot, int32_t delta,
                                                     uint8_t explored_bit, int32_t local_slot) {
    const pjednotka o = h->unit;
    const int32_t old = h->vis[slot];
    const bool was_seen = o != nullptr && o->stealth < old;
    const int32_t now = old + delta;
    h->vis[slot] = now;
    if (now >= 0) h->explored |= explored_bit;
    bool had_fog_object = false;
    if (slot == local_slot && !RevealAll()) {
        TObjMapHooks& hooks = ObjMapHooks();
        if (now > 0 && delta >= now) {
            h->fog = 129;
            had_fog_object = hooks.RemoveFogObjectsAt(x, y);
            hooks.RedrawHex(x, y);
        } else if (now == 0) {
            h->fog = 130;
            hooks.RefreshGroundSpots(x, y);
            hooks.RedrawHex(x, y);
        }
    }
    const int32_t change = (o != nullptr && o->stealth < now ? 1 : 0) - (was_seen ? 1 : 0);
    if (change != 0) SeenStateUpdate(slot, x, y, had_fog_object, change);
    if (now >= 1) h->seen[slot] = o != nullptr ? o->kind : 0;
}

// DetectSource on a hex that holds a map mark.
[[gnu::noinline]] void DetectMarkedSource(tjednotka* viewer, const thexcell& h, int32_t slot, int32_t level, int32_t x,
                                          int32_t y) {
    if (const tbuilding* b = AsBuilding(h.unit)) {
        if (GetVisionSlot(b->side) != GetVisionSlot(viewer->side)) return;
        const int32_t cls = BuildingClassOf(b);
        if (cls == 29 || cls == 30) return;
    }
    const int32_t kind = ObjMapHooks().DetectResourceSource(slot, x, y, level);
    if (kind == 0 || viewer->side != LocalSide || LocalSide == 0) return;
    TObjMapHooks& hooks = ObjMapHooks();
    hooks.VoiceBark(viewer, kind == 1 ? 24 : 25);
    if (GameTick > 0) {
        hooks.ShowGameHint(382, 30000);
        hooks.AddLogMessage(0, 0, x, y, 382, {});
    }
}

// A resource source is a map mark: a hex without one detects nothing, and
// the hook is not asked. The scan asks this of nearly every hex it gives a
// weight, and nearly none holds a mark: the test is inline, the rest a call.
inline void DetectSource(tjednotka* viewer, const thexcell& h, int32_t slot, int32_t level, int32_t x, int32_t y) {
    if (h.mark > 0) DetectMarkedSource(viewer, h, slot, level, x, y);
}

// Calls f(side, slot) for every side a source applies to.
template <typename F> void ForSourceSides(const tsightsource* s, F&& f) {
    for (int32_t i = 1; i <= 8; ++i)
        if (s->side < 0 || s->side == i) f(i, GetVisionSlot(i));
}

void ApplySourceForSide(const tsightsource* s, int32_t slot, int32_t radius, bool add) {
    const int32_t sign = add ? 1 : -1;
    if (s->ticks <= 0)
        ApplySightScan(nullptr, s->x, s->y, 0, sign * kInnerWeight, sign * kOuterWeight, slot, radius,
                       (radius + 1) * 2 / 3);
    else
        AddDiscVisibility(s->x, s->y, radius, sign * kInnerWeight, slot);
}

template <typename F> void ForEachMapHex(F&& f) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    for (int32_t r = m->first_row; r <= m->last_row; ++r)
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) f(c, r, Hex(c, r));
}

// Humans inside a building or vehicle are not on the map themselves.
bool StandsOnMap(const tjednotka* o) {
    if (o == nullptr || o->placed == 0 || o->kind == kKindCrate) return false;
    const tclovek* h = AsHuman(o);
    return h == nullptr || h->inside == nullptr;
}

// The entries in one order that depends only on what they hold: used
// entries by place, radius and slot, free ones last. A unit read back from a
// saved game rebuilds its entries in another sequence; kept in this order
// they come out the same, and so do the choices made from them.
void SortSightMarks(tjednotka* o) {
    using M = tjednotka::tsightmark;
    const auto key = [](const M& m) {
        return std::make_tuple(m.count == 0, m.x, m.y, m.radius, m.slot, m.count);
    };
    std::sort(std::begin(o->sight_marks), std::end(o->sight_marks),
              [&](const M& a, const M& b) { return key(a) < key(b); });
}

// Notes the object's sight added at (x, y); false when no entry is free,
// and then the sight is not added.
bool MarkObjectSight(tjednotka* o, int32_t x, int32_t y, int32_t radius, int32_t slot) {
    tjednotka::tsightmark* free = nullptr;
    for (auto& m : o->sight_marks) {
        if (m.count != 0 && m.x == x && m.y == y && m.radius == radius && m.slot == slot && m.count < 255) {
            ++m.count;
            SortSightMarks(o);
            return true;
        }
        if (m.count == 0 && free == nullptr) free = &m;
    }
    if (free == nullptr) return false;
    *free = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(radius), static_cast<uint8_t>(slot),
             1};
    SortSightMarks(o);
    return true;
}

// Takes one note of the object's sight at (x, y) back, the one with the
// current radius and slot when there is one, and gives the radius and the
// slot it was added with; false when none stands there.
bool UnmarkObjectSight(tjednotka* o, int32_t x, int32_t y, int32_t& radius, int32_t& slot) {
    tjednotka::tsightmark* found = nullptr;
    for (auto& m : o->sight_marks) {
        if (m.count == 0 || m.x != x || m.y != y) continue;
        if (found == nullptr || (m.radius == radius && m.slot == slot)) found = &m;
    }
    if (found == nullptr) return false;
    radius = found->radius;
    slot = found->slot;
    if (--found->count == 0) {
        *found = {};
        SortSightMarks(o);
    }
    return true;
}

void ForgetAllObjectSight() {
    for (int32_t i = 0; i < ObjectCount; ++i) ForgetObjectSight(ObjectTable[i]);
    for (tnegnode* n = NegativeObjects; n != nullptr; n = n->next) ForgetObjectSight(n->obj);
}

void RecountAllPlaced() {
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (ObjectTable[i] != nullptr && ObjectTable[i]->placed != 0) RecountSeenBy(ObjectTable[i]);
    for (tnegnode* n = NegativeObjects; n != nullptr; n = n->next)
        if (n->obj->placed != 0) RecountSeenBy(n->obj);
}

} // namespace

void BuildSightTables() {
    for (int32_t dx = -100; dx <= 100; ++dx)
        for (int32_t dy = -100; dy <= 100; ++dy)
            g_dist[dx + 100][dy + 100] = static_cast<int16_t>(HexPixelDistance(dx, dy));
    for (int32_t n = 1; n <= kMaxSightRing; ++n) {
        for (int32_t j = 0; j < 6; ++j) {
            for (int32_t k = 1; k <= n; ++k) {
                g_ring_a[n][j][k] = static_cast<int16_t>(Nearest((k - 1.5) * 20 / n + 20 * j + 0.501));
                g_ring_b[n][j][k] = static_cast<int16_t>(Nearest((k - 0.5) * 20 / n + 20 * j - 0.499));
            }
        }
        tringhex* ring = g_rings + 3 * n * (n - 1);
        WalkRing(0, 0, n, [n, &ring](int32_t x, int32_t y, int32_t j, int32_t k) {
            const int32_t a = g_ring_a[n][j][k], b = g_ring_b[n][j][k];
            const int16_t dist = g_dist[x + 100][y + 100];
            *ring++ = {static_cast<int8_t>(x), static_cast<int8_t>(y), dist,
                       static_cast<uint8_t>(((a % kSightSectors) + kSightSectors) % kSightSectors),
                       static_cast<uint8_t>(b >= a ? b - a + 1 : 0),
                       dist >= 2 ? UINT64_MAX / static_cast<uint64_t>(dist) + 1 : 0};
            for (int32_t s = a; s <= b; ++s) {
                const int32_t sector = ((s % kSightSectors) + kSightSectors) % kSightSectors;
                g_sector_x[n][sector] = static_cast<int8_t>(x);
                g_sector_y[n][sector] = static_cast<int8_t>(y);
            }
        });
    }
    g_tables_built = true;
}

int32_t SightDistance(int32_t dx, int32_t dy) {
    EnsureTables();
    if (dx < -100 || dx > 100 || dy < -100 || dy > 100) return g_dist[200][200];
    return g_dist[dx + 100][dy + 100];
}

const tringhex* SightRing(int32_t n) {
    EnsureTables();
    return g_rings + 3 * n * (n - 1);
}

int32_t RingSectorFrom(int32_t n, int32_t j, int32_t k) {
    EnsureTables();
    return g_ring_a[n][j][k];
}
int32_t RingSectorTo(int32_t n, int32_t j, int32_t k) {
    EnsureTables();
    return g_ring_b[n][j][k];
}
void RingSectorHex(int32_t n, int32_t s, int32_t& dx, int32_t& dy) {
    EnsureTables();
    dx = g_sector_x[n][s];
    dy = g_sector_y[n][s];
}

TSectorRow RingSectorRow(int32_t n) {
    EnsureTables();
    return {g_sector_x[n], g_sector_y[n]};
}

int32_t LocalVisionSlot() { return LocalSlot(); }

void AddHexVisibility(int32_t x, int32_t y, int32_t slot, int32_t delta) {
    thexcell* h = HexAt(x, y);
    if (h == nullptr || !IsVisionSlot(slot)) return;
    AddCellVisibility(h, x, y, slot, delta, ExploredBit(slot), LocalSlot());
}

void AddDiscVisibility(int32_t x, int32_t y, int32_t radius, int32_t delta, int32_t slot) {
    AddHexVisibility(x, y, slot, delta);
    for (int32_t n = 1; n <= radius; ++n)
        WalkRing(x, y, n, [&](int32_t c, int32_t r, int32_t, int32_t) { AddHexVisibility(c, r, slot, delta); });
}

void BiasHexVisibility(int32_t side, int32_t x, int32_t y, int32_t delta) {
    thexcell* h = HexAt(x, y);
    if (h == nullptr) return;
    const int32_t slot = GetVisionSlot(side);
    h->vis[slot] += delta;
    if (delta < 0) h->explored = static_cast<uint8_t>(h->explored & ~ExploredBit(slot));
}

void MarkHexExplored(int32_t side, int32_t x, int32_t y) {
    thexcell* h = HexAt(x, y);
    if (h == nullptr) return;
    const int32_t slot = GetVisionSlot(side);
    const uint8_t bit = ExploredBit(slot);
    if (bit == 0 || (h->explored & bit) != 0) return;
    h->explored |= bit;
    if (slot != LocalVisionSlot()) return;
    h->fog = 130;
    ObjMapHooks().RedrawHex(x, y);
    if (h->unit != nullptr && h->unit->kind == kKindBuilding && !RevealAll() && h->unit->seen_by[slot] == 0)
        ObjMapHooks().RememberUnderFog(h->unit);
}

namespace {

// What an object's sight found from one hex: the walk positions of the
// hexes it gave a weight, in walk order, each doubled and plus 1 for the
// outer weight, and what decided them (the centre, the radii, the map and
// the count of changes to what sight looks through). While none of that
// changed, a scan from the same hex gives the same hexes the same weights
// (what it finds depends on the terrain alone): the sight is put there or
// taken away again without looking through the terrain once more.
struct TScanMemo {
    const tmapgrid* map = nullptr;
    uint32_t epoch = 0;
    int32_t x = 0, y = 0, radius = 0, inner = 0;
    bool valid = false;
    uint32_t used = 0; // when it was last kept or replayed, for choosing one to replace
    std::vector<uint16_t> seen;
    bool Holds(int32_t c0, int32_t r0, int32_t radius_, int32_t inner_) const {
        return valid && map == CurrentMap && epoch == SightTerrainEpoch && x == c0 && y == r0 && radius == radius_ &&
               inner == inner_;
    }
};
// A scan of more hexes than this is not kept.
constexpr size_t kMemoHexes = 4096;
static_assert(3 * kMaxSightRing * (kMaxSightRing + 1) * 2 < 65536, "a memo entry holds a walk position in 16 bits");

uint32_t memo_clock = 0;

// An object's last sights: a stepping one holds its sight at the hex it
// leaves and at the one it steps to, and an idle one wandering about its
// place comes back to the hexes it stood on.
struct TObjectMemos {
    static constexpr int32_t kKept = 4;
    TScanMemo memo[kKept];
    TScanMemo* Find(int32_t c0, int32_t r0, int32_t radius, int32_t inner) {
        for (TScanMemo& m : memo)
            if (m.Holds(c0, r0, radius, inner)) {
                m.used = ++memo_clock;
                return &m;
            }
        return nullptr;
    }
    // The one a new sight of o is kept in: a free one, else the least
    // recently used of those whose sight o does not hold now (their sight
    // is taken away with them), else the least recently used.
    TScanMemo* Free(const tjednotka* o) {
        TScanMemo* best = nullptr;
        bool best_held = true;
        for (TScanMemo& m : memo) {
            if (!m.valid) {
                best = &m;
                break;
            }
            bool held = false;
            for (const tjednotka::tsightmark& k : o->sight_marks)
                if (k.count != 0 && k.x == m.x && k.y == m.y && k.radius == m.radius) held = true;
            if (best == nullptr || (best_held && !held) || (best_held == held && m.used < best->used)) {
                best = &m;
                best_held = held;
            }
        }
        best->used = ++memo_clock;
        return best;
    }
};

// By object number (1..kMaxObjects).
std::vector<TObjectMemos> g_memos;

TObjectMemos* MemosOf(const tjednotka* o) {
    if (o == nullptr || o->number < 1 || o->number > kMaxObjects) return nullptr;
    if (g_memos.empty()) g_memos.resize(static_cast<size_t>(kMaxObjects) + 1);
    return &g_memos[static_cast<size_t>(o->number)];
}

void ScanSight(tjednotka* viewer, int32_t c0, int32_t r0, int32_t level, int32_t w_in, int32_t w_out, int32_t slot,
               int32_t radius, int32_t inner, TScanMemo* record);

// The memo's hexes with their weights, as the scan that found them gave them.
void ReplaySight(const TScanMemo& m, tjednotka* viewer, int32_t level, int32_t w_in, int32_t w_out, int32_t slot) {
    const int32_t c0 = m.x, r0 = m.y;
    AddHexVisibility(c0, r0, slot, w_in);
    if (!IsVisionSlot(slot)) return;
    const uint8_t explored_bit = ExploredBit(slot);
    const int32_t local_slot = LocalSlot();
    thexcell* const* const rows = MapRows;
    const size_t count = m.seen.size();
    // The cells kAhead positions on are found and fetched ahead, and kept
    // for their turn.
    constexpr size_t kAhead = 8;
    const auto cell = [&](size_t i) {
        const tringhex& e = g_rings[m.seen[i] >> 1];
        return rows[r0 + e.dy] + (c0 + e.dx);
    };
    thexcell* cells[kAhead];
    for (size_t i = 0; i < count && i < kAhead; ++i) {
        cells[i] = cell(i);
        __builtin_prefetch(cells[i], 1);
    }
    for (size_t i = 0; i < count; ++i) {
        thexcell* hex = cells[i % kAhead];
        if (i + kAhead < count) {
            thexcell* ahead = cell(i + kAhead);
            __builtin_prefetch(&ahead->height, 1);
            __builtin_prefetch(&ahead->vis, 1);
            __builtin_prefetch(&ahead->explored, 1);
            cells[i % kAhead] = ahead;
        }
        const uint16_t v = m.seen[i];
        const tringhex& e = g_rings[v >> 1];
        const int32_t c = c0 + e.dx, r = r0 + e.dy;
        const int32_t weight = (v & 1) != 0 ? w_out : w_in;
        AddCellVisibility(hex, c, r, slot, weight, explored_bit, local_slot);
        if (level > 0 && weight > 0 && viewer != nullptr) DetectSource(viewer, *hex, slot, level, c, r);
    }
}

} // namespace

void ApplySightScan(tjednotka* viewer, int32_t c0, int32_t r0, int32_t level, int32_t w_in, int32_t w_out,
                    int32_t slot, int32_t radius, int32_t inner) {
    ScanSight(viewer, c0, r0, level, w_in, w_out, slot, radius, inner, nullptr);
}

namespace {

void ScanSight(tjednotka* viewer, int32_t c0, int32_t r0, int32_t level, int32_t w_in, int32_t w_out, int32_t slot,
               int32_t radius, int32_t inner, TScanMemo* record) {
    EnsureTables();
    if (record != nullptr) {
        record->valid = false;
        record->seen.clear();
    }
    const int32_t radius_asked = radius, inner_asked = inner;
    const uint32_t epoch = SightTerrainEpoch;
    const thexcell* centre = HexAt(c0, r0);
    if (centre == nullptr) return;
    const bool ignore_terrain = radius < -1;
    if (ignore_terrain) {
        radius = -radius;
        inner = inner < 0 ? -inner : inner;
    }
    const int32_t h0 = centre->height;
    const int32_t eye = h0 + 8;
    const int32_t l_out = radius * 86, l_in = inner * 86;
    AddHexVisibility(c0, r0, slot, w_in);
    alignas(16) uint8_t horizon[kSectorBytes];
    for (auto& v : horizon) v = BiasedHorizon(-128);
    const bool slot_ok = IsVisionSlot(slot);
    const uint8_t explored_bit = slot_ok ? ExploredBit(slot) : 0;
    const int32_t local_slot = LocalSlot();
    thexcell* cells[kScanCells];
    // The walk fetches kScanAhead positions ahead: at most two rings past
    // the one it is on (ring 3 starts 18 positions in).
    TRingsOnMap on_map{c0, r0};
    on_map.Reach(3);
    thexcell* const* const rows = MapRows;
    for (int32_t k = 0; k < kScanAhead; ++k) cells[k] = FetchScanCell(rows, c0, r0, k, on_map.positions);
    for (int32_t n = 1, k = 0; n <= kMaxSightRing; ++n) {
        bool contributed = false;
        const tringhex* ring = g_rings + 3 * n * (n - 1);
        on_map.Reach(n + 2);
        const int32_t inside = on_map.positions;
        for (int32_t i = 0; i < 6 * n; ++i, ++k) {
            cells[(k + kScanAhead) & (kScanCells - 1)] = FetchScanCell(rows, c0, r0, k + kScanAhead, inside);
            thexcell* hex = cells[k & (kScanCells - 1)];
            if (hex == nullptr) continue;
            const tringhex& e = ring[i];
            const int32_t c = c0 + e.dx, r = r0 + e.dy;
            const int32_t dist = e.dist;
            bool seen = true;
            if (!ignore_terrain) {
                const int32_t top = hex->height > hex->sight_height ? hex->height : hex->sight_height;
                const int32_t need = DivideByRingDistance((top + 8 - eye) * 1000, e);
                const int32_t block = ((EnvBlocksSight(*hex) && n > 2) || BuildingWallsSight(*hex))
                                          ? 127
                                          : DivideByRingDistance((hex->height - eye) * 1000, e);
                const int32_t lowest = PassSectors(horizon, e, BiasedHorizon(ToHorizon(block))) - 128;
                seen = need > lowest;
            }
            if (!seen) continue;
            const int32_t t = h0 > hex->height ? h0 - hex->height : 0;
            int32_t weight = 0;
            if (t * 12 + l_in + 15 >= dist) weight = w_in;
            else if (t * 24 + l_out + 30 >= dist) weight = w_out;
            if (weight == 0) continue;
            if (slot_ok) AddCellVisibility(hex, c, r, slot, weight, explored_bit, local_slot);
            contributed = true;
            if (level > 0 && weight > 0 && viewer != nullptr) DetectSource(viewer, *hex, slot, level, c, r);
            if (record != nullptr) record->seen.push_back(static_cast<uint16_t>(2 * k + (weight == w_in ? 0 : 1)));
        }
        if (!contributed) break;
    }
    // Kept only when the walk was whole and nothing it looked through
    // changed meanwhile.
    if (record != nullptr && w_in != 0 && w_out != 0 && w_in != w_out && record->seen.size() <= kMemoHexes &&
        epoch == SightTerrainEpoch) {
        record->map = CurrentMap;
        record->epoch = epoch;
        record->x = c0;
        record->y = r0;
        record->radius = radius_asked;
        record->inner = inner_asked;
        record->valid = true;
    }
}

} // namespace

void ApplyObjectSight(tjednotka* o, bool add) {
    if (o == nullptr) return;
    int32_t radius = o->sight, slot = GetVisionSlot(o->side);
    int32_t level = 0;
    if (add) {
        if (radius == -1 || !MarkObjectSight(o, o->x, o->y, radius, slot)) return;
        if (const tclovek* h = AsHuman(o))
            if (GetHumanClassType(h) == 4) level = HasResearched(o->side, 20) ? 2 : 1;
    } else if (!UnmarkObjectSight(o, o->x, o->y, radius, slot)) {
        return; // nothing of its sight stands here
    }
    const int32_t sign = add ? 1 : -1;
    const int32_t inner = (radius + 1) * 2 / 3;
    TObjectMemos* memos = MemosOf(o);
    // The replay leaves out the sources a sight of no vision slot would
    // detect; such a sight is only ever scanned.
    if (memos != nullptr && (!add || IsVisionSlot(slot)))
        if (TScanMemo* memo = memos->Find(o->x, o->y, radius, inner)) {
            ReplaySight(*memo, o, level, sign * kInnerWeight, sign * kOuterWeight, slot);
            return;
        }
    ScanSight(o, o->x, o->y, level, sign * kInnerWeight, sign * kOuterWeight, slot, radius, inner,
              add && memos != nullptr ? memos->Free(o) : nullptr);
}

void RefreshObjectSight(tjednotka* o) {
    if (o == nullptr) return;
    const int32_t slot = GetVisionSlot(o->side);
    for (tjednotka::tsightmark& m : o->sight_marks) {
        if (m.count == 0 || (m.radius == o->sight && m.slot == slot)) continue;
        // Once for every time the sight stands there: taken back with what it
        // was added with, this entry only (another entry at the same hex may
        // already hold the current radius), then added with what holds now.
        const tjednotka::tsightmark old = m;
        m = {};
        SortSightMarks(o);
        for (int32_t i = 0; i < old.count; ++i)
            ApplySightScan(o, old.x, old.y, 0, -kInnerWeight, -kOuterWeight, old.slot, old.radius,
                           (old.radius + 1) * 2 / 3);
        const int32_t x = o->x, y = o->y;
        o->x = old.x;
        o->y = old.y;
        for (int32_t i = 0; i < old.count; ++i) ApplyObjectSight(o, true);
        o->x = x;
        o->y = y;
        RefreshObjectSight(o); // the entries moved: start over
        return;
    }
}

void ForgetObjectSight(tjednotka* o) {
    if (o == nullptr) return;
    for (auto& m : o->sight_marks) m = {};
}

void ApplyObjectSightAll(tjednotka* o, bool add) {
    if (o == nullptr) return;
    ApplyObjectSight(o, add);
    if (o->move_flag == 0) return;
    const int32_t x = o->x, y = o->y;
    const uint8_t d = o->dir;
    o->x = o->move_x;
    o->y = o->move_y;
    o->dir = o->move_dir;
    ApplyObjectSight(o, add);
    o->x = x;
    o->y = y;
    o->dir = d;
}

bool HexCountsForSeen(const tjednotka* o, int32_t x, int32_t y) {
    if (o == nullptr) return false;
    if (o->move_flag == 0) return true;
    if (o->size == 1) return !(x == o->x && y == o->y);
    if (o->size == 3 || o->size == 4) {
        for (int32_t k = 2; k <= 4; ++k) {
            const int32_t d = (o->move_b + k) % 6;
            if (x == o->x + HexDirX[d] && y == o->y + HexDirY[d]) return false;
        }
    }
    return true;
}

// Every hex of an object that does not step counts (HexCountsForSeen).
void CountSeenBy(const tjednotka* o, uint16_t* seen) {
    static_assert(kVisionSlots == 9, "eight slots in two registers and the ninth alone");
    const int32_t stealth = o->stealth;
#if defined(__SSE2__)
    // The counts stay far below 32768 (three places of up to 1001 hexes):
    // they are packed into 16 bits as they are.
    const __m128i above = _mm_set1_epi32(stealth);
    __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
    int32_t last = 0;
    ForEachCoveredHex(o, [&](int32_t x, int32_t y) {
        const thexcell* h = HexAt(x, y);
        if (h == nullptr || h->unit != o || (o->move_flag != 0 && !HexCountsForSeen(o, x, y))) return;
        low = _mm_sub_epi32(low, _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h->vis)), above));
        high = _mm_sub_epi32(high, _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h->vis + 4)), above));
        last += h->vis[8] > stealth ? 1 : 0;
    });
    _mm_storeu_si128(reinterpret_cast<__m128i*>(seen), _mm_packs_epi32(low, high));
    seen[8] = static_cast<uint16_t>(last);
#else
    int32_t counts[kVisionSlots] = {};
    ForEachCoveredHex(o, [&](int32_t x, int32_t y) {
        const thexcell* h = HexAt(x, y);
        if (h == nullptr || h->unit != o || (o->move_flag != 0 && !HexCountsForSeen(o, x, y))) return;
        for (int32_t s = 0; s < kVisionSlots; ++s) counts[s] += h->vis[s] > stealth ? 1 : 0;
    });
    for (int32_t s = 0; s < kVisionSlots; ++s) seen[s] = static_cast<uint16_t>(counts[s]);
#endif
    const int32_t own = GetVisionSlot(o->side);
    seen[own] = static_cast<uint16_t>(seen[own] + 1);
}

void RecountSeenBy(tjednotka* o) {
    if (o == nullptr) return;
    CountSeenBy(o, o->seen_by);
    NoteObjectChange(o);
}

tsightsource* AddSightSource(int32_t side, int32_t x, int32_t y, int32_t ticks, int32_t radius) {
    auto* s = new tsightsource;
    s->side = static_cast<int8_t>(side);
    s->x = x;
    s->y = y;
    s->ticks = ticks;
    s->radius = radius;
    for (int32_t& r : s->side_radius) r = radius;
    s->next = SightSources;
    SightSources = s;
    return s;
}

void ApplySightSource(const tsightsource* s, bool add) {
    ForSourceSides(s, [&](int32_t side, int32_t slot) { ApplySourceForSide(s, slot, s->side_radius[side], add); });
}

void AddTemporarySight(int32_t side, int32_t x, int32_t y, int32_t ticks, int32_t radius) {
    ApplySightSource(AddSightSource(side, x, y, ticks, radius), true);
}

void RemoveTemporarySightAt(int32_t side, int32_t x, int32_t y) {
    for (tsightsource** p = &SightSources; *p != nullptr;) {
        tsightsource* s = *p;
        if (s->x == x && s->y == y && (side < 0 || s->side == side)) {
            ApplySightSource(s, false);
            *p = s->next;
            delete s;
        } else {
            p = &s->next;
        }
    }
}

void ExpireTemporarySights() {
    for (tsightsource** p = &SightSources; *p != nullptr;) {
        tsightsource* s = *p;
        if (s->ticks > 0 && --s->ticks == 0) {
            // Undo with the disc it was applied with.
            s->ticks = 1;
            ApplySightSource(s, false);
            *p = s->next;
            delete s;
        } else {
            p = &s->next;
        }
    }
}

void RefreshPermanentSights() {
    for (tsightsource* s = SightSources; s != nullptr; s = s->next) {
        if (s->ticks >= 0) continue;
        ForSourceSides(s, [&](int32_t side, int32_t slot) {
            ApplySourceForSide(s, slot, s->side_radius[side], false);
            s->side_radius[side] = s->radius = GetUpgradeValue(35, side);
            ApplySourceForSide(s, slot, s->radius, true);
        });
    }
}

void ToggleSightsNear(int32_t x, int32_t y, int32_t distance, bool on) {
    for (tsightsource* s = SightSources; s != nullptr; s = s->next) {
        if (s->ticks >= 0) continue;
        const int32_t d = HexDistance(x, y, s->x, s->y);
        if (d > 0 && d <= distance) ApplySightSource(s, on);
    }
}

void ClearTemporarySights() {
    while (SightSources != nullptr) {
        tsightsource* s = SightSources;
        SightSources = s->next;
        delete s;
    }
}

void RefreshLocalVisibility() {
    const int32_t slot = LocalVisionSlot();
    const uint8_t bit = slot >= 0 ? ExploredBit(slot) : 0;
    ForEachMapHex([&](int32_t c, int32_t r, thexcell& h) {
        if (slot >= 0 && h.vis[slot] >= 1) h.fog = 129;
        else if (bit != 0 && (h.explored & bit) != 0) h.fog = 130;
        else h.fog = 132;
        ObjMapHooks().RedrawHex(c, r);
    });
}

void RecomputeAllVisibility() {
    ForEachMapHex([](int32_t, int32_t, thexcell& h) {
        for (auto& v : h.vis) v = v < -8192 ? kHiddenAreaBias : 0;
    });
    ForgetAllObjectSight();
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (ObjectTable[i] != nullptr)
            for (auto& s : ObjectTable[i]->seen_by) s = 0;
    for (tnegnode* n = NegativeObjects; n != nullptr; n = n->next)
        for (auto& s : n->obj->seen_by) s = 0;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        if (!StandsOnMap(o)) continue;
        RemoveUnitWithTarget(o, false);
        PlaceUnitWithTarget(o, true);
        if (o->move_flag != 0)
            if (thexcell* t = HexAt(o->move_x, o->move_y)) t->occupancy &= static_cast<uint8_t>(~3u);
    }
    for (const tsightsource* s = SightSources; s != nullptr; s = s->next) ApplySightSource(s, true);
    RecountAllPlaced();
    RefreshLocalVisibility();
}

void ResetAllVisibility() {
    ForEachMapHex([](int32_t, int32_t, thexcell& h) {
        h.explored = 0;
        for (auto& v : h.vis) v = 0;
        for (auto& s : h.seen) s = 255;
    });
    ForgetAllObjectSight();
    for (int32_t i = 0; i < ObjectCount; ++i) {
        tjednotka* o = ObjectTable[i];
        if (!StandsOnMap(o)) continue;
        RemoveUnitWithTarget(o, false);
        PlaceUnitWithTarget(o, true);
    }
    RecountAllPlaced();
    ObjMapHooks().ClearFogObjects();
    RefreshLocalVisibility();
}

} // namespace korv
