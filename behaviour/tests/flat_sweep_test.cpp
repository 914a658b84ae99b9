// The human sweep against a plain one written from its rules (each step
// priced on its own by StepCostFlat and offered through PushFlat, each node
// taken through PopFlat): over a table of maps (slopes, surfaces, grounds,
// closed and blocked hexes, occupants of every state, the map's and the
// grid's edges, goals, lists about to fill, the expansion cap) both leave
// the same costs, lists, best goal and count after every sweep of a
// deepening search, and take the same nodes in the same order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "behaviour/search/flat_sweep.h"
#include "behaviour/search/search_engine.h"
#include "behaviour/search/search_work.h"
#include "behaviour/search/step_costs.h"
#include "bench/large_map.h"
#include "world/geometry/hex.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"
#include "world/tests/objmap_fixture.h"

namespace korv {
namespace {

// The nodes taken, as (x, y, cost) packed in one number each.
std::vector<int64_t> taken_nodes;
int64_t TakenNode(int32_t x, int32_t y, int32_t cost) {
    return static_cast<int64_t>(x) << 48 | static_cast<int64_t>(y) << 32 | static_cast<uint32_t>(cost);
}
void NoteTaken(const tjednotka*, int32_t x, int32_t y, int32_t, int32_t, int32_t cost) {
    taken_nodes.push_back(TakenNode(x, y, cost));
}

// The plain sweep of a human with cost limit `limit`.
void PlainHumanSweep(tsearchwork& w, tjednotka* u, int32_t limit, bool heuristic) {
    tsearchnode n;
    for (;;) {
        if (++w.expansions > kExpansionCap) {
            w.budget_out = true;
            return;
        }
        if (!PopFlat(w, n)) return;
        taken_nodes.push_back(TakenNode(n.x, n.y, n.cost));
        for (const int32_t d : kFlatOrder) {
            const int32_t x = n.x + HexDirX[d], y = n.y + HexDirY[d];
            if (!InSearchGrid(x, y)) continue;
            if (w.cost[FlatIndex(x, y)] <= n.cost + 25) continue;
            const uint16_t step = StepCostFlat(w, u, x, y, d);
            if (step == 0) continue;
            const int32_t c = n.cost + step;
            int32_t f = c;
            if (heuristic) f += HexDistance(x, y, w.target_x, w.target_y) * w.heuristic;
            PushFlat(w, x, y, f <= limit, c, d + 1, n.plan);
        }
    }
}

// What a sweep leaves: the lists' ends and nodes, the costs, the best goal,
// the count of expansions.
struct TSweepState {
    int32_t front = 0, back = 0, best_score = 0, best_plan = 0, expansions = 0;
    bool budget_out = false, current_front = false;
    std::vector<int16_t> cost;
    std::vector<int64_t> nodes;

    static TSweepState Of(const tsearchwork& w) {
        TSweepState s;
        s.front = w.front;
        s.back = w.back;
        s.best_score = w.best_score;
        s.best_plan = w.best_plan;
        s.expansions = w.expansions;
        s.budget_out = w.budget_out;
        s.current_front = w.current_front;
        s.cost.assign(w.cost, w.cost + kFlatStates);
        const auto note = [&](const tsearchnode& n) {
            s.nodes.push_back(TakenNode(n.x, n.y, n.cost));
            s.nodes.push_back(static_cast<int64_t>(n.facing) << 40 | static_cast<int64_t>(n.gear) << 32 |
                              static_cast<uint32_t>(n.plan));
        };
        for (int32_t i = 0; i < w.front - 1; ++i) note(w.nodes[i]);
        for (int32_t i = w.back; i < kSearchNodes; ++i) note(w.nodes[i]);
        return s;
    }
    // The first difference from `o`, empty when there is none.
    std::string Against(const TSweepState& o) const {
        const auto field = [](const char* name, int64_t a, int64_t b) {
            return a == b ? std::string() : std::string(name) + " " + std::to_string(a) + " against " + std::to_string(b);
        };
        for (const std::string& d :
             {field("front", front, o.front), field("back", back, o.back), field("best score", best_score, o.best_score),
              field("best plan", best_plan, o.best_plan), field("expansions", expansions, o.expansions),
              field("budget out", budget_out, o.budget_out), field("current list", current_front, o.current_front)})
            if (!d.empty()) return d;
        for (int32_t i = 0; i < kFlatStates; ++i)
            if (cost[i] != o.cost[i])
                return "cost of " + std::to_string(i / kSearchRows) + "," + std::to_string(i % kSearchRows) + " " +
                       std::to_string(cost[i]) + " against " + std::to_string(o.cost[i]);
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i] != o.nodes[i]) return "list node " + std::to_string(i / 2);
        return {};
    }
};

// A map, a searching human and the search's start.
struct TSweepCase {
    const char* name;
    bool largest;            // the largest map (else 40 x 30)
    uint32_t terrain;        // seed of every hex's slope, surface and ground; 0 keeps the map's
    int32_t closed_every;    // every n-th hex closed or blocked (0: none)
    int32_t occupants;       // humans standing about, of every state and three sides
    int32_t sx, sy;          // the start; negative: counted from the map's last row / a row's last hex
    int32_t limit, sweeps;   // the deepening: sweeps with limits limit * k / sweeps
    bool heuristic, wall_pass;
    int32_t goals;           // goal hexes, exact and weighted
    int32_t room;            // nodes the lists have room for (0: all)
    int32_t nervousness;
    bool open_edges;         // people may walk up to the map's edge
};

