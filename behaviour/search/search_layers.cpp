#include "behaviour/search/search_layers.h"

#include <algorithm>

#include "behaviour/search/search_work.h"

namespace korv {

namespace {

constexpr int16_t kUnsetCost = kMaxStoredCost;

// The cost and goal of one state as one value: a plain state shows its cost
// (0 when no search reached it), a goal its price below zero.
int32_t CostAndGoal(int32_t cost, uint8_t goal) {
    if (goal == kNoGoal) return cost == kUnsetCost ? 0 : cost;
    return cost == kUnsetCost ? -5 * goal - 1 : -cost - 5 * goal;
}

// A vehicle's cost in facing f; a two-drive search keeps the cheaper gear.
int32_t FacingCost(const tsearchwork& w, int32_t x, int32_t y, int32_t f) {
    if (w.layout == TSearchLayout::Dual) return std::min(w.cost[DualIndex(x, y, f, 1)], w.cost[DualIndex(x, y, f, 2)]);
    return w.cost[FacingIndex(x, y, f)];
}

} // namespace

bool SearchLayerValue(int32_t layer, int32_t x, int32_t y, int32_t direction, int32_t& value) {
    if (!InSearchGrid(x, y)) return false;
    const int32_t d = std::clamp(direction, 0, 6);
    const tsearchwork& w = SearchWork();
    switch (layer) {
    case 5: value = CostAndGoal(w.cost[FlatIndex(x, y)], w.goal[FlatIndex(x, y)]); return true;
    case 6: {
        int32_t cost = FacingCost(w, x, y, d);
        if (d == 6)
            for (int32_t f = 0; f < 6; ++f) cost = std::min(cost, FacingCost(w, x, y, f));
        value = CostAndGoal(cost, w.goal[FacingIndex(x, y, d)]);
        return true;
    }
    case 14: {
        const uint8_t g = w.goal[FlatIndex(x, y)];
        value = g == kNoGoal ? 0 : g - 1;
        return true;
    }
    case 15: {
        if (d != 6) return false;
        uint8_t g = kNoGoal;
        for (int32_t f = 0; f <= 6; ++f) g = std::min(g, w.goal[FacingIndex(x, y, f)]);
        value = g == kNoGoal || g == 127 ? 0 : g - 1;
        return true;
    }
    default: return false;
    }
}

} // namespace korv
