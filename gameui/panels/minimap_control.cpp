/*
 * Draws the minimap picture with marks for the visible part of the map, and turns mouse presses on
 * it into minimap clicks. Paint works out where the centred picture lies and leaves this in
 * picture_left and picture_top, which HandleEvent subtracts from the mouse position, so presses
 * are measured against the last painted place. Both skip the picture when a video hides it or
 * there is no map or layer to show.
 */
#include "gameui/panels/minimap_control.h"

#include <algorithm>
#include <cmath>

#include "gameui/panels/see_through.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "view/overlays/minimap.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"

namespace korv::gameui {

void (*MinimapVideoFollowPause)(bool paused) = nullptr;

namespace {
int32_t Scale(int32_t size, int64_t offset, int64_t extent) {
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(size) * static_cast<double>(offset) /
                                               static_cast<double>(extent)));
}
} // namespace

TViewCorners MinimapViewCorners(int32_t w, int32_t h, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y,
                                int32_t vx, int32_t vy, int32_t vw, int32_t vh) {
    TViewCorners c;
    // With w 200 and a map from 0 to 4000, a view at vx 1000 with vw 800 gives left 50 and right
    // 90; a view reaching past the map's edges is cut at 0 and w - 1. Extents of at least 1 avoid
    // a division by zero.
    const int64_t ex = std::max(max_x - min_x, 1), ey = std::max(max_y - min_y, 1);
    c.left = std::max(Scale(w, vx - min_x, ex), 0);
    c.right = std::min(Scale(w, int64_t{vx} + vw - min_x, ex), w - 1);
    c.top = std::max(Scale(h, vy - min_y, ey), 0);
    c.bottom = std::min(Scale(h, int64_t{vy} + vh - min_y, ey), h - 1);
    return c;
}

void TMiniMap::Paint() {
    const tuiparamrow& area = GetUIParameter("Minimap").rows[static_cast<size_t>(InterfaceKind) % 10];
    if (background != nullptr) Canvas->Draw(background, 0, 0, 0, 0, Width, Height, 0);
    const tlayer* layer = MinimapLayer();
    if (video_hides_map || CurrentMap == nullptr || layer == nullptr) return;
    const TMinimapBounds& used = MinimapDrawnBounds();
    if (used.Empty()) return;
    const int32_t w = used.max_x - used.min_x, h = used.max_y - used.min_y;
    picture_left = area.x + (area.width - w) / 2;
    picture_top = area.y + (area.height - h) / 2;
    // If the lock fails, the frame and the view marks are left out too, but the picture's place is
    // already updated for clicks.
    if (!Canvas->Lock()) return;
    Canvas->DrawLayer(layer, picture_left, picture_top, used.min_x, used.min_y, std::min(w, area.width),
                      std::min(h, area.height), 0);
    Canvas->Unlock();
    Canvas->FrameRect(picture_left - 1, picture_top - 1, w + 2, h + 2, 1, 0x475702);
    const TMapRect& b = CurrentMap->view_bounds;
    const TViewCorners c = MinimapViewCorners(w, h, b.left, b.top, b.right, b.bottom, ViewLeft, ViewTop, ViewWidth,
                                              ViewHeight);
    const auto colour = static_cast<uint32_t>(GetUIColor("Minimap Frame"));
    const int32_t x = picture_left, y = picture_top;
    const auto stroke = [&](int32_t sx, int32_t sy, int32_t sw, int32_t sh) { Canvas->FillRect(x + sx, y + sy, sw, sh, colour); };
    // Each arm is 6 pixels long, counted inwards: with c.right 90 the upper right one covers 85 to
    // 90. The lower arms end at c.bottom - 1.
    stroke(c.left, c.top, 6, 1), stroke(c.left, c.top, 1, 6);
    stroke(c.right - 5, c.top, 6, 1), stroke(c.right, c.top, 1, 6);
    stroke(c.left, c.bottom - 1, 6, 1), stroke(c.left, c.bottom - 6, 1, 6);
    stroke(c.right - 5, c.bottom - 1, 6, 1), stroke(c.right, c.bottom - 6, 1, 6);
}

bool TMiniMap::HandleEvent(uievent& e) {
    if (CurrentMap == nullptr || video_hides_map || !e.IsMouse) return false;
    const TMinimapBounds& used = MinimapDrawnBounds();
    const tlayer* layer = MinimapLayer();
    if (layer == nullptr || used.Empty()) return false;
    if (e.Kind == EvLeftDown || e.Kind == EvRightDown) {
        const int32_t px = e.X - picture_left, py = e.Y - picture_top;
        if (px >= 0 && px < layer->dx && py >= 0 && py < layer->dy) {
            // The left button centres the view there; the right one clicks
            // the map at that place (an order of the selection).
            const bool left = e.Kind == EvLeftDown;
            // Adding the corner of the drawn bounds turns a picture pixel back into a pixel of the
            // whole layer: px 30 with min_x 12 is 42.
            MinimapClick(px + used.min_x, py + used.min_y, left, e.Shift);
            return true;
        }
    }
    return SeeThroughAtTop(background, e.X, e.Y);
}

} // namespace korv::gameui
