/*
 * Turns the hex heights of the loaded map into node heights, a slope code per hex and a shade per
 * node. The slope code is the steepness, limited to 6, times 8, with the uphill direction in the
 * low three bits. ComputeHexSlopes leaves the full steepness in a shared table;
 * DetermineUphillDirections reads it to settle the directions and then empties it, so they run in
 * that order.
 */
#include "world/map/preprocess.h"

#include <vector>

#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"

namespace korv {

namespace {

// Steepness of every hex before it is limited to 6, kept between the slope
// and the uphill-direction steps. Indexed [row][column] like the grid.
std::vector<int16_t> g_steepness;

int16_t& Steepness(int32_t x, int32_t y) {
    return g_steepness[static_cast<size_t>(y) * kMapRowCells + static_cast<size_t>(x)];
}

// Goes row by row; the voting in DetermineUphillDirections depends on this order, because a
// direction just set is seen by the hexes after it.
template <typename F> void ForEachHex(F&& f) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    for (int32_t r = m->first_row; r <= m->last_row; ++r)
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) f(c, r);
}

// The steepness is read and written at the map's hexes only: a table of the
// map's rows, cleared, is all it needs (a small map clears a few rows, not
// the whole grid's).
void ClearSteepness() {
    const size_t rows = CurrentMap ? static_cast<size_t>(CurrentMap->last_row) + 1 : 0;
    g_steepness.assign(rows * kMapRowCells, 0);
}

// Recovers the steepness from the slope codes, 22 giving 2. Values come back limited to 6.
void FillSteepnessFromSlopes() {
    ClearSteepness();
    ForEachHex([](int32_t c, int32_t r) { Steepness(c, r) = static_cast<int16_t>(Hex(c, r).slope >> 3); });
}

// A hex's height and those of its six neighbours on the map.
struct TNeighbourHeights {
    int32_t own = 0;
    int32_t height[6] = {};
    bool on_map[6] = {};
};

// A neighbour off the map keeps height 0, so on_map must be tested before a height is used.
TNeighbourHeights NeighbourHeights(int32_t x, int32_t y) {
    TNeighbourHeights n;
    n.own = Hex(x, y).height;
    for (int d = 0; d < 6; ++d) {
        const thexcell* h = HexAt(x + HexDirX[d], y + HexDirY[d]);
        n.on_map[d] = h != nullptr;
        if (h != nullptr) n.height[d] = h->height;
    }
    return n;
}

void HeightRange(const TNeighbourHeights& n, int32_t& low, int32_t& high) {
    // Starting from the hex itself keeps high from falling below its own height, so the steepness
    // is never negative.
    low = high = n.own;
    for (int d = 0; d < 6; ++d) {
        if (!n.on_map[d]) continue;
        if (n.height[d] < low) low = n.height[d];
        if (n.height[d] > high) high = n.height[d];
    }
}

// Corner k lies between the neighbours of directions k - 1 and k.
int32_t EdgeHeight(const TNeighbourHeights& n, int32_t k) {
    int32_t h = n.own;
    // Adding 5 instead of subtracting 1 keeps the index in range: corner 0 takes directions 5 and
    // 0.
    for (int32_t d : {(k + 5) % 6, k})
        if (n.on_map[d] && n.height[d] > h) h = n.height[d];
    return h;
}

} // namespace

void GetNeighbourHeightRange(int32_t x, int32_t y, int32_t& low, int32_t& high) {
    HeightRange(NeighbourHeights(x, y), low, high);
}

int32_t GetHexEdgeHeight(int32_t x, int32_t y, int32_t k) { return EdgeHeight(NeighbourHeights(x, y), k); }

void ComputeCornerHeights() {
    ForEachHex([](int32_t c, int32_t r) {
        // The neighbours are looked up once for the centre and the six edges.
        const TNeighbourHeights n = NeighbourHeights(c, r);
        int32_t low, high;
        HeightRange(n, low, high);
        const int32_t own = 2 * n.own;
        int32_t gx, gy;
        HexToGraphicHex(c, r, gx, gy);
        // Node heights count half levels, so low + high is the mean of the two. The centre never
        // lies below the hex itself: low 1 and high 6 give 7 for own height 2, but 10 for own
        // height 5.
        Node(gx, gy).height = static_cast<uint8_t>(low + high >= own ? low + high : own);
        for (int k = 0; k < 6; ++k)
            Node(gx + HexDirX[k], gy + HexDirY[k]).height = static_cast<uint8_t>(2 * EdgeHeight(n, k));
    });
}

void ComputeHexSlopes() {
    ClearSteepness();
    ForEachHex([](int32_t c, int32_t r) {
        int32_t low, high;
        GetNeighbourHeightRange(c, r, low, high);
        thexcell& h = Hex(c, r);
        // Own height 3 with a highest neighbour of 5 gives steepness 2 and slope 22. Steepness 9
        // stays 9 in the table but gives slope 54.
        const int32_t steep = high - h.height;
        Steepness(c, r) = static_cast<int16_t>(steep);
        // Direction 6 until the uphill pass decides; the steepness is limited
        // to 6 once the directions are known.
        h.slope = steep == 0 ? 0 : static_cast<uint8_t>((steep < 6 ? steep : 6) * 8 + 6);
    });
}

