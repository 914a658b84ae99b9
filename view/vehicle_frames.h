#pragma once
// The frames of a vehicle and of a weapon: the body angle swept through a
// step, the tilt shown, the chassis frame of angle and tilt, the weapon frame
// of each rotation type, the recoil offsets and the flash points.
#include <cstdint>

namespace korv {

// The body angles at the start and end of a step (6 a hex direction); a turn
// between directions 5 and 0 goes the short way over 36.
void VehicleStepAngles(int32_t start_dir, int32_t end_dir, int32_t& s, int32_t& e);
// The body angle 0-35 at elapsed of duration (activity 0 stands at s).
int32_t VehicleBodyAngle(int32_t activity, int32_t s, int32_t e, int32_t elapsed, int32_t duration);
// The angle 0-35 a driver's head shows at elapsed of duration: it turns from
// s to e over the first half of the step and then looks at e.
int32_t VehicleHeadAngle(int32_t s, int32_t e, int32_t elapsed, int32_t duration);
// The tilt shown between the start and end tilt of a step.
int32_t VehicleTiltNow(int32_t start_tilt, int32_t end_tilt, int32_t elapsed, int32_t duration, bool running);
// The chassis frame: 1-36 by angle; the six hex angles with a tilt take the
// tilted frames 37-54 (up) and 55-72 (down).
int32_t ChassisFrame(int32_t angle, int32_t tilt);

// The body tilt -3..3 of a big (trample type 3) or behemoth (4) vehicle
// facing d on its hex, from the heights of the hexes around it; height(k)
// answers the height of the neighbour in direction (d + k) mod 6, and
// height_far(k) the hex one step further on opposite to d. Foot and hover
// movement (4, 7) and other trample types do not tilt.
template <typename Height, typename HeightFar>
int32_t TerrainTilt(int32_t trample_type, int32_t movement, int32_t wheel_anchors, Height height, HeightFar height_far);

// How high a hovering vehicle floats: rising (activity 12) and landing (13)
// over their duration, bobbing while it stands with its hover counter
// running, on the ground once the counter is spent.
int32_t HoverHeight(int32_t activity, int32_t counter, int32_t elapsed, int32_t duration);

// Special wheels (movement 5) and special tracks (6): the state 1-6 they
// stand in, changing over activity 10 (wheels rise through 2..5 to 6,
// tracks go back from 5 to 1), and the wheel frame of that state, from the
// wheel phase, the chassis frame g and the body angle; walking (state 6)
// strides through six blocks of 36 forward or backward.
int32_t SpecialWheelState(int32_t movement, int32_t activity, int32_t elapsed, int32_t duration);
int32_t SpecialWheelFrame(int32_t state, int32_t activity, int32_t elapsed, int32_t duration, int32_t phase,
                          int32_t g, int32_t body_angle);

struct TWeaponFrameInput {
    int32_t rotate_type = 1;
    bool building = false;
    int32_t body_angle = 0, turret = 0, body_frame = 1, offset = 0;
    int32_t discharge = 0, shot_phase = 0;
    uint32_t frame_counter = 0;
    int32_t tick = 0;
    bool manned = true;
};
struct TWeaponFrame {
    int32_t frame = -1; // -1: no frame of this rotation type
    int32_t angle = 0;  // the angle its flashes are drawn at
};
TWeaponFrame WeaponFrame(const TWeaponFrameInput& in);

// The pixel a recoiling weapon of angle 0-35 moves by.
void RecoilOffset(int32_t angle, int32_t& dx, int32_t& dy);

struct TFlashPoint {
    int32_t x, y, z;
};
// The points a weapon's flashes appear at, for a flash count of 1 to 3: the
// first anchor, the second, and with three their midpoint. Answers the count.
int32_t WeaponFlashPoints(int32_t flash_count, TFlashPoint a1, TFlashPoint a2, TFlashPoint out[3]);

int32_t TiltFromHeights(int32_t trample_type, int32_t movement, int32_t wheel_anchors, const int32_t near[6],
                        const int32_t far2, const int32_t far4);

template <typename Height, typename HeightFar>
int32_t TerrainTilt(int32_t trample_type, int32_t movement, int32_t wheel_anchors, Height height, HeightFar height_far) {
    int32_t near[6];
    for (int32_t k = 0; k < 6; ++k) near[k] = height(k);
    return TiltFromHeights(trample_type, movement, wheel_anchors, near, height_far(2), height_far(4));
}

} // namespace korv
