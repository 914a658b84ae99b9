/*
 * Gathers screen rectangles during a frame in a fixed array and hands them to the change list in
 * one go. RectManAdd cuts each one to the screen size; RectManRedraw syncs that size, reports the
 * rectangles and empties the array.
 */
#include "graphics/rect_manager.h"

#include <array>

#include "graphics/change_list.h"
#include "graphics/layer.h"
#include "graphics/view_geometry.h"

namespace korv {

namespace {
TRect g_screen{0, 0, 0, 0};
std::array<TRect, kRectManSlots> g_rects;
int32_t g_count = 0;
} // namespace

void RectManInit(int32_t width, int32_t height) {
    g_screen = TRect{0, 0, width, height};
    g_count = 0;
}

void RectManSyncScreen() {
    const TViewGeometry v = CurrentViewGeometry();
    if (v.width != g_screen.Right || v.height != g_screen.Bottom) g_screen = TRect{0, 0, v.width, v.height};
}

void RectManAdd(const TRect& rect) {
    if (g_count >= kRectManSlots || !RectsIntersect(rect, g_screen)) return;
    g_rects[static_cast<size_t>(g_count++)] = IntersectRects(rect, g_screen);
}

void RectManRedraw(tlayer* layer) {
    RectManSyncScreen();
    if (layer) {
        const TRect bounds{0, 0, layer->dx, layer->dy};
        for (int32_t i = 0; i < g_count; ++i) {
            const TRect r = IntersectRects(g_rects[static_cast<size_t>(i)], bounds);
            if (!RectIsEmpty(r)) ChangeListAdd(r);
        }
        kill_old_cliper(layer);
    }
    // A null layer also ends here, so its rectangles are dropped unreported and take no slots from
    // the next pass.
    g_count = 0;
}

int32_t RectManCount() { return g_count; }

} // namespace korv