uint32_t Mix(uint32_t a, uint32_t b) {
    uint32_t v = a * 2654435761u ^ (b + 0x9e3779b9u) * 40503u;
    v ^= v >> 15;
    v *= 2246822519u;
    return v ^ (v >> 13);
}

class FlatSweepAgainstPlain : public ObjMapWorld {
protected:
    // The case's map and occupants; the searching human.
    tjednotka* Build(const TSweepCase& c) {
        if (c.largest) {
            FreeMapGrid(CurrentMap);
            TMapBuilder b(bench::kWidth, bench::kRows);
            b.GrassEverywhere(0, 0).Heights(
                [](int32_t x, int32_t y) { return static_cast<uint8_t>(bench::Terrain(x, y) / 2); });
            b.Preprocess();
        }
        const tmapgrid& m = *CurrentMap;
        const int32_t sy = c.sy >= 0 ? c.sy : m.last_row + 1 + c.sy;
        const int32_t sx = c.sx >= 0 ? m.row_first[sy] + c.sx : m.row_last[sy] + 1 + c.sx;
        int32_t k = 0;
        for (int32_t y = m.first_row; y <= m.last_row; ++y)
            for (int32_t x = m.row_first[y]; x <= m.row_last[y]; ++x, ++k) {
                thexcell& h = Hex(x, y);
                if (c.terrain != 0) {
                    // Every steepness and slope direction, surface and ground
                    // kind, and now and then one a human may not enter: a
                    // slope past the table or of no direction, a surface past
                    // it, a ground that stops people or lies past the kinds.
                    const uint32_t v = Mix(static_cast<uint32_t>(x * 1000 + y), c.terrain);
                    const int32_t steep = static_cast<int32_t>(v % 5);
                    h.slope = static_cast<uint8_t>(steep * 8 + static_cast<int32_t>((v >> 3) % 6));
                    h.surface = static_cast<uint8_t>((v >> 8) % 65);
                    h.ground = static_cast<uint8_t>(1 + (v >> 16) % 20);
                    switch ((v >> 24) % 24) {
                    case 0: h.slope = static_cast<uint8_t>(54 + (v >> 30)); break;
                    case 1: h.slope = static_cast<uint8_t>(steep * 8 + 6 + (v >> 31)); break;
                    case 2: h.surface = static_cast<uint8_t>(65 + (v >> 31)); break;
                    case 3: h.ground = 3; break;
                    case 4: h.ground = 21; break;
                    case 5: h.ground = 0; break;
                    default: break;
                    }
                }
                // The edge zones' blocking lifted: the map's edge is the grid's.
                if (c.open_edges) h.move_flags = 0;
                if (c.closed_every > 0 && (x != sx || y != sy) && Mix(static_cast<uint32_t>(k), 7) % c.closed_every == 0) {
                    if (k % 2 == 0) h.closed = 1;
                    else h.move_flags = static_cast<uint8_t>(4 << (k / 2 % 2));
                }
            }
        for (int32_t i = 0; i < c.occupants; ++i) {
            const int32_t y = m.first_row + static_cast<int32_t>(Mix(static_cast<uint32_t>(i), 11) % (m.last_row + 1));
            const int32_t x = m.row_first[y] + static_cast<int32_t>(Mix(static_cast<uint32_t>(i), 13) %
                                                                    (m.row_last[y] - m.row_first[y] + 1));
            if ((x == sx && y == sy) || Hex(x, y).unit != nullptr) continue;
            tjednotka* o = Placed(kKindHuman, 1, x, y, 0, 1 + i % 3);
            // States 1..4 and two past them, which add nothing.
            o->state = static_cast<uint8_t>(1 + i % 6);
            if (i % 5 == 0) o->activity = 43;
        }
        VisionSlot[3] = 3;
        tjednotka* u = Placed(kKindHuman, 1, sx, sy, 0, 1);
        u->state = 1;
        u->nervousness = static_cast<uint8_t>(c.nervousness);
        return u;
    }

    // The search's start as the drivers leave it before the first sweep.
    static void Start(const TSweepCase& c, tsearchwork& w, const tjednotka* u) {
        ResetSearchFlat(w);
        w.best_plan = 0;
        w.wall_pass = c.wall_pass;
        w.heuristic = 25;
        w.target_x = u->x + 17;
        w.target_y = u->y - 9;
        const tmapgrid& m = *CurrentMap;
        for (int32_t i = 0; i < c.goals; ++i) {
            const int32_t y = m.first_row + static_cast<int32_t>(Mix(static_cast<uint32_t>(i), 17) % (m.last_row + 1));
            const int32_t x = m.row_first[y] + static_cast<int32_t>(Mix(static_cast<uint32_t>(i), 19) %
                                                                    (m.row_last[y] - m.row_first[y] + 1));
            w.goal[FlatIndex(x, y)] = static_cast<uint8_t>(i % 3 == 0 ? 0 : 1 + i * 37 % kMaxGoalWeight);
        }
        PushFlat(w, u->x, u->y, true, 0, 0, 0);
        if (c.room > 0) {
            // The next list full of nodes that are stale when taken.
            w.back = w.front - 1 + c.room;
            for (int32_t i = w.back; i < kSearchNodes; ++i) {
                w.nodes[i] = tsearchnode{};
                w.nodes[i].cost = -1;
            }
        }
    }

