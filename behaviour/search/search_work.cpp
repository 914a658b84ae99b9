#include "behaviour/search/search_work.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "world/rules/def_constants.h"
#include "world/state/statehash.h"

namespace korv {

namespace {

tsearchwork work_record{};

inline int16_t StoredCost(int32_t cost) { return static_cast<int16_t>(std::min(cost, kMaxStoredCost)); }

// Steps 2 to 4 of an offer: the price test, the goal score and the place in
// a list. False when the node is not to be placed.
inline bool Admit(tsearchwork& w, int32_t cost, int32_t known, uint8_t weight, int32_t code) {
    if (cost >= known) return false;
    if (weight == 0) {
        if (cost < w.best_score) {
            w.best_score = cost;
            w.best_plan = code;
        }
        return false;
    }
    // Both lists together hold every node: refused, the state stays unreached.
    if (w.front > w.back) return false;
    if (weight != kNoGoal) {
        const int32_t score = cost + 5 * weight;
        if (score < w.best_score) {
            w.best_score = score;
            w.best_plan = code;
        }
    }
    return true;
}

inline void Place(tsearchwork& w, bool to_current, const tsearchnode& n) {
    if (to_current == w.current_front) {
        w.nodes[w.front - 1] = n;
        ++w.front;
    } else {
        w.nodes[w.back - 1] = n;
        --w.back;
    }
}

inline tsearchnode Node(int32_t x, int32_t y, int32_t f, int32_t gear, int32_t plan, int32_t cost) {
    tsearchnode n;
    n.x = static_cast<int16_t>(x);
    n.y = static_cast<int16_t>(y);
    n.facing = static_cast<uint8_t>(f);
    n.gear = static_cast<uint8_t>(gear);
    n.plan = plan;
    n.cost = cost;
    return n;
}

// Takes the oldest slot of the current list and refills it with the newest
// node; repeats past stale nodes.
template <class Index> bool Take(tsearchwork& w, tsearchnode& out, Index index) {
    for (;;) {
        if (IsCurrentListEmpty(w)) return false;
        if (w.current_front) {
            out = w.nodes[0];
            --w.front;
            w.nodes[0] = w.nodes[w.front - 1];
        } else {
            out = w.nodes[kSearchNodes - 1];
            ++w.back;
            w.nodes[kSearchNodes - 1] = w.nodes[w.back - 1];
        }
        if (w.cost[index(out)] == out.cost) return true;
    }
}

// Fills the cost grid with "not reached" by copying a block of it, which
// runs at the speed of a memset.
void FillCosts(int16_t* cost, int32_t n) {
    static const auto block = [] {
        std::array<int16_t, 4096> b;
        b.fill(static_cast<int16_t>(kMaxStoredCost));
        return b;
    }();
    while (n > 0) {
        const int32_t k = std::min<int32_t>(n, static_cast<int32_t>(block.size()));
        std::memcpy(cost, block.data(), static_cast<size_t>(k) * sizeof(int16_t));
        cost += k;
        n -= k;
    }
}

void ResetCommon(tsearchwork& w, TSearchLayout layout, int32_t costs, int32_t goals) {
    w.front = 1;
    w.back = kSearchNodes;
    w.current_front = true;
    w.best_score = kNoScore;
    w.budget_out = false;
    w.expansions = 0;
    w.layout = layout;
    FillCosts(w.cost, costs);
    std::memset(w.goal, kNoGoal, static_cast<size_t>(goals));
}

} // namespace

tsearchwork& SearchWork() { return work_record; }

void ResetSearchWorkFigures() {
    tsearchwork& w = work_record;
    w.best_score = kNoScore;
    w.best_plan = 0;
    w.goals_marked = false;
    w.wall_pass = false;
    w.clearing = false;
    w.plan_limit = kFarPlanLimit;
}

int32_t AppendPlanMove(int32_t c, int32_t m, int32_t limit, bool seven) {
    if (c >= limit) return c;
    if (c == 0) return m;
    if (c < 16) return c + 16 * m;
    if (c < 256) return c + 256 * m;
    if (c < 4096) return c + 4096 * m;
    if (!seven) return c;
    if (c < 65536) return c + 65536 * m;
    if (c < 1048576) return c + 1048576 * m;
    if (c < 16777216) return c + 16777216 * m;
    return c;
}

void ResetSearchFlat(tsearchwork& w) {
    ResetCommon(w, TSearchLayout::Flat, kFlatStates, kFlatStates);
    w.goals_marked = true;
}
void ResetSearchFacing(tsearchwork& w) { ResetCommon(w, TSearchLayout::Facing, kFacingStates, kFacingStates); }
void ResetSearchDual(tsearchwork& w) { ResetCommon(w, TSearchLayout::Dual, kDualStates, kFacingStates); }

void PushFlat(tsearchwork& w, int32_t x, int32_t y, bool to_current, int32_t cost, int32_t move, int32_t parent) {
    const int32_t code = AppendPlanMove(parent, move, micrologic.min_plan, false);
    const int32_t i = FlatIndex(x, y);
    if (!Admit(w, cost, w.cost[i], w.goal[i], code)) return;
    Place(w, to_current, Node(x, y, 0, 0, code, cost));
    w.cost[i] = StoredCost(cost);
}

void PushFacing4(tsearchwork& w, int32_t x, int32_t y, int32_t f, bool to_current, int32_t cost, int32_t move,
                 int32_t parent) {
    const int32_t code = AppendPlanMove(parent, move, micrologic.min_plan, false);
    const int32_t i = FacingIndex(x, y, f);
    if (!Admit(w, cost, w.cost[i], w.goal[i], code)) return;
    Place(w, to_current, Node(x, y, f, 0, code, cost));
    w.cost[i] = StoredCost(cost);
}

void PushFacing7(tsearchwork& w, int32_t x, int32_t y, int32_t f, bool to_current, int32_t cost, int32_t move,
                 int32_t parent) {
    const int32_t code = AppendPlanMove(parent, move, kFarPlanLimit, true);
    const int32_t i = FacingIndex(x, y, f);
    if (!Admit(w, cost, w.cost[i], w.goal[i], code)) return;
    Place(w, to_current, Node(x, y, f, 0, code, cost));
    w.cost[i] = StoredCost(cost);
    w.cost[FacingIndex(x, y, kAnyFacing)] = StoredCost(cost);
}

void PushDual4(tsearchwork& w, int32_t x, int32_t y, int32_t f, int32_t gear, bool to_current, int32_t cost,
               int32_t move, int32_t parent) {
    const int32_t code = AppendPlanMove(parent, move, micrologic.min_plan, false);
    const int32_t i = DualIndex(x, y, f, gear);
    if (!Admit(w, cost, w.cost[i], w.goal[FacingIndex(x, y, f)], code)) return;
    Place(w, to_current, Node(x, y, f, gear, code, cost));
    w.cost[i] = StoredCost(cost);
}

void PushDual7(tsearchwork& w, int32_t x, int32_t y, int32_t f, int32_t gear, bool to_current, int32_t cost,
               int32_t move, int32_t parent) {
    const int32_t code = AppendPlanMove(parent, move, kFarPlanLimit, true);
    const int32_t i = DualIndex(x, y, f, gear);
    if (!Admit(w, cost, w.cost[i], w.goal[FacingIndex(x, y, f)], code)) return;
    Place(w, to_current, Node(x, y, f, gear, code, cost));
    w.cost[i] = StoredCost(cost);
    w.cost[DualIndex(x, y, kAnyFacing, 1)] = StoredCost(cost);
    w.cost[DualIndex(x, y, kAnyFacing, 2)] = StoredCost(cost);
}

bool PopFlat(tsearchwork& w, tsearchnode& n) {
    return Take(w, n, [](const tsearchnode& k) { return FlatIndex(k.x, k.y); });
}
bool PopFacing(tsearchwork& w, tsearchnode& n) {
    return Take(w, n, [](const tsearchnode& k) { return FacingIndex(k.x, k.y, k.facing); });
}
bool PopDual(tsearchwork& w, tsearchnode& n) {
    return Take(w, n, [](const tsearchnode& k) { return DualIndex(k.x, k.y, k.facing, k.gear); });
}

bool IsCurrentListEmpty(const tsearchwork& w) { return w.current_front ? w.front == 1 : w.back == kSearchNodes; }

void HashSearchWork(TStateHasher& h) {
    const tsearchwork& w = work_record;
    h.Add(static_cast<uint8_t>(w.clearing));
    h.Add(static_cast<uint8_t>(w.wall_pass));
    h.Add(static_cast<uint8_t>(w.goals_marked));
    h.Add(w.plan_limit);
    h.Add(w.best_score);
    h.Add(w.best_plan);
}

} // namespace korv
