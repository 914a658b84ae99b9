/*
 * Picks the picture an animal shows: class, activity and variant choose a script number, or -1 for
 * none, and HumanAnimStep turns the script and the elapsed ticks into a frame. Without a script,
 * or when that call returns false, the pose keeps frame 1. Nothing is remembered between calls.
 */
#include "view/animal_poses.h"

namespace korv {

namespace {

// The step scripts of activities 1 to 6 by class; -1: no script (frame 1).
struct TAnimalSteps {
    int32_t class_;
    int32_t steps[7];
};
// Indexed by the activity itself, so entry 0 is filler. The -1 under activity 2 of classes 14 and
// 21 is never read, because the gait scripts answer that case first.
constexpr TAnimalSteps kSteps[] = {
    {13, {-1, 55, 55, 55, 55, 55, 55}},
    {14, {-1, 30, -1, 31, 32, 27, 28}},
    {19, {-1, 61, 61, 61, 61, 61, 61}},
    {20, {-1, 66, 64, 65, 69, 67, 68}},
    {21, {-1, 75, -1, 76, -1, -1, -1}},
};

// The plays of activity 11: (class, variant, script).
struct TAnimalPlay {
    int32_t class_, variant, script;
};
constexpr TAnimalPlay kPlays[] = {
    {18, 17, 46}, {18, 18, 47}, {19, 20, 62}, {19, 21, 63}, {21, 26, 79}, {21, 27, 80},
};

// Gait scripts of the straight step of classes 14 and 21.
constexpr int32_t kGait14[3] = {29, 52, 53};
constexpr int32_t kGait21[3] = {74, 77, 78};

} // namespace

bool IsAnimalClass(int32_t c) { return c == 13 || c == 14 || (c >= 18 && c <= 21); }

THumanPose AnimalBodyPose(const TAnimalPoseInput& in) {
    THumanPose p;
    p.frame = 1;
    p.dir = in.facing;
    const int32_t elapsed = in.elapsed < 1 ? 1 : in.elapsed;
    const int32_t duration = in.duration < 1 ? 1 : in.duration;
    int32_t script = -1;
    if (in.activity >= 1 && in.activity <= 6) {
        p.moving = true;
        const int32_t gait = in.gait >= 0 && in.gait <= 2 ? in.gait : 0;
        // The order of these tests matters, as the table gets only what the special cases leave.
        // Class 21 in activities 4 to 6 has no script and stands facing end_dir.
        if (in.class_ == 18) script = in.parity ? 44 : 45;
        else if (in.class_ == 14 && in.activity == 2) script = kGait14[gait];
        else if (in.class_ == 21 && in.activity == 2) script = kGait21[gait];
        else if (in.class_ == 21 && in.activity >= 4) p.dir = in.end_dir;
        else
            for (const auto& s : kSteps)
                if (s.class_ == in.class_) script = s.steps[in.activity];
    } else if (in.activity == 11) {
        if (in.class_ == 14 && in.variant == 19) {
            // The cast restores the sign: a byte held as 254 reads as -2 and picks script 54.
            switch (static_cast<int8_t>(in.turret)) {
            case -2: script = 54; break;
            case -1: script = 49; break;
            case 0: script = 48; break;
            case 1: script = 50; break;
            default: break;
            }
        }
        for (const auto& s : kPlays)
            if (s.class_ == in.class_ && s.variant == in.variant) script = s.script;
    }
    int32_t f = 0;
    if (script >= 0 && HumanAnimStep(elapsed - 1, script, duration, f, p.dir)) p.frame = f + 1;
    return p;
}

THumanPose MountPose(int32_t activity, int32_t variant, bool parity, int32_t start_dir, int32_t elapsed,
                     int32_t duration) {
    THumanPose p;
    p.frame = 1;
    p.dir = start_dir;
    int32_t script = -1;
    if (activity >= 1 && activity <= 6) script = parity ? 23 : 24, p.moving = true;
    else if (activity == 7 || activity == 33) script = 26;
    else if (activity == 8 || activity == 34) script = 25;
    else if (activity == 11) {
        constexpr int32_t kPlays[6] = {38, 37, 40, 42, 41, 39}; // variants 9-14
        if (variant >= 9 && variant <= 14) script = kPlays[variant - 9];
    }
    int32_t f = 0;
    if (script >= 0 && HumanAnimStep((elapsed < 1 ? 1 : elapsed) - 1, script, duration < 1 ? 1 : duration, f, p.dir))
        p.frame = f + 1;
    return p;
}

// Ticks 1 to 3 give frame 75, tick 4 gives 76, and from tick 43 on the last frame, 89, stays.
int32_t MountFallFrame(int32_t dying) {
    const int32_t k = (dying - 1) / 3 + 1;
    return (k < 15 ? k : 15) + 74;
}

} // namespace korv
