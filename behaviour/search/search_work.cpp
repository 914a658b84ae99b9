/*
 * Holds the single work record shared by the searches and returns it to a known start. A layout
 * reset empties both node lists and refills only as much of the cost and goal grids as that layout
 * uses, while the figures that outlive a search have their own reset and go into the state hash.
 */
#include "behaviour/search/search_work.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "world/rules/def_constants.h"
#include "world/state/statehash.h"

namespace korv {

namespace {

tsearchwork work_record{};

// Fills the cost grid with "not reached" by copying a block of it, which
// runs at the speed of a memset.
void FillCosts(int16_t* cost, int32_t n) {
    // Built once, on the first call. A plain memset cannot write 32767, whose two bytes differ.
    static const auto block = [] {
        std::array<int16_t, 4096> b;
        b.fill(static_cast<int16_t>(kMaxStoredCost));
        return b;
    }();
    // The last copy may be shorter: 52,200 flat costs take twelve full blocks and one of 3,048.
    while (n > 0) {
        const int32_t k = std::min<int32_t>(n, static_cast<int32_t>(block.size()));
        std::memcpy(cost, block.data(), static_cast<size_t>(k) * sizeof(int16_t));
        cost += k;
        n -= k;
    }
}

// Moving the two list ends is enough to empty the lists; old nodes stay in the array unread.
// best_plan is not touched here.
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

void ResetSearchFlat(tsearchwork& w) {
    ResetCommon(w, TSearchLayout::Flat, kFlatStates, kFlatStates);
    w.goals_marked = true;
}
void ResetSearchFacing(tsearchwork& w) { ResetCommon(w, TSearchLayout::Facing, kFacingStates, kFacingStates); }
// Goals carry no gear, so both gears of a state share one goal entry.
void ResetSearchDual(tsearchwork& w) { ResetCommon(w, TSearchLayout::Dual, kDualStates, kFacingStates); }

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
