/*
 * Changes the grass density, growth and tint kept in the nodes of the graphic lattice and tells
 * the view which nodes look different. Hex and object operations come down to node writes that end
 * in CheckNode, which compares a node with its last drawn copy and calls the hook only where the
 * local side counts as seeing it. Changes out of sight stay pending in that difference until
 * RedrawHexForLocalSide runs. Terrain state is separate: MarkObjectGround and RegrowNode refresh
 * it after the nodes are written.
 */
#include "world/map/ground.h"

#include <algorithm>

#include "core/random.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/objects/worldlinks.h"
#include "world/rules/def_vehicles.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

TGroundViewHook g_no_view;
// Never null, so CheckNode calls it without a test. The hook is not owned and must outlive its use
// here.
TGroundViewHook* g_view = &g_no_view;

// Splits the 7-bit density over two bytes and keeps the other bits of both: 77 is stored as class
// 9 and rest 5, since 9 * 8 + 5 = 77. Expects d in 0..127.
void SetDensity(tgraphichex& n, int32_t d) {
    n.grass = static_cast<uint8_t>((n.grass & 0xF0) | ((d >> 3) & 15));
    n.growth = static_cast<uint8_t>((n.growth & 0xF8) | (d & 7));
}

bool LocalSeesHex(int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    // Border nodes can round to a hex off the map; they count as seen, so they still get drawn.
    if (h == nullptr) return true;
    return h->vis[GetVisionSlot(LocalSide)] > 0 || WorldLinks().LocalSideSeesAll();
}

// The redraw check with the answer to "does the local player see it" given.
void CheckNode(int32_t gx, int32_t gy, tgraphichex& n, int seen) {
    // Bit 0 is left out of the comparison. Of the growth only the top two bits count, so 15 to 16
    // is a visible change and 16 to 17 is not; a density change within one class, such as 77 to
    // 73, does not show either.
    n.ground_flags = static_cast<uint8_t>(n.ground_flags & ~1);
    if (n.grass == n.drawn_grass && (n.growth & 0xC0) == (n.drawn_growth & 0xC0) &&
        (n.ground_flags & 0xFE) == (n.drawn_flags & 0xFE))
        return;
    if (seen < 0) {
        int32_t x, y;
        GraphicHexToHexRounded(gx, gy, x, y);
        seen = LocalSeesHex(x, y) ? 1 : 0;
    }
    // The drawn copy stays old here, so the difference survives and a later check redraws the node
    // once it is seen.
    if (seen == 0) return;
    n.drawn_grass = n.grass;
    n.drawn_growth = n.growth;
    n.drawn_flags = static_cast<uint8_t>(n.ground_flags | 1);
    g_view->RedrawNode(gx, gy);
}

void Changed(int32_t gx, int32_t gy, tgraphichex& n) {
    n.ground_flags |= 1;
    CheckNode(gx, gy, n, -1);
}

void ClampTint(tgraphichex& n, int32_t t) { n.tint = static_cast<int8_t>(std::clamp(t, -3, 3)); }

// Visits the centre and two of the six corners. Corners are shared with neighbouring hexes, so an
// effect laid over adjoining hexes does not pile up on them as it would with all seven nodes.
template <typename F> void ForHexNodes3(int32_t c, int32_t r, F&& f) {
    if (IsOutsideMap(c, r)) return;
    int32_t gx, gy;
    HexToGraphicHex(c, r, gx, gy);
    f(gx, gy);
    HexCornerToGraphicHex(c, r, 0, gx, gy);
    f(gx, gy);
    HexCornerToGraphicHex(c, r, 1, gx, gy);
    f(gx, gy);
}

// The % of C++ keeps the sign, so -1 needs the added 6 to become 5.
int32_t Mod6(int32_t d) { return ((d % 6) + 6) % 6; }

struct ttread {
    int32_t dx, dy, weight;
};

