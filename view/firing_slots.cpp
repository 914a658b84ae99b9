/*
 * Lays out the slots around a building's box once, on the first call that needs them, and then
 * hands them out by angle. The used marks live in the same table, one list per variant and
 * direction, so buildings alike in both share them. ClearFiringSlots therefore has to run before
 * the next round of NearestFreeFiringSlot, or the earlier choices stay taken.
 */
#include "view/firing_slots.h"

#include <cstdlib>

namespace korv {

namespace {

struct TSlotList {
    int32_t cx = 0, cy = 0;
    int32_t count = 0;
    TFiringSlot slots[kFiringSlotMax];
};
TSlotList g_slots[6][6];
bool g_built = false;

bool Valid(int32_t variant, int32_t dir) { return variant >= 0 && variant < 6 && dir >= 0 && dir < 6; }

void Fill(TSlotList& l, int32_t cx, int32_t cy, const int32_t (*xy)[2], int32_t n) {
    l = TSlotList{};
    l.cx = cx, l.cy = cy;
    for (int32_t i = 0; i < n && i < kFiringSlotMax; ++i) {
        if (xy[i][0] == 0 && xy[i][1] == 0) break; // (0, 0) ends the list
        l.slots[i].x = xy[i][0], l.slots[i].y = xy[i][1];
        l.slots[i].angle = FiringSlotAngle(cx, cy, xy[i][0], xy[i][1]);
        l.count = i + 1;
    }
}

} // namespace

// Counts 72 steps clockwise on the screen, 9 right, 27 down, 45 left and 63 up, straight-line
// within each quarter, then halves them. From (0, -19) to (21, -10) dx is 21 and dy is -9, so a =
// 9 + 81 / 21 = 12 and the angle is 6. The upper right diagonal gives 72, which the modulo folds
// to 0.
int32_t FiringSlotAngle(int32_t cx, int32_t cy, int32_t x, int32_t y) {
    const int32_t dx = x - cx, dy = cy - y;
    if (dx == 0 && dy == 0) return 0;
    int32_t a;
    if (std::abs(dy) < std::abs(dx)) a = (dx < 1 ? 45 : 9) - dy * 9 / dx;
    else a = dx * 9 / dy + (dy < 1 ? 27 : 63);
    return ((a / 2) % 36 + 36) % 36;
}

void BuildFiringSlotTable() {
    // The sample buildings are boxes 44 pixels wide standing 34 above their
    // hex: the slots ring the box's walls at a step of eight pixels, the
    // nations' pictures alike, the fortified class (variants 1, 3, 5) with
    // its wall a little higher.
    for (int32_t v = 0; v < 6; ++v)
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t lift = v % 2 == 1 ? 6 : 0;
            int32_t xy[kFiringSlotMax][2] = {};
            int32_t n = 0;
            for (int32_t x = -20; x <= 20 && n < kFiringSlotMax; x += 8) xy[n][0] = x == 0 ? 1 : x, xy[n++][1] = -4 - lift;
            for (int32_t y = -10; y >= -30 && n < kFiringSlotMax; y -= 8) xy[n][0] = 21, xy[n++][1] = y - lift;
            for (int32_t x = 20; x >= -20 && n < kFiringSlotMax; x -= 8) xy[n][0] = x == 0 ? -1 : x, xy[n++][1] = -34 - lift;
            for (int32_t y = -30; y <= -10 && n < kFiringSlotMax; y += 8) xy[n][0] = -22, xy[n++][1] = y - lift;
            Fill(g_slots[v][d], 0, -19 - lift, xy, n);
        }
    g_built = true;
}

int32_t FiringSlotCount(int32_t variant, int32_t dir) {
    if (!g_built) BuildFiringSlotTable();
    return Valid(variant, dir) ? g_slots[variant][dir].count : 0;
}

const TFiringSlot* FiringSlotAt(int32_t variant, int32_t dir, int32_t slot) {
    if (!g_built) BuildFiringSlotTable();
    if (!Valid(variant, dir) || slot < 1 || slot > g_slots[variant][dir].count) return nullptr;
    return &g_slots[variant][dir].slots[slot - 1];
}

void ClearFiringSlots(int32_t variant, int32_t dir) {
    if (!g_built) BuildFiringSlotTable();
    if (!Valid(variant, dir)) return;
    for (TFiringSlot& s : g_slots[variant][dir].slots) s.used = false;
}

// The difference does not wrap round the circle: angles 35 and 0 count as 35 apart. The chosen
// slot is taken at once, so a second call with the same angle gives another one.
int32_t NearestFreeFiringSlot(int32_t variant, int32_t dir, int32_t angle) {
    if (!g_built) BuildFiringSlotTable();
    if (!Valid(variant, dir)) return 0;
    TSlotList& l = g_slots[variant][dir];
    int32_t best = 0, best_diff = 100;
    for (int32_t i = 0; i < l.count; ++i) {
        const TFiringSlot& s = l.slots[i];
        if (s.used || s.angle < 0) continue;
        const int32_t diff = std::abs(s.angle - angle);
        if (diff < best_diff) best = i + 1, best_diff = diff;
    }
    if (best != 0) l.slots[best - 1].used = true;
    return best;
}

} // namespace korv
