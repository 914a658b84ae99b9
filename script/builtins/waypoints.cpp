// Route networks from area grids, and routes through them.
#include "script/builtins/waypoints.h"

#include <algorithm>
#include <bit>

#include "core/random.h"
#include "script/areas.h"
#include "world/geometry/hex.h"

namespace korv {

void TWaypointNetwork::Join(int32_t a, int32_t b, uint8_t value) {
    const size_t n = nodes.size();
    joined[static_cast<size_t>(a - 1) * n + (b - 1)] = value;
    joined[static_cast<size_t>(b - 1) * n + (a - 1)] = value;
}

void TWaypointNetwork::Resize(int32_t count) {
    nodes.resize(static_cast<size_t>(count));
    joined.assign(static_cast<size_t>(count) * static_cast<size_t>(count), 0);
}

namespace {

constexpr uint8_t kWalked = 255;

// The work copy of an area grid: 1 for area hexes, then the rings of the
// nodes (node k's six neighbours hold k + 1) and the walked road hexes. A
// border of empty cells goes round it, so that the neighbours of every hex
// of the grid can be read without a bound test: outside is empty.
struct TWorkGrid {
    int32_t width = 0, height = 0;
    size_t stride = 0;
    std::vector<uint8_t> cells;
    explicit TWorkGrid(const tareabitmap& grid)
        : width(std::max(grid.width, 0)), height(std::max(grid.height, 0)), stride(static_cast<size_t>(width) + 2),
          cells(stride * (static_cast<size_t>(height) + 2), 0) {
        for (int32_t y = 0; y < height; ++y) {
            const auto row = grid.bytes.begin() + static_cast<ptrdiff_t>(y) * width;
            std::transform(row, row + width, &At(0, y), [](uint8_t b) { return static_cast<uint8_t>(b != 0 ? 1 : 0); });
        }
    }
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // (x, y) inside the grid or on its border.
    uint8_t& At(int32_t x, int32_t y) { return cells[static_cast<size_t>(y + 1) * stride + static_cast<size_t>(x + 1)]; }
};

struct TRoadStart {
    int32_t x, y, node, dir;
};

// What one step of a road walk found around a hex.
struct TWalkFrame {
    int32_t x, y;
    int8_t dirs[6];
    int8_t count, next;
};

// Marks the hex walked and looks around it. A neighbour in another node's
// ring ends the whole walk with that node. On a dead end the walk jumps four
// hexes straight on when that hex is a road hex, bridging gaps of up to
// three. Otherwise the hex's open neighbours are pushed for the walk to try.
int32_t EnterRoadHex(TWorkGrid& g, int32_t x, int32_t y, int32_t node, int32_t dir, std::vector<TWalkFrame>& stack) {
    for (;;) {
        g.At(x, y) = kWalked;
        TWalkFrame f{x, y, {}, 0, 0};
        int32_t walked = 0;
        for (int32_t k = 0; k < 6; ++k) {
            const uint8_t v = g.At(x + HexDirX[k], y + HexDirY[k]);
            if (v == 1) {
                f.dirs[f.count++] = static_cast<int8_t>(k);
            } else if (v == kWalked) {
                ++walked;
            } else if (v != 0 && v != node + 1) {
                return v - 1;
            }
        }
        if (f.count == 0 && walked == 1) {
            const int32_t jx = x + 4 * HexDirX[dir], jy = y + 4 * HexDirY[dir];
            if (g.Inside(jx, jy) && g.At(jx, jy) == 1) {
                x = jx;
                y = jy;
                continue;
            }
        }
        stack.push_back(f);
        return 0;
    }
}

// A depth-first walk along the road hexes from (x, y); the node it reaches
// first, 0 for none. The stack is explicit: a road area may cover the map.
// It is the caller's, kept from walk to walk, and left empty.
int32_t WalkRoad(TWorkGrid& g, int32_t x, int32_t y, int32_t node, int32_t dir, std::vector<TWalkFrame>& stack) {
    int32_t reached = EnterRoadHex(g, x, y, node, dir, stack);
    while (reached == 0 && !stack.empty()) {
        TWalkFrame& f = stack.back();
        if (f.next == f.count) {
            stack.pop_back();
            continue;
        }
        const int32_t k = f.dirs[f.next++];
        const int32_t nx = f.x + HexDirX[k], ny = f.y + HexDirY[k];
        if (g.At(nx, ny) == 1) reached = EnterRoadHex(g, nx, ny, node, k, stack);
    }
    stack.clear();
    return reached;
}

bool FullHexAt(TWorkGrid& g, int32_t x, int32_t y) {
    if (g.At(x, y) != 1) return false;
    for (int32_t k = 0; k < 6; ++k)
        if (g.At(x + HexDirX[k], y + HexDirY[k]) == 0) return false;
    return true;
}

// The next hex from (x, y) on in row order, the grid's edge rows and columns
// left out, whose seven hexes are area hexes; false when there is none.
bool NextFullHex(TWorkGrid& g, int32_t& x, int32_t& y) {
    for (; y < g.height - 1; ++y, x = 1)
        for (; x < g.width - 1; ++x)
            if (FullHexAt(g, x, y)) return true;
    return false;
}

} // namespace

bool FindWaypointNetwork(const tareabitmap& grid, TWaypointNetwork& out) {
    out.Resize(0);
    TWorkGrid g(grid);
    std::vector<TWaypointNetwork::THex> nodes;
    std::vector<TRoadStart> starts;
    for (int32_t y = 1, x = 1; NextFullHex(g, x, y); ++x) {
        if (static_cast<int32_t>(nodes.size()) == kMaxWaypointNodes) return false;
        nodes.push_back({grid.x0 + x, grid.y0 + y});
        const int32_t k = static_cast<int32_t>(nodes.size());
        for (int32_t d = 0; d < 6; ++d) g.At(x + HexDirX[d], y + HexDirY[d]) = static_cast<uint8_t>(k + 1);
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t e = (d + 1) % 6;
            const int32_t cand[2][2] = {{x + 2 * HexDirX[d], y + 2 * HexDirY[d]},
                                        {x + HexDirX[d] + HexDirX[e], y + HexDirY[d] + HexDirY[e]}};
            for (const auto& c : cand)
                if (g.Inside(c[0], c[1]) && g.At(c[0], c[1]) == 1) starts.push_back({c[0], c[1], k, d});
        }
    }
    out.Resize(static_cast<int32_t>(nodes.size()));
    out.nodes = nodes;
    std::vector<TWalkFrame> stack;
    for (const TRoadStart& s : starts) {
        if (g.At(s.x, s.y) != 1) continue;
        const int32_t c = WalkRoad(g, s.x, s.y, s.node, s.dir, stack);
        if (c > 0 && c <= out.Count()) out.Join(s.node, c, 1);
    }
    return true;
}