// The tread pattern of a trample type around (0, 0) for facing f.
int32_t TreadPattern(int32_t type, int32_t f, ttread* out) {
    int32_t n = 0;
    const auto D = [f](int32_t k) { return Mod6(f + k); };
    const auto add = [&](int32_t dx, int32_t dy, int32_t w) { out[n++] = ttread{dx, dy, w}; };
    const auto step = [&](int32_t k, int32_t w) { add(HexDirX[D(k)], HexDirY[D(k)], w); };
    const int32_t fx = HexDirX[D(0)], fy = HexDirY[D(0)];
    switch (type) {
    case 1:
        step(0, 1), step(2, 1), step(4, 1), step(3, 2), add(0, 0, 2);
        break;
    case 2: case 3:
        step(0, 2), step(1, 1), step(2, 1), step(3, 2), step(4, 1), step(5, 1), add(0, 0, 2);
        if (type == 3) {
            add(-2 * fx, -2 * fy, 2);
            add(-fx + HexDirX[D(2)], -fy + HexDirY[D(2)], 1);
            add(-fx + HexDirX[D(4)], -fy + HexDirY[D(4)], 1);
        }
        break;
    case 4:
        // A spine of 5 hexes along the facing, flanked on both sides by rows of 4 and then 3: 5 +
        // 4 + 4 + 3 + 3 = 19.
        for (int32_t k = -2; k <= 2; ++k) add(k * fx, k * fy, 2);
        for (int32_t k = -2; k <= 1; ++k) add(HexDirX[D(1)] + k * fx, HexDirY[D(1)] + k * fy, 1);
        for (int32_t k = -2; k <= 1; ++k) add(HexDirX[D(5)] + k * fx, HexDirY[D(5)] + k * fy, 1);
        for (int32_t k = 0; k <= 2; ++k) add(2 * HexDirX[D(1)] - k * fx, 2 * HexDirY[D(1)] - k * fy, 1);
        for (int32_t k = 0; k <= 2; ++k) add(2 * HexDirX[D(5)] - k * fx, 2 * HexDirY[D(5)] - k * fy, 1);
        break;
    case 5:
        for (int32_t i = 1; i <= 6; ++i) step(i, 2);
        add(0, 0, 2);
        break;
    case 6:
        step(0, 1), step(1, 2), step(2, 2), step(3, 1), step(4, 2), step(5, 2), add(0, 0, 1);
        break;
    default: break;
    }
    return n;
}

// Adds one step of growth to a node, provided the hex is empty, the density is at least 8 and the
// growth is below 31. The hex must be on the map; the node may be missing.
void RegrowNode(int32_t c, int32_t r, int32_t gx, int32_t gy) {
    const thexcell& h = Hex(c, r);
    if (h.unit != nullptr) return;
    tgraphichex* n = NodeAt(gx, gy);
    if (n == nullptr || (n->grass & 15) == 0 || NodeGrowthOf(n->growth) == 31) return;
    const int32_t g = NodeGrowthOf(n->growth) + 1;
    n->growth = static_cast<uint8_t>((n->growth & 7) | (g << 3));
    CheckNode(gx, gy, *n, -1);
    // Only growth reaching 8, 16 or 24 enters a new class. The terrain of the hex and the two
    // rings around it, 1 + 18 hexes, is then worked out again.
    if (g % 8 != 0) return;
    n->ground_flags |= 1;
    CheckNode(gx, gy, *n, -1);
    RefreshHexTerrain(c, r);
    for (int32_t d = 0; d < 6; ++d) {
        const int32_t e = (d + 1) % 6;
        RefreshHexTerrain(c + HexDirX[d], r + HexDirY[d]);
        RefreshHexTerrain(c + 2 * HexDirX[d], r + 2 * HexDirY[d]);
        RefreshHexTerrain(c + HexDirX[d] + HexDirX[e], r + HexDirY[d] + HexDirY[e]);
    }
}

bool UnitAt(int32_t c, int32_t r) {
    const thexcell* h = HexAt(c, r);
    return h != nullptr && h->unit != nullptr;
}

void VisitForRegrowth(int32_t c, int32_t r) {
    const tmapgrid* m = CurrentMap;
    if (IsOutsideMap(c, r)) return;
    int32_t gx, gy;
    HexToGraphicHex(c, r, gx, gy);
    RegrowNode(c, r, gx, gy);
    // In the first row and in the first column of a row only the centre regrows. Elsewhere two
    // corners follow, each under its own test of two neighbours; a neighbour off the map counts as
    // empty, and RegrowNode also wants this hex empty.
    if (r > m->first_row && c > m->row_first[r]) {
        if (!UnitAt(c + HexDirX[5], r + HexDirY[5]) && !UnitAt(c + HexDirX[0], r + HexDirY[0])) {
            HexCornerToGraphicHex(c, r, 5, gx, gy);
            RegrowNode(c, r, gx, gy);
        }
        if (!UnitAt(c + HexDirX[5], r + HexDirY[5]) && !UnitAt(c + HexDirX[4], r + HexDirY[4])) {
            HexCornerToGraphicHex(c, r, 0, gx, gy);
            RegrowNode(c, r, gx, gy);
        }
    }
}

} // namespace

