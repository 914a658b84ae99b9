#pragma once
// Where the mission script wants the player's view: the hex the game view
// scrolls to and how far the scroll has come. The view reads and advances
// it; (-1, -1) is no target. Presentation state: never part of the
// simulation.
#include <cstdint>

namespace korv {

struct TCameraTarget {
    int32_t x = -1, y = -1;
    int32_t progress = 0;
};
extern TCameraTarget CameraTarget;

// The view origin jumps so that hex (x, y) lies at the view's centre, then
// is made even and clamped into the map.
void JumpViewTo(int32_t x, int32_t y);

// Binds SetAttitude, GetAttitude, SetAlliedVictory, GetAlliedVictory,
// CenterOnXY, CenterOnUnits, CenterNowOnXY and CenterNowOnUnits.
void RegisterAttitudeCameraBuiltins();

} // namespace korv
