/*
 * Computes angles, tilts, heights and frame numbers by plain arithmetic on its arguments, keeping
 * no state between calls. The unwrapped pair from VehicleStepAngles feeds the body and head
 * sweeps, which wrap only their result to 0-35. ChassisFrame packs angle and tilt into 1-72, and
 * WeaponFrame takes that numbering apart again, so the two must change together. Durations below 1
 * are caught before any division.
 */
#include "view/vehicle_frames.h"

#include <cmath>


namespace korv {

namespace {

// The remainder keeps the sign of a, so m is added once more: Mod(-1, 36) is 35.
int32_t Mod(int32_t a, int32_t m) { return ((a % m) + m) % m; }

struct TRecoil {
    int8_t dx, dy;
};
// -nearest(sin a), nearest(cos a) of a = (i + 3) x 10 degrees, as the
// recoil was laid out: kept as a table so that no libm rounding of the
// half-way angles can change it.
constexpr TRecoil kRecoil[36] = {
    {0, 1},  {-1, 1}, {-1, 1}, {-1, 1}, {-1, 0}, {-1, 0}, {-1, 0},  {-1, 0},  {-1, 0},  {-1, 0},  {-1, -1}, {-1, -1},
    {-1, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {1, -1},  {1, -1},  {1, -1},  {1, -1},  {1, 0},   {1, 0},
    {1, 0},  {1, 0},  {1, 0},  {1, 0},  {1, 1},  {1, 1},  {0, 1},   {0, 1},   {0, 1},   {0, 1},   {0, 1},   {0, 1},
};

} // namespace

void VehicleStepAngles(int32_t start_dir, int32_t end_dir, int32_t& s, int32_t& e) {
    s = 6 * start_dir;
    e = 6 * end_dir;
    // Left unwrapped on purpose: 5 to 0 sweeps 30 to 36, and 0 to 5 sweeps 36 to 30, instead of 30
    // units the other way.
    if (start_dir == 5 && end_dir == 0) e += 36;
    if (start_dir == 0 && end_dir == 5) s += 36;
}

int32_t VehicleBodyAngle(int32_t activity, int32_t s, int32_t e, int32_t elapsed, int32_t duration) {
    if (activity == 0 || duration < 1) return Mod(s, 36);
    return Mod((e - s) * elapsed / duration + s, 36);
}

int32_t VehicleHeadAngle(int32_t s, int32_t e, int32_t elapsed, int32_t duration) {
    // At exactly half the duration the sweep below already yields e, so the switch does not jump:
    // s 0, e 6, duration 10 gives 2 at elapsed 2 and 6 at elapsed 5.
    if (duration < 2 * elapsed || duration < 1) return Mod(e, 36);
    return Mod((e - s) * elapsed * 2 / duration + s, 36);
}

int32_t VehicleTiltNow(int32_t start_tilt, int32_t end_tilt, int32_t elapsed, int32_t duration, bool running) {
    if (!running || duration < 1) return start_tilt;
    // The extra step in the range is taken off again below, which holds the start tilt longer: 0
    // to 3 over 8 shows 0 up to elapsed 3, 1 at 4, 2 at 6 and 3 at 8.
    const int32_t v = (end_tilt - start_tilt + 1) * elapsed / duration + start_tilt;
    return v != start_tilt ? v - 1 : v;
}

int32_t SpecialWheelState(int32_t movement, int32_t activity, int32_t elapsed, int32_t duration) {
    if (activity != 10 || duration < 1) return movement == 5 ? 6 : 1;
    const double r = static_cast<double>(elapsed) / duration;
    const int32_t state = static_cast<int32_t>(std::nearbyint(7 * (movement == 5 ? r : 1 - r)));
    // The clamp keeps the resting states 1 and 6 out of the change: at elapsed 3 of 10 wheels
    // round 2.1 to 2 and tracks round 4.9 to 5.
    return state < 2 ? 2 : state > 5 ? 5 : state;
}

int32_t SpecialWheelFrame(int32_t state, int32_t activity, int32_t elapsed, int32_t duration, int32_t phase,
                          int32_t g, int32_t body_angle) {
    switch (state) {
    case 1: return 72 * phase + g;
    case 2: return g;
    case 3: return g + 216;
    case 4: return g + 288;
    case 5: return body_angle + 361;
    default: break;
    }
    // The last % 6 brings a finished step, which rounds to 6, back to block 0.
    const int32_t stride = duration < 1 ? 0 : static_cast<int32_t>(std::nearbyint(6.0 * elapsed / duration)) % 6;
    if ((activity >= 1 && activity <= 3) || activity == 39) return stride * 36 + body_angle + 361;
    // Backward starts at the last block and counts down: angle 3 at stride 2 gives 472, where
    // forward gives 436.
    if ((activity >= 4 && activity <= 6) || activity == 40) return body_angle - 36 * stride + 541;
    return body_angle + 361;
}

int32_t ChassisFrame(int32_t angle, int32_t tilt) {
    angle = Mod(angle, 36);
    if (angle % 6 != 0 || tilt == 0 || tilt < -3 || tilt > 3) return angle + 1;
    const int32_t k = angle / 6;
    // Each tilt size takes six frames, one per hex angle: angle 12 with tilt 2 gives 45, and with
    // tilt -2 gives 63.
    return tilt > 0 ? k + 6 * tilt + 31 : k - 6 * tilt + 49;
}

TWeaponFrame WeaponFrame(const TWeaponFrameInput& in) {
    TWeaponFrame w;
    const int32_t b = in.body_frame;
    switch (in.rotate_type) {
    case 1: w.frame = b, w.angle = in.body_angle; break;
    case 2:
        if (in.building) {
            w.angle = Mod(in.turret, 36), w.frame = w.angle + 1;
        } else {
            w.angle = Mod(in.body_angle + in.turret + 36, 36);
            // Each tilted body frame owns five weapon frames: with turret -2 to 2, body frame 37
            // takes 37-41 and 72 takes 212-216.
            w.frame = b >= 37 ? 5 * b + in.turret - 146 : w.angle + 1;
        }
        // While a shot runs, the frame alternates with a second set 216 further on; discharge 2
        // cycles through three sets instead.
        if (in.shot_phase != 0 && in.discharge == 1 && in.frame_counter % 2 == 1) w.frame += 216;
        if (in.shot_phase != 0 && in.discharge == 2) {
            if (in.frame_counter % 3 == 0) w.frame += 216;
            else if (in.frame_counter % 3 == 1) w.frame += 432;
        }
        break;
    case 3: {
        w.angle = Mod(in.offset + in.turret + 36, 36);
        w.frame = w.angle + 1;
        if (b >= 37) {
            int32_t q = (b - 37) % 6;
            // Tilts down use the block of the opposite hex angle, and a tilt of one keeps the
            // level frame. Body frame 63 has q 2 turned to 5 and m 2, so the weapon frame is angle
            // + 253.
            if (b > 54) q = (q + 3) % 6;
            const int32_t m = ((b - 37) % 18) / 6 + 1;
            if (m >= 2) w.frame = w.angle + 36 * q + 73;
        }
        break;
    }
    case 4:
        w.angle = Mod(in.offset + in.turret + 36, 36);
        w.frame = in.offset != 0 ? w.angle + 1 : Mod(in.turret, 36) + 1;
        break;
    case 7: w.frame = in.manned ? (in.tick / 2) % 36 + 1 : 1; break;
    default: break;
    }
    return w;
}

int32_t TiltFromHeights(int32_t trample_type, int32_t movement, int32_t wheel_anchors, const int32_t near[6],
                        const int32_t far2, const int32_t far4) {
    if (movement == 4 || movement == 7 || (trample_type != 3 && trample_type != 4)) return 0;
    // A single front hex counts twice, so front and rear weigh the same. Heights 5 and 5 at the
    // rear against 1 in front give (10 - 2) / 4 = 2; the tilt is positive when the rear is higher.
    const int32_t front = wheel_anchors == 3 ? 2 * near[0] : near[5] + near[1];
    double t = trample_type == 3 ? (near[2] + near[4] - front) / 4.0 : (far2 + far4 - front) / 8.0;
    t = std::nearbyint(t);
    return t < -3 ? -3 : t > 3 ? 3 : static_cast<int32_t>(t);
}

int32_t HoverHeight(int32_t activity, int32_t counter, int32_t elapsed, int32_t duration) {
    const double r = duration > 0 ? static_cast<double>(elapsed) / duration : 1.0;
    // Bobs between 14 and 18 around the full height of 16, one cycle in 80 counts: 18 at counter
    // 20, 14 at 60.
    if (counter > 0 && (activity == 0 || activity == 9))
        return static_cast<int32_t>(std::nearbyint(2.0 * std::sin(counter / 40.0 * 3.14159265358979323846))) + 16;
    if (activity == 12) return static_cast<int32_t>(std::nearbyint(16.0 * r));
    if (activity == 13 && counter > 0) return static_cast<int32_t>(std::nearbyint(16.0 * (1.0 - r)));
    if (counter < 1) return 0;
    return 16;
}

void RecoilOffset(int32_t angle, int32_t& dx, int32_t& dy) {
    const TRecoil r = kRecoil[Mod(angle, 36)];
    dx = r.dx, dy = r.dy;
}

int32_t WeaponFlashPoints(int32_t flash_count, TFlashPoint a1, TFlashPoint a2, TFlashPoint out[3]) {
    if (flash_count < 1) return 0;
    int32_t n = 0;
    out[n++] = a1;
    // The midpoint goes between the anchors, so a2 is the last point whenever it is used; counts
    // above 3 still give three points.
    if (flash_count >= 3) out[n++] = {(a1.x + a2.x) / 2, (a1.y + a2.y) / 2, (a1.z + a2.z) / 2};
    if (flash_count >= 2) out[n++] = a2;
    return n;
}

} // namespace korv