void SetGroundViewHook(TGroundViewHook* hook) { g_view = hook != nullptr ? hook : &g_no_view; }

void MarkNodeChanged(int32_t gx, int32_t gy) {
    if (tgraphichex* n = NodeAt(gx, gy)) CheckNode(gx, gy, *n, -1);
}

// Lowers the density and stops at 0, or at 127 for a negative amount; the 64-bit difference cannot
// overflow. Terrain state is not refreshed here, so a caller that needs it does so after its last
// node.
void WearNodeDensity(int32_t gx, int32_t gy, int32_t amount) {
    tgraphichex* n = NodeAt(gx, gy);
    if (n == nullptr) return;
    const int64_t d = static_cast<int64_t>(NodeDensityOf(n->grass, n->growth)) - amount;
    SetDensity(*n, static_cast<int32_t>(std::clamp<int64_t>(d, 0, 127)));
    Changed(gx, gy, *n);
}

void ReduceNodeGrowth(int32_t gx, int32_t gy, int32_t amount, int32_t cap) {
    tgraphichex* n = NodeAt(gx, gy);
    if (n == nullptr) return;
    int64_t g = std::max<int64_t>(0, static_cast<int64_t>(NodeGrowthOf(n->growth)) - amount);
    // Growth ends at or below the cap, even with amount 0. With cap 25 and amount 3, 31 gives 28
    // and is cut to 25, while 28 gives 25 and drops on to 23; 20 simply becomes 17.
    if (g > cap) g = cap;
    else if (g == cap - 1 || g == cap) g = cap - 2;
    g = std::clamp<int64_t>(g, 0, 31);
    n->growth = static_cast<uint8_t>((n->growth & 7) | (g << 3));
    Changed(gx, gy, *n);
}

void SetNodeTint(int32_t gx, int32_t gy, int32_t value) {
    tgraphichex* n = NodeAt(gx, gy);
    if (n == nullptr) return;
    // The value is in hundredths of a tint step, and the remainder is the chance of one step more:
    // 250 gives 2, or 3 when the draw is below 50, and -250 mirrors that.
    int32_t t = value / 100;
    const int32_t frac = static_cast<int32_t>((value < 0 ? -static_cast<int64_t>(value) : value) % 100);
    // The draw is made even for a remainder of 0, so each node found takes exactly one value of
    // the stream; skipping it would shift all later draws.
    if (StreamRandom15(100) < frac) t += value < 0 ? -1 : 1;
    ClampTint(*n, t);
    Changed(gx, gy, *n);
}

void AddNodeTint(int32_t gx, int32_t gy, int32_t value) {
    tgraphichex* n = NodeAt(gx, gy);
    if (n == nullptr) return;
    const int32_t a = value / 100;
    if (a >= n->tint) return;
    ClampTint(*n, n->tint + a);
    Changed(gx, gy, *n);
}

void ClearGroundAt(int32_t gx, int32_t gy) {
    if (tgraphichex* n = NodeAt(gx, gy)) {
        // Clears the classes but keeps the low bits: density 77 becomes 5 and growth 31 becomes 7.
        n->grass &= 0xF0;
        n->growth &= 0x3F;
        Changed(gx, gy, *n);
    }
    for (int32_t d = 0; d < 6; ++d) {
        const int32_t x = gx + GraphicDirX[d], y = gy + GraphicDirY[d];
        tgraphichex* n = NodeAt(x, y);
        if (n == nullptr) continue;
        // The six nodes around have both classes halved: density 77 goes from class 9 to 4 and
        // becomes 37, growth 31 goes from class 3 to 1 and becomes 15.
        n->grass = static_cast<uint8_t>((n->grass & 0xF0) | ((n->grass & 15) >> 1));
        n->growth = static_cast<uint8_t>((n->growth & 0x3F) | ((n->growth & 0x80) >> 1));
        Changed(x, y, *n);
    }
}

