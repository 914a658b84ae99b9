#pragma once
// Writing goal weights into the goal grid. Lowering writes only where the
// state's weight is above the new one; setting writes in any case. A vehicle
// goal names a facing slot 0..5 and is written into the hex's any-facing
// slot 6 the same way. Cells off the map are skipped. Weights are bytes:
// below 0 is written as 0, above 254 as 254.
#include <cstdint>

#include "behaviour/search/search_work.h"
#include "world/map/mapgrid.h"

namespace korv {

inline uint8_t GoalWeight(int32_t wt) {
    return static_cast<uint8_t>(wt < 0 ? 0 : wt > kMaxGoalWeight ? kMaxGoalWeight : wt);
}

inline void WriteGoal(uint8_t& cell, int32_t wt, bool lower) {
    const uint8_t b = GoalWeight(wt);
    if (!lower || cell > b) cell = b;
}

inline void LowerFlat(tsearchwork& w, int32_t x, int32_t y, int32_t wt) {
    if (!IsOutsideMap(x, y)) WriteGoal(w.goal[FlatIndex(x, y)], wt, true);
}
inline void SetFlat(tsearchwork& w, int32_t x, int32_t y, int32_t wt) {
    if (!IsOutsideMap(x, y)) WriteGoal(w.goal[FlatIndex(x, y)], wt, false);
}
inline uint8_t FlatGoalAt(const tsearchwork& w, int32_t x, int32_t y) {
    return InSearchGrid(x, y) ? w.goal[FlatIndex(x, y)] : kNoGoal;
}

inline void WriteSlot(tsearchwork& w, int32_t x, int32_t y, int32_t slot, int32_t wt, bool lower) {
    if (IsOutsideMap(x, y)) return;
    WriteGoal(w.goal[FacingIndex(x, y, slot)], wt, lower);
    if (slot != kAnyFacing) WriteGoal(w.goal[FacingIndex(x, y, kAnyFacing)], wt, lower);
}
inline void LowerSlot(tsearchwork& w, int32_t x, int32_t y, int32_t slot, int32_t wt) {
    WriteSlot(w, x, y, slot, wt, true);
}
inline void SetSlot(tsearchwork& w, int32_t x, int32_t y, int32_t slot, int32_t wt) {
    WriteSlot(w, x, y, slot, wt, false);
}
inline void WriteAll(tsearchwork& w, int32_t x, int32_t y, int32_t wt, bool lower) {
    if (IsOutsideMap(x, y)) return;
    for (int32_t f = 0; f <= kAnyFacing; ++f) WriteGoal(w.goal[FacingIndex(x, y, f)], wt, lower);
}
inline void LowerAll(tsearchwork& w, int32_t x, int32_t y, int32_t wt) { WriteAll(w, x, y, wt, true); }
inline void SetAll(tsearchwork& w, int32_t x, int32_t y, int32_t wt) { WriteAll(w, x, y, wt, false); }
inline uint8_t SlotGoalAt(const tsearchwork& w, int32_t x, int32_t y, int32_t slot) {
    return InSearchGrid(x, y) ? w.goal[FacingIndex(x, y, slot)] : kNoGoal;
}

} // namespace korv
