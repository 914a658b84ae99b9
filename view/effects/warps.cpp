/*
 * Keeps the running warps in one packed list. A warp enters at age 0, ages by one each tick until
 * it expires, and is drawn with the picture its age selects. Sight of the hex is tested when its
 * warp is added, not when it is drawn.
 */
#include "view/effects/warps.h"

#include <vector>

#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "view/effects/effect_view.h"
#include "view/game_view.h"
#include "world/rules/def_constants.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

std::vector<TWarp> g_warps;

} // namespace

void AddWarpEffect(int32_t col, int32_t row) {
    if (!IsHexOnMap(col, row) || !HexSeenNow(col, row)) return;
    const TPoint32 p = HexToScreen(col, row);
    AddWarp(p.x, p.y - 30, teleportdelay);
}

void AddWarp(int32_t x, int32_t y, int32_t duration) {
    if (static_cast<int32_t>(g_warps.size()) < kMaxWarps) g_warps.push_back(TWarp{x, y, 0, duration, 0});
}

void TickWarps() {
    for (TWarp& w : g_warps) ++w.age;
    RemoveExpired(g_warps);
}

// With 10 frames and a duration of 20, age 0 gives frame 1 and age 19 gives 190 / 20 + 1 = 10. Age
// 20 would give 11, which DrawWarps skips.
int32_t WarpFrame(const TWarp& w, int32_t frame_count) {
    return w.duration > 0 ? frame_count * w.age / w.duration + 1 : 1;
}

void DrawWarps() {
    if (!SlotLoaded(WarpSet)) return;
    const TPicSet* set = WarpSet.get();
    for (const TWarp& w : g_warps) {
        const int32_t f = WarpFrame(w, set->Count());
        if (f >= 1 && f <= set->Count()) AddBackWarpPicture(w.x - ViewLeft, w.y - ViewTop, set, static_cast<uint16_t>(f));
    }
}

void ClearWarps() { g_warps.clear(); }
int32_t WarpCount() { return static_cast<int32_t>(g_warps.size()); }
const TWarp& GetWarp(int32_t n) { return g_warps[static_cast<size_t>(n)]; }

} // namespace korv