void WearHexDensity(int32_t c, int32_t r, int32_t amount) {
    ForHexNodes3(c, r, [amount](int32_t gx, int32_t gy) { WearNodeDensity(gx, gy, amount); });
}
void SetHexTint(int32_t c, int32_t r, int32_t value) {
    ForHexNodes3(c, r, [value](int32_t gx, int32_t gy) { SetNodeTint(gx, gy, value); });
}
void AddHexTint(int32_t c, int32_t r, int32_t value) {
    ForHexNodes3(c, r, [value](int32_t gx, int32_t gy) { AddNodeTint(gx, gy, value); });
}

void TrampleHexHard(int32_t c, int32_t r) {
    if (IsOutsideMap(c, r)) return;
    int32_t gx, gy;
    HexToGraphicHex(c, r, gx, gy);
    WearNodeDensity(gx, gy, 9);
    for (int32_t d = 0; d < 6; ++d) WearNodeDensity(gx + GraphicDirX[d], gy + GraphicDirY[d], 3);
}

void ResetHexGround(int32_t c, int32_t r) {
    if (IsOutsideMap(c, r)) return;
    for (int32_t d = 0; d <= 6; ++d) {
        int32_t gx, gy;
        HexCornerToGraphicHex(c, r, d, gx, gy); // 6: the centre
        if (tgraphichex* n = NodeAt(gx, gy)) {
            // Density class 0 with growth 31: RegrowNode skips such a node on both counts, so the
            // ground stays bare.
            n->grass = 0;
            n->growth = 255;
            n->ground_flags |= 1;
        }
    }
    RedrawHexForLocalSide(c, r);
}

// Brings the drawn copies of the hex's seven nodes up to date. Visibility is decided once for the
// hex and also holds if the local side sees the unit on it, so the corners are not judged by the
// hex they round to.
void RedrawHexForLocalSide(int32_t c, int32_t r) {
    const thexcell* h = HexAt(c, r);
    if (h == nullptr) return;
    const int32_t slot = GetVisionSlot(LocalSide);
    const bool seen = h->vis[slot] > 0 || WorldLinks().LocalSideSeesAll() ||
                      (h->unit != nullptr && h->unit->seen_by[slot] > 0);
    for (int32_t d = 0; d <= 6; ++d) {
        int32_t gx, gy;
        HexCornerToGraphicHex(c, r, d, gx, gy);
        if (tgraphichex* n = NodeAt(gx, gy)) CheckNode(gx, gy, *n, seen ? 1 : 0);
    }
}