namespace {

// Uniform choice among candidates met one by one: the j-th replaces the
// choice when a draw of 0 .. j - 1 gives 0.
struct TRandomPick {
    int32_t seen = 0, choice = 0;
    void Offer(int32_t node) {
        ++seen;
        if (StreamRandom15(seen) == 0) choice = node;
    }
};

bool InAreaGrid(const tareabitmap& a, int32_t x, int32_t y) {
    const int32_t cx = x - a.x0, cy = y - a.y0;
    return cx >= 0 && cy >= 0 && cx < a.width && cy < a.height && (a.At(cx, cy) & 1) != 0;
}

} // namespace

int32_t ChooseWaypointNode(const TWaypointNetwork& net, const TWaypointDestination& d) {
    TRandomPick pick;
    if (d.is_area) {
        if (d.area == nullptr) return 0;
        for (int32_t n = 1; n <= net.Count(); ++n)
            if (InAreaGrid(*d.area, net.nodes[n - 1].x, net.nodes[n - 1].y)) pick.Offer(n);
        return pick.choice;
    }
    if (d.radius > 0) {
        for (int32_t n = 1; n <= net.Count(); ++n)
            if (HexDistance(net.nodes[n - 1].x, net.nodes[n - 1].y, d.x, d.y) <= d.radius) pick.Offer(n);
        if (pick.choice != 0) return pick.choice;
    }
    int32_t best = 0, best_distance = 0;
    for (int32_t n = 1; n <= net.Count(); ++n) {
        const int32_t dist = HexDistance(net.nodes[n - 1].x, net.nodes[n - 1].y, d.x, d.y);
        if (best == 0 || dist < best_distance) best = n, best_distance = dist;
    }
    return best;
}

