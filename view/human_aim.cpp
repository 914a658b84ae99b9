/*
 * Turns a turret angle of 36 steps into a body frame plus the angle that frame really shows, and
 * shot phases into flash frames. HumanAimPose takes the frame range from the record and the place
 * within it from AimStep. Nothing is kept between calls.
 */
#include "view/human_aim.h"

namespace korv {

namespace {

int32_t Mod(int32_t a, int32_t m) { return ((a % m) + m) % m; }

// The aim step 1..limit of the turret seen from direction d.
int32_t AimStep(int32_t turret, int32_t d, int32_t limit) {
    // Turret 0 seen from direction 0 gives step 3; results 0 and 31 to 35 fall back to step 1.
    int32_t k = Mod(turret - 6 * d + 39, 36);
    if (k < 1 || k > 30) k = 1;
    return k > limit ? limit : k;
}

} // namespace

THumanAim HumanAimPose(const THumanAnimRecord& r, int32_t shot_kind, int32_t turret, int32_t facing,
                       int32_t shot_phase, bool mounted) {
    THumanAim a;
    a.dir = facing;
    a.turret = turret;
    // The frame just past the aim range: for start 25 and count 6 it is 32.
    const int32_t firing = r[3].start + r[3].count + 1;
    const auto standing = [&](int32_t limit, bool mount) {
        int32_t d = facing;
        if (mount) d = (turret + 39) / 6;
        const int32_t k = AimStep(turret, d, limit);
        a.frame = (mount ? r[8].start : r[3].start) + k;
        a.dir = d;
        // Inverts AimStep, as 39 + 33 is two full turns: direction 0 and step 3 give angle 0
        // again. A clamped step gives the clamped angle.
        a.turret = Mod(6 * d + k + 33, 36);
    };
    switch (shot_kind) {
    case 1: standing(5, mounted); break;
    case 3:
        if (shot_phase >= -14 && shot_phase <= -1) a.frame = firing;
        else standing(5, false);
        break;
    case 4: standing(5, false); break;
    case 5:
        if (shot_phase >= -6 && shot_phase <= -1) a.frame = firing;
        else standing(6, false);
        a.load_frame = 1;
        break;
    case 6:
        a.turret = Mod(6 * facing, 36);
        a.frame = r[3].start + (shot_phase >= 11 && shot_phase <= 19 ? 2 : 1);
        break;
    default: break;
    }
    return a;
}

int32_t ShotFlashFrame(int32_t kind, int32_t s, int32_t c, uint32_t frame_counter) {
    switch (kind) {
    case 1: return s >= 1 && (frame_counter / 2) % 2 == 1 ? c + 1 : 0;
    case 2: case 4:
        if ((s >= 1 && s <= 3) || (s >= 7 && s <= 9)) return c + 37;
        if (s >= 4 && s <= 6) return c + 1;
        if (s >= 10 && s <= 12) return c + 73;
        return 0;
    case 3: return s >= -30 && s <= -28 ? c + 1 : 0;
    case 5: return s >= -10 && s <= -8 ? c + 1 : 0;
    case 6: return s >= 1 && s <= 6 ? s : 0;
    default: return 0;
    }
}

// Half a turn from the turret angle, made 1-based: angle 20 gives frame 3.
int32_t MuzzleFlashFrame(int32_t turret, int32_t s) { return s >= 5 && s <= 10 ? Mod(turret + 18, 36) + 1 : 0; }

int32_t DigitGlyph(unsigned char c) {
    int32_t g = 0;
    if (c == '/') g = 11;
    else if (c >= '0' && c <= '9') g = c - '0' + 1;
    else if (c >= 240) g = c - 227;
    // Codes 240 to 253 give 13 to 26; 254 and 255 would pass the end and give 0.
    return g <= 26 ? g : 0;
}

} // namespace korv
