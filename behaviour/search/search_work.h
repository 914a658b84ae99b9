#pragma once
// The one work record of every path search: two open lists packed into one
// array of nodes, a goal grid (which states end the search and at what extra
// price), a cost grid (the cheapest known cost of every state), the best goal
// found so far with the first moves of the path to it, the target of the
// heuristic and the flags that one search leaves for the next.
//
// Three layouts share the grids: flat (humans, a state is a hex), facing
// (vehicles, hex and facing 0..6, 6 meaning any facing) and dual (vehicles
// that switch between two drives, hex, facing and gear 1..2). Every search
// resets the layout it uses, so the layouts may overlap in storage.
//
// The order in which nodes leave the lists decides the results, and every
// machine of a multiplayer game must reproduce it exactly.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "world/rules/def_constants.h"

namespace korv {

class TStateHasher;

constexpr int32_t kSearchNodes = 96000;
constexpr int32_t kSearchColumns = 261;
constexpr int32_t kSearchRows = 200;
constexpr int32_t kFlatStates = kSearchColumns * kSearchRows;  // 52,200
constexpr int32_t kFacingStates = kFlatStates * 7;             // 365,400
constexpr int32_t kDualStates = kFacingStates * 2;             // 730,800
constexpr int32_t kNoScore = 32767;
constexpr int32_t kMaxStoredCost = 32767;
constexpr uint8_t kNoGoal = 255;
constexpr uint8_t kMaxGoalWeight = 254;
constexpr int32_t kFarPlanLimit = 16777216;
constexpr int32_t kClosePlanLimit = 2147483647;
constexpr int32_t kAnyFacing = 6;

enum class TSearchLayout : uint8_t { Flat, Facing, Dual };

struct tsearchnode {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t facing = 0;
    uint8_t gear = 0;
    int32_t plan = 0;
    int32_t cost = 0;
};

struct tsearchwork {
    tsearchnode nodes[kSearchNodes];
    int32_t front = 1;      // next free entry of the front list (1-based)
    int32_t back = kSearchNodes; // the back list holds back+1..96000
    bool current_front = true;
    int32_t best_score = kNoScore;
    int32_t best_plan = 0;
    int32_t target_x = 0, target_y = 0;
    int32_t heuristic = 25;
    bool budget_out = false;
    bool goals_marked = false;
    bool wall_pass = false;
    bool already_there = false;
    // Set for a vehicle that runs over environment elements: its steps are
    // priced by the clearing cost.
    bool clearing = false;
    int32_t expansions = 0;
    int32_t plan_limit = kFarPlanLimit;
    TSearchLayout layout = TSearchLayout::Flat;
    uint8_t goal[kFacingStates];
    int16_t cost[kDualStates];
};

// The record of the whole run; never freed, zero before the first search.
tsearchwork& SearchWork();
// The shared record's figures of the last search back to their start
// values (a new world).
void ResetSearchWorkFigures();

// Starts the next round of a table whose entries hold for the round whose
// number they carry (their `sweep`): the table gets one entry a hex of the
// grid when first used; when the number wraps, every entry goes back to
// round 0 and the rounds start again at 1.
template <typename T> void BeginGridRound(std::vector<T>& entries, uint32_t& round) {
    if (entries.empty()) entries.resize(static_cast<size_t>(kFlatStates));
    if (++round == 0) {
        for (T& e : entries) e.sweep = 0;
        round = 1;
    }
}

constexpr int32_t FlatIndex(int32_t x, int32_t y) { return x * kSearchRows + y; }
inline int32_t FacingIndex(int32_t x, int32_t y, int32_t f) { return (x * kSearchRows + y) * 7 + f; }
inline int32_t DualIndex(int32_t x, int32_t y, int32_t f, int32_t gear) { return FacingIndex(x, y, f) * 2 + gear - 1; }
// Whether (x, y) lies inside the grids' capacity (not the map).
inline bool InSearchGrid(int32_t x, int32_t y) {
    return static_cast<uint32_t>(x) < static_cast<uint32_t>(kSearchColumns) &&
           static_cast<uint32_t>(y) < static_cast<uint32_t>(kSearchRows);
}

// What one more move m adds to plan code c, as a multiple of m: while c is
// below the limit, the place of the next move; four moves at most, or
// seven in the seven-move variants.
// Most plans the searches extend are full: that case is decided first.
inline int32_t PlanMoveScale(int32_t c, int32_t limit, bool seven) {
    if (c >= limit) return 0;
    if (c >= 4096) {
        if (!seven) return 0;
        if (c < 65536) return 65536;
        if (c < 1048576) return 1048576;
        if (c < 16777216) return 16777216;
        return 0;
    }
    if (c == 0) return 1;
    if (c < 16) return 16;
    if (c < 256) return 256;
    return 4096;
}
// Appends move m to plan code c while c is below the limit.
inline int32_t AppendPlanMove(int32_t c, int32_t m, int32_t limit, bool seven) {
    return c + PlanMoveScale(c, limit, seven) * m;
}

void ResetSearchFlat(tsearchwork& w);
void ResetSearchFacing(tsearchwork& w);
void ResetSearchDual(tsearchwork& w);

inline bool IsCurrentListEmpty(const tsearchwork& w) { return w.current_front ? w.front == 1 : w.back == kSearchNodes; }
inline void SwitchLists(tsearchwork& w) { w.current_front = !w.current_front; }

// The offers and takes run for every state a search reaches: they are
// inline, with their steps in search_detail.
namespace search_detail {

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
template <class Index> inline bool Take(tsearchwork& w, tsearchnode& out, Index index) {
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

} // namespace search_detail

// Offers a state to the current list (to_current) or the next list. A state
// not cheaper than known is dropped; a goal's score is recorded; an exact
// goal is not placed. With every node of both lists in use the offer is
// refused and the state stays unreached. A cost above 32,767 is stored as
// 32,767. Always inline: the sweeps offer every state they reach through
// them, and whether the compiler inlines them on its own changes with the
// size of the file that calls them.
[[gnu::always_inline]]
inline void PushFlat(tsearchwork& w, int32_t x, int32_t y, bool to_current, int32_t cost, int32_t move,
                     int32_t parent) {
    const int32_t code = AppendPlanMove(parent, move, micrologic.min_plan, false);
    const int32_t i = FlatIndex(x, y);
    if (!search_detail::Admit(w, cost, w.cost[i], w.goal[i], code)) return;
    search_detail::Place(w, to_current, search_detail::Node(x, y, 0, 0, code, cost));
    w.cost[i] = search_detail::StoredCost(cost);
}

[[gnu::always_inline]]
inline void PushFacing4(tsearchwork& w, int32_t x, int32_t y, int32_t f, bool to_current, int32_t cost, int32_t move,
                        int32_t parent) {
    const int32_t code = AppendPlanMove(parent, move, micrologic.min_plan, false);
    const int32_t i = FacingIndex(x, y, f);
    if (!search_detail::Admit(w, cost, w.cost[i], w.goal[i], code)) return;
    search_detail::Place(w, to_current, search_detail::Node(x, y, f, 0, code, cost));
    w.cost[i] = search_detail::StoredCost(cost);
}

[[gnu::always_inline]]
inline void PushFacing7(tsearchwork& w, int32_t x, int32_t y, int32_t f, bool to_current, int32_t cost, int32_t move,
                        int32_t parent) {
    const int32_t code = AppendPlanMove(parent, move, kFarPlanLimit, true);
    const int32_t i = FacingIndex(x, y, f);
    if (!search_detail::Admit(w, cost, w.cost[i], w.goal[i], code)) return;
    search_detail::Place(w, to_current, search_detail::Node(x, y, f, 0, code, cost));
    w.cost[i] = search_detail::StoredCost(cost);
    w.cost[FacingIndex(x, y, kAnyFacing)] = search_detail::StoredCost(cost);
}

[[gnu::always_inline]]
inline void PushDual4(tsearchwork& w, int32_t x, int32_t y, int32_t f, int32_t gear, bool to_current,
                      int32_t cost, int32_t move, int32_t parent) {
    const int32_t code = AppendPlanMove(parent, move, micrologic.min_plan, false);
    const int32_t i = DualIndex(x, y, f, gear);
    if (!search_detail::Admit(w, cost, w.cost[i], w.goal[FacingIndex(x, y, f)], code)) return;
    search_detail::Place(w, to_current, search_detail::Node(x, y, f, gear, code, cost));
    w.cost[i] = search_detail::StoredCost(cost);
}

[[gnu::always_inline]]
inline void PushDual7(tsearchwork& w, int32_t x, int32_t y, int32_t f, int32_t gear, bool to_current,
                      int32_t cost, int32_t move, int32_t parent) {
    const int32_t code = AppendPlanMove(parent, move, kFarPlanLimit, true);
    const int32_t i = DualIndex(x, y, f, gear);
    if (!search_detail::Admit(w, cost, w.cost[i], w.goal[FacingIndex(x, y, f)], code)) return;
    search_detail::Place(w, to_current, search_detail::Node(x, y, f, gear, code, cost));
    w.cost[i] = search_detail::StoredCost(cost);
    w.cost[DualIndex(x, y, kAnyFacing, 1)] = search_detail::StoredCost(cost);
    w.cost[DualIndex(x, y, kAnyFacing, 2)] = search_detail::StoredCost(cost);
}

// Takes the next fresh node of the current list (stale nodes are dropped);
// false when the list is empty.
inline bool PopFlat(tsearchwork& w, tsearchnode& n) {
    return search_detail::Take(w, n, [](const tsearchnode& k) { return FlatIndex(k.x, k.y); });
}
inline bool PopFacing(tsearchwork& w, tsearchnode& n) {
    return search_detail::Take(w, n, [](const tsearchnode& k) { return FacingIndex(k.x, k.y, k.facing); });
}
inline bool PopDual(tsearchwork& w, tsearchnode& n) {
    return search_detail::Take(w, n, [](const tsearchnode& k) { return DualIndex(k.x, k.y, k.facing, k.gear); });
}

// What one search leaves for the next: the flags, the plan limit, the best
// score and plan.
void HashSearchWork(TStateHasher& h);

} // namespace korv