// First settles the hexes with exactly one clear uphill neighbour, then lets the others take a
// direction from their settled neighbours until a pass settles nothing. A hex left over keeps
// direction 6; at steepness 6 its slope is then 54, which HumanMayEnter refuses.
void DetermineUphillDirections() {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    if (g_steepness.size() < (static_cast<size_t>(m->last_row) + 1) * kMapRowCells) FillSteepnessFromSlopes();
    // Counters per hex and direction; they are never reset between passes.
    // Only the map's own rows have counters.
    std::vector<uint8_t> counters(static_cast<size_t>(m->last_row + 1) * (kMapRowCells + 1) * 6, 0);
    auto counter = [&](int32_t c, int32_t r, int32_t l) -> uint8_t& {
        return counters[(static_cast<size_t>(r) * (kMapRowCells + 1) + static_cast<size_t>(c)) * 6 +
                        static_cast<size_t>(l)];
    };
    auto set_dir = [](int32_t c, int32_t r, int32_t d) {
        thexcell& h = Hex(c, r);
        h.slope = static_cast<uint8_t>((h.slope & ~7) | d);
    };

    ForEachHex([&](int32_t c, int32_t r) {
        const int32_t steep = Steepness(c, r);
        if (steep < 1) return;
        const int32_t height = Hex(c, r).height;
        int matches = 0, found = 6;
        for (int l = 0; l < 6; ++l) {
            const thexcell* n = HexAt(c + HexDirX[l], r + HexDirY[l]);
            bool ok = n != nullptr && n->height - height == steep;
            if (ok) {
                const int32_t ox = c - HexDirX[l], oy = r - HexDirY[l];
                const thexcell* o = HexAt(ox, oy);
                // Height plus steepness is the highest level around the opposite hex, and this hex
                // must reach it. At height 3, an opposite hex of height 1 passes with steepness 2
                // and fails with 3.
                ok = o == nullptr || height >= o->height + Steepness(ox, oy);
            }
            counter(c, r, l) = ok ? 1 : 0;
            if (ok) {
                ++matches;
                found = l;
            }
        }
        // With no match or several the direction stays 6, and each matching counter enters the
        // voting with 1.
        if (matches == 1) set_dir(c, r, found);
    });

    bool changed = true;
    while (changed) {
        changed = false;
        ForEachHex([&](int32_t c, int32_t r) {
            if (Steepness(c, r) < 1 || (Hex(c, r).slope & 7) != 6) return;
            for (int k = 0; k < 6; ++k) {
                const int32_t nx = c + HexDirX[k], ny = r + HexDirY[k];
                const thexcell* n = HexAt(nx, ny);
                // A flat hex has slope 0, which would read as a vote for direction 0.
                if (n == nullptr || Steepness(nx, ny) < 1) continue;
                const int32_t d = n->slope & 7;
                if (d <= 5) ++counter(c, r, d);
            }
            // Starting at 2 without ties demands at least two votes. As the counters carry over,
            // one settled neighbour can supply them in two passes. The lowest direction wins a
            // tie.
            int32_t best = 2, ties = 0;
            for (int l = 0; l < 6; ++l) {
                const int32_t v = counter(c, r, l);
                if (v > best) {
                    best = v;
                    ties = 1;
                } else if (v == best) {
                    ++ties;
                }
            }
            if (ties > 0) {
                for (int l = 0; l < 6; ++l) {
                    if (counter(c, r, l) == best) {
                        set_dir(c, r, l);
                        break;
                    }
                }
                changed = true;
            }
        });
    }
    // Once emptied, the table is rebuilt from the slopes if the directions are determined again
    // without ComputeHexSlopes.
    g_steepness.clear();
}

void ComputeGroundShading() {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    // The weights add up to 0, so a node standing equally far above all six neighbours gets no
    // shade.
    static constexpr int32_t kWeight[6] = {-1, -2, -1, 1, 2, 1};
    for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy) {
        for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx) {
            tgraphichex& n = Node(gx, gy);
            int32_t sum = 0;
            for (int j = 0; j < 6; ++j) {
                const tgraphichex* o = NodeAt(gx + HexDirX[j], gy + HexDirY[j]);
                if (o != nullptr) sum += (n.height - o->height) * kWeight[j];
            }
            n.shade_raw = static_cast<int8_t>(sum);
            // The division rounds towards zero: -3 gives -1, while 9 gives 4 and is then limited
            // to 3.
            int32_t shade = sum / 2;
            if (shade > 3) shade = 3;
            if (shade < -3) shade = -3;
            n.shade = static_cast<int8_t>(shade);
        }
    }
}

void ClearNegativeTints() {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy)
        for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx)
            if (Node(gx, gy).tint < 0) Node(gx, gy).tint = 0;
}

void PreprocessMap() {
    if (CurrentMap == nullptr) return;
    ComputeCornerHeights();
    ComputeHexSlopes();
    DetermineUphillDirections();
    ComputeGroundShading();
    PrepareTerrainState();
}

} // namespace korv