// Leaves the marks of an object at (c, r): light wear for humans and crates, a tread pattern
// turned to f for vehicles, flattened and scarred ground for buildings. Nodes are written first
// and RefreshTerrainRings comes last, because terrain state is derived from them.
void MarkObjectGround(const tjednotka* o, int32_t c, int32_t r, int32_t f) {
    if (o == nullptr) return;
    int32_t gx, gy;
    if (o->kind == kKindHuman || o->kind == kKindCrate) {
        if (IsOutsideMap(c, r)) return;
        HexToGraphicHex(c, r, gx, gy);
        WearNodeDensity(gx, gy, 3);
        ReduceNodeGrowth(gx, gy, 9, 25);
        for (int32_t d = 0; d < 6; ++d) {
            WearNodeDensity(gx + GraphicDirX[d], gy + GraphicDirY[d], 1);
            ReduceNodeGrowth(gx + GraphicDirX[d], gy + GraphicDirY[d], 3, 25);
        }
        RefreshTerrainRings(c, r, 1);
    } else if (const tvehicle* v = AsVehicle(o)) {
        // The chassis number indexes the table below.
        if (v->chassis < 1 || v->chassis > MaxChassis) return;
        const tdefchassis& ch = tdefvehicles.chassis[v->chassis];
        // Indexed by the weight of a tread cell; slot 0 only fills the place, as weights are 1 or
        // 2.
        const int32_t wear[3] = {0, ch.trample_a, ch.trample_c};
        const int32_t grow[3] = {0, ch.trample_b, ch.trample_d};
        ttread cells[32];
        const int32_t n = TreadPattern(ch.trample_type, Mod6(f), cells);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t k = cells[i].weight;
            HexToGraphicHex(c + cells[i].dx, r + cells[i].dy, gx, gy);
            // The centre of a tread cell takes three times what its corners take, but a corner
            // shared by several cells is worn once for each. Cells beyond the border need no test,
            // since the node functions skip missing nodes.
            WearNodeDensity(gx, gy, 3 * wear[k]);
            ReduceNodeGrowth(gx, gy, 3 * grow[k], 15);
            for (int32_t d = 0; d < 6; ++d) {
                WearNodeDensity(gx + GraphicDirX[d], gy + GraphicDirY[d], wear[k]);
                ReduceNodeGrowth(gx + GraphicDirX[d], gy + GraphicDirY[d], grow[k], 15);
            }
        }
        if (o->size == 3) RefreshTerrainRings(c, r, 2);
        else if (o->size == 4 || o->size == 5) RefreshTerrainRings(c, r, 3);
    } else if (const tbuilding* b = AsBuilding(o)) {
        if (const thexlist* s = b->shape) {
            // The smaller of the two counts keeps the loop inside the list if they disagree.
            const auto n = std::min<int32_t>(s->count, static_cast<int32_t>(s->hexes.size()));
            for (int32_t i = 0; i < n; ++i) ResetHexGround(c + s->hexes[i].x, r + s->hexes[i].y);
        }
        if (const thexlist* ring = b->footprint_ring) {
            const auto n = std::min<int32_t>(ring->count, static_cast<int32_t>(ring->hexes.size()));
            for (int32_t i = 0; i < n; ++i) {
                const int32_t x = c + ring->hexes[i].x, y = r + ring->hexes[i].y;
                if (IsOutsideMap(x, y)) continue;
                // The node on the side of (c, r) is stripped completely; the nodes to either side
                // of it and the centre are only scarred.
                const int32_t e = GetHexDirection(x, y, c, r);
                HexToGraphicHex(x, y, gx, gy);
                if (tgraphichex* nd = NodeAt(gx + GraphicDirX[e], gy + GraphicDirY[e])) {
                    nd->grass = 0;
                    nd->growth = 0;
                    nd->ground_flags |= 1;
                }
                const int32_t scar[3][2] = {{gx + GraphicDirX[(e + 1) % 6], gy + GraphicDirY[(e + 1) % 6]},
                                            {gx + GraphicDirX[(e + 5) % 6], gy + GraphicDirY[(e + 5) % 6]},
                                            {gx, gy}};
                for (const auto& p : scar) {
                    tgraphichex* nd = NodeAt(p[0], p[1]);
                    if (nd == nullptr) continue;
                    int32_t d = NodeDensityOf(nd->grass, nd->growth);
                    // Density loses 30 after anything above 65 is set to 70: 127 becomes 40, 60
                    // becomes 30, 25 becomes 0. A node reached from two ring hexes is lowered
                    // twice, 127 to 40 to 10.
                    if (d > 65) d = 70;
                    d = d <= 30 ? 0 : d - 30;
                    nd->grass = static_cast<uint8_t>((nd->grass & 0xF0) | (d >> 3));
                    // Keeps two of the five growth bits, worth 16 and 1, so growth 31 becomes 17.
                    nd->growth = static_cast<uint8_t>((nd->growth & 0x88) | (d & 7));
                    nd->ground_flags |= 1;
                }
                RedrawHexForLocalSide(x, y);
            }
        }
        RefreshTerrainRings(b->x, b->y, 6);
    }
}

void RegrowGroundStep() {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    // Visits every a-th cell of the map, counted row by row from a random start below a. The
    // stride is drawn before the start, both from stream 1, so their order matters for repeatable
    // results.
    const int32_t a = 60 + StreamRandom1(40);
    int64_t next = StreamRandom1(a);
    int64_t base = 0;
    for (int32_t r = 0; r <= m->last_row; ++r) {
        // A row is counted from column 0, including cells before its first hex, which
        // VisitForRegrowth drops. With rows of 50, stride 70 and start 15, the pass visits column
        // 15 of row 0, then 85 - 50 = column 35 of row 1.
        const int64_t len = std::max<int32_t>(m->row_last[r], 0) + 1;
        while (next < base + len) {
            VisitForRegrowth(static_cast<int32_t>(next - base), r);
            next += a;
        }
        base += len;
    }
}

} // namespace korv
