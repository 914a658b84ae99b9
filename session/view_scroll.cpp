/*
 * Moves the view over the map, either towards a camera target or by the player's keys, screen
 * edges and wheel. ScrollGameView first lets StepCamera act, and player input counts only when
 * there is no camera move. A followed object goes before a target hex, and both are turned into a
 * map pixel for ScrollViewToPoint. Every path ends in ClampViewToMap, so movement is judged by the
 * position after clamping.
 */
#include "session/view_scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "script/builtins/attitude_camera_builtins.h"
#include "script/game_state.h"
#include "session/clock_text.h"
#include "world/combat/combat_hooks.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv::session {

TViewScroll ViewScroll;

namespace {

TCameraPoints no_points;
// Never null, so StepCamera can call through it unchecked.
TCameraPoints* points = &no_points;

constexpr int64_t kCameraSpeed = 500; // pixels per second
constexpr int32_t kJumpAfter = 200, kJumpFrom = 400, kJumpShort = 40;
constexpr int32_t kWheelLimit = 24;

// Rounds towards zero for both signs: 15 gives 14 and -15 gives -14.
int64_t Even(int64_t v) { return v - v % 2; }

// Moves the coordinate towards the target by step without passing it.
void Approach(int32_t& at, int32_t target, int64_t step) {
    if (at < target) at = static_cast<int32_t>(std::min<int64_t>(at + step, target));
    else if (at > target) at = static_cast<int32_t>(std::max<int64_t>(at - step, target));
}

} // namespace

bool TCameraPoints::FollowPoint(int32_t object, int32_t& x, int32_t& y) {
    const tjednotka* o = GetObjectByNumber(object);
    if (o == nullptr) return false;
    return HexPoint(o->x, o->y, x, y);
}

bool TCameraPoints::HexPoint(int32_t hx, int32_t hy, int32_t& x, int32_t& y) {
    CombatHooks().HexToScreen(hx, hy, x, y);
    return true;
}

// Only the pointer is kept, so the object must outlive its use here; null brings back the built-in
// points.
void SetCameraPoints(TCameraPoints* p) { points = p != nullptr ? p : &no_points; }

bool ScrollViewToPoint(int32_t x, int32_t y) {
    const int32_t a = x - ViewWidth / 2, b = y - ViewHeight / 2;
    const int32_t x0 = ViewLeft, y0 = ViewTop;
    const int64_t step_ms = TickIntervalMs(ScriptGameState.game_speed) + 1;
    const int64_t dx = static_cast<int64_t>(a) - x0, dy = static_cast<int64_t>(b) - y0;
    int64_t d = static_cast<int64_t>(std::nearbyint(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
    // With the view already in place the distance is 0, and the divisions below would fail.
    if (d < 1) d = 1;
    // Shares the step between the axes by direction: for 30 ms, dx 300 and dy 400, d is 500,
    // giving 9 and 12, made even as 8 and 12.
    int64_t sx = Even(std::llabs(step_ms * kCameraSpeed * dx / (d * 1000)));
    int64_t sy = Even(std::llabs(step_ms * kCameraSpeed * dy / (d * 1000)));
    // The target's scroll progress: pixels moved since the last long jump.
    int32_t& progress = CameraTarget.progress;
    progress += static_cast<int32_t>(std::max(sx, sy));
    if (progress > kJumpAfter) {
        if (d > kJumpFrom) {
            sx = Even(std::llabs(dx - dx * kJumpShort / d));
            sy = Even(std::llabs(dy - dy * kJumpShort / d));
        }
        progress = 0;
    }
    Approach(ViewLeft, a, sx);
    Approach(ViewTop, b, sy);
    ClampViewToMap();
    // True on arrival, but also when the map edge cancels the whole step, so an unreachable target
    // cannot hold the camera forever.
    const bool still = ViewLeft == x0 && ViewTop == y0;
    if (still) progress = 0;
    return still;
}

bool StepCamera() {
    TViewScroll& s = ViewScroll;
    int32_t x = 0, y = 0;
    if (s.follow_object >= 1 && points->FollowPoint(s.follow_object, x, y)) {
        if (ScrollViewToPoint(x, y)) s.follow_object = 0;
        return true;
    }
    TCameraTarget& target = CameraTarget;
    if (target.x >= 0 && points->HexPoint(target.x, target.y, x, y)) {
        if (ScrollViewToPoint(x, y)) target.x = target.y = -1;
        return true;
    }
    return false;
}

void ScrollGameView(int32_t ms) {
    TViewScroll& s = ViewScroll;
    s.moved_x = s.moved_y = 0;
    if (StepCamera()) return;
    CameraTarget.progress = 0;
    if (s.map_loaded) {
        const int32_t w = s.screen_w, h = s.screen_h, mx = s.mouse_x, my = s.mouse_y;
        // With a width of 800, x from 797 to 801 counts as the right edge, and anything further
        // out as no edge.
        const int32_t ex = mx <= 3 ? -1 : (mx > w - 4 && mx < w + 2 ? 1 : 0);
        const int32_t ey = my < 4 ? -1 : (my > h - 4 && my < h + 2 ? 1 : 0);
        if (ex == 0 && ey == 0) {
            s.edge_x = s.edge_y = 0;
        } else {
            if (ex != 0) s.edge_x = ex;
            if (ey != 0) s.edge_y = ey;
        }
    }
    const bool hidden = ScriptGameState.interface_hidden;
    if (hidden) s.key_x = s.key_y = s.edge_x = s.edge_y = 0;
    const int32_t c = static_cast<int32_t>(Even(static_cast<int64_t>(ms) * kCameraSpeed / 1000));
    int32_t dx = (s.key_x + s.edge_x) * c, dy = (s.key_y + s.edge_y) * c;
    // The wheel value sets the direction and how long the scroll lasts, not its speed: 6 scrolls
    // for three calls, losing 2 in each without passing zero.
    if (s.wheel != 0 && !hidden) {
        dy += (s.wheel > 0 ? 1 : -1) * c * 2;
        s.wheel += s.wheel > 0 ? -std::min(2, s.wheel) : std::min(2, -s.wheel);
    }
    const int32_t x0 = ViewLeft, y0 = ViewTop;
    ViewLeft += dx;
    ViewTop += dy;
    ClampViewToMap();
    s.moved_x = ViewLeft - x0;
    s.moved_y = ViewTop - y0;
}

void AddWheelDelta(int32_t delta) {
    if (delta == 0) return;
    // The sign flips, so a positive delta scrolls up: 120 changes the value by -6.
    ViewScroll.wheel -= static_cast<int32_t>(std::nearbyint(delta * 6.0 / 120.0));
    ViewScroll.wheel = std::clamp(ViewScroll.wheel, -kWheelLimit, kWheelLimit);
}

} // namespace korv::session