    // The deepening of case c with the sweep `fast` or the plain one: the
    // state after every sweep, the nodes taken in `order`.
    std::vector<TSweepState> Run(const TSweepCase& c, tjednotka* u, bool fast, bool observed,
                                 std::vector<int64_t>& order) {
        tsearchwork& w = SearchWork();
        Start(c, w, u);
        taken_nodes.clear();
        SetExpansionObserver(observed ? NoteTaken : nullptr);
        BeginSearchSweeps();
        std::vector<TSweepState> states;
        for (int32_t k = 1; k <= c.sweeps; ++k) {
            const int32_t l = c.limit * k / c.sweeps;
            if (fast) Sweep(w, u, TExpansion::Flat, l, c.heuristic);
            else PlainHumanSweep(w, u, l, c.heuristic);
            SwitchLists(w);
            states.push_back(TSweepState::Of(w));
            if (IsCurrentListEmpty(w) || w.budget_out) break;
        }
        SetExpansionObserver(nullptr);
        order = taken_nodes;
        return states;
    }
};

TEST_F(FlatSweepAgainstPlain, TakesTheSameNodesAndLeavesTheSameState) {
    // name, largest, terrain, closed, occupants, start, limit, sweeps, heuristic, wall pass, goals, room,
    // nervousness, open edges
    const TSweepCase cases[] = {
        {"flat grass", false, 0, 0, 0, 20, 15, 3000, 5, false, false, 0, 0, 0, false},
        {"slopes, surfaces and grounds", false, 1, 0, 0, 20, 15, 4000, 5, false, false, 0, 0, 0, false},
        {"closed and blocked hexes", false, 2, 5, 0, 3, 10, 4000, 4, false, false, 0, 0, 0, false},
        {"occupants held back", false, 3, 9, 60, 10, 20, 5000, 5, false, false, 0, 0, 9, false},
        {"occupants passed through walls", false, 4, 9, 60, 10, 20, 5000, 5, false, true, 0, 0, 200, false},
        {"exact and weighted goals", false, 5, 11, 20, 30, 5, 5000, 5, false, false, 40, 0, 3, false},
        {"heuristic toward a target", false, 6, 13, 20, 5, 25, 3000, 3, true, false, 10, 0, 5, false},
        {"lists about to fill", false, 7, 0, 10, -3, -3, 5000, 5, false, false, 5, 60, 1, false},
        {"from the map's edge zone", false, 11, 0, 10, 1, 1, 3000, 5, false, false, 5, 0, 1, false},
        {"last hex of the last row", true, 0, 17, 200, -1, -1, 5000, 3, false, false, 20, 0, 4, true},
        {"first hex of the first row", true, 0, 17, 200, 0, 0, 5000, 3, true, false, 20, 0, 4, true},
        {"along the grid's edges", true, 12, 0, 50, 1, 100, 9000, 3, false, false, 0, 0, 4, true},
        {"the largest map up to the cap", true, 0, 0, 400, 80, 100, 32000, 5, false, false, 30, 0, 2, false},
        {"rough largest map up to the cap", true, 10, 23, 400, 40, 60, 32000, 5, false, true, 30, 0, 7, true},
    };
    int32_t capped = 0, refused = 0;
    for (const TSweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        tjednotka* u = Build(c);
        std::vector<int64_t> plain_order, fast_order, unobserved_order;
        const std::vector<TSweepState> plain = Run(c, u, false, true, plain_order);
        const std::vector<TSweepState> fast = Run(c, u, true, true, fast_order);
        const std::vector<TSweepState> unobserved = Run(c, u, true, false, unobserved_order);
        ASSERT_EQ(fast.size(), plain.size());
        ASSERT_EQ(unobserved.size(), plain.size());
        for (size_t k = 0; k < plain.size(); ++k) {
            EXPECT_EQ(fast[k].Against(plain[k]), "") << "sweep " << k + 1;
            EXPECT_EQ(unobserved[k].Against(plain[k]), "") << "sweep " << k + 1 << " unobserved";
        }
        EXPECT_GT(plain_order.size(), 200u);
        EXPECT_TRUE(fast_order == plain_order) << "taken " << fast_order.size() << " against " << plain_order.size();
        EXPECT_TRUE(unobserved_order.empty());
        capped += plain.back().budget_out ? 1 : 0;
        for (const TSweepState& s : plain) refused += s.front > s.back ? 1 : 0;
    }
    // The table reaches the cap and fills the lists.
    EXPECT_GE(capped, 2);
    EXPECT_GE(refused, 1);
}

} // namespace
} // namespace korv