namespace {

constexpr int32_t kNoPath = 10000;

// Node sets as bit masks, bit n for node n.
using TNodeMask = uint64_t;
static_assert(kMaxWaypointNodes < 64, "a node set is one 64-bit mask");

// Depth-first search for a shortest path, a tie replacing the best path
// with a draw. A branch is entered only when a way from it to the target
// that avoids the nodes on the path so far can come within the best length:
// the branches left out would find nothing and draw nothing, so the paths
// met, their order and the draws are those of the plain search.
struct TPathSearch {
    int32_t count, target = 0;
    const std::vector<TNodeMask>& adjacent; // adjacent[n]: the nodes joined to n
    // Per depth: within[d * (count + 1) + k] holds the nodes at most k hops
    // from the target on ways that avoid the path's nodes at depth d, for k
    // up to the depth's last row; the rows after it would all equal it.
    std::vector<TNodeMask> within;
    TNodeMask visited = 0;
    std::vector<int32_t> path, best_path;
    int32_t best = kNoPath, ties = 0;

    // The rows of one depth, as far as they grow.
    struct TNear {
        const TNodeMask* row;
        int32_t last;
        bool Has(int32_t hops, int32_t n) const { return ((row[std::min(hops, last)] >> n) & 1) != 0; }
    };

    explicit TPathSearch(const std::vector<TNodeMask>& joined)
        : count(static_cast<int32_t>(joined.size()) - 1), adjacent(joined),
          within(static_cast<size_t>(count + 1) * static_cast<size_t>(count + 1)) {}

    // A new search towards t; the tables are kept from the last one.
    void Start(int32_t t) {
        target = t;
        path.clear();
        best_path.clear();
        best = kNoPath;
        ties = 0;
    }

    // Fills the depth's rows for the nodes outside `visited` until they stop
    // growing.
    TNear Within(int32_t depth) {
        TNodeMask* row = &within[static_cast<size_t>(depth) * static_cast<size_t>(count + 1)];
        TNodeMask reached = TNodeMask{1} << target, frontier = reached;
        row[0] = reached;
        int32_t k = 0;
        while (frontier != 0 && k < count) {
            TNodeMask next = 0;
            for (TNodeMask f = frontier; f != 0; f &= f - 1) next |= adjacent[std::countr_zero(f)];
            frontier = next & ~reached & ~visited;
            reached |= frontier;
            row[++k] = reached;
        }
        return {row, k};
    }

    bool Reaches(int32_t from) { return Within(0).Has(count, from); }

    void Enter(int32_t a) {
        const int32_t depth = static_cast<int32_t>(path.size()) - 1;
        if (depth >= best) return;
        visited |= TNodeMask{1} << a;
        const TNear near = Within(depth);
        for (TNodeMask c = adjacent[a] & ~visited; c != 0; c &= c - 1) {
            const int32_t n = std::countr_zero(c);
            if (n != target) {
                const int32_t hops = best - depth - 1;
                if (hops < 1 || !near.Has(hops, n)) continue;
            }
            path.push_back(n);
            if (n == target) {
                if (depth + 1 < best) {
                    best = depth + 1;
                    best_path = path;
                    ties = 1;
                } else if (StreamRandom15(++ties) == 0) {
                    best_path = path;
                }
            } else {
                Enter(n);
            }
            path.pop_back();
        }
        visited &= ~(TNodeMask{1} << a);
    }
};

} // namespace

std::vector<int32_t> WaypointRoute(const TWaypointNetwork& net, const std::vector<int32_t>& chosen) {
    std::vector<int32_t> route;
    if (chosen.empty() || net.Count() > kMaxWaypointNodes) return route;
    // The nodes joined to each node, once for every search of the route.
    std::vector<TNodeMask> adjacent(static_cast<size_t>(net.Count()) + 1, 0);
    for (int32_t a = 1; a <= net.Count(); ++a) {
        const uint8_t* row = &net.joined[static_cast<size_t>(a - 1) * net.nodes.size()];
        for (int32_t b = 1; b <= net.Count(); ++b)
            if (row[b - 1] == 1) adjacent[a] |= TNodeMask{1} << b;
    }
    int32_t current = chosen[0];
    route.push_back(current);
    TPathSearch s(adjacent);
    for (size_t i = 1; i < chosen.size(); ++i) {
        const int32_t t = chosen[i];
        if (t == current) continue;
        s.Start(t);
        if (!s.Reaches(current)) continue;
        s.path.push_back(current);
        s.Enter(current);
        route.insert(route.end(), s.best_path.begin() + 1, s.best_path.end());
        current = t;
    }
    return route;
}

} // namespace korv
