#pragma once
// How a person's body frame follows from its class, nation and sex and from
// what it is doing: the frame ranges of each class record (stand, walk, aim,
// carry, mounted, special pose) and the body frame of the common activities.
#include <array>
#include <cstdint>

namespace korv {

struct tclovek;

struct THumanAnimRange {
    int32_t start = 0, count = 1;
};
// 0 stand, 1 walk, 2 unused, 3 aim, 4 stand with load, 5 walk with load,
// 6 mounted stand, 7 special pose, 8 mounted aim or crawl.
using THumanAnimRecord = std::array<THumanAnimRange, 9>;

// The record of a class; classes of class type 5 choose by their attack
// number (1 or 2; any other number takes the first record) instead of the sex.
const THumanAnimRecord& HumanAnimRecord(int32_t class_, int32_t class_type, int32_t nation, int32_t sex,
                                        int32_t attack_number);

struct THumanPose {
    int32_t frame = 0;  // 1-based in the body set, 0: nothing drawn
    int32_t dir = 0;    // 0-5
    int32_t load_frame = 2;
    bool moving = false;  // a step across hexes or a crawl
    bool stepped = false; // the position snaps to the script's steps
    int32_t script = -1;  // the script the frame came from, -1 none
};

// What the body frame of a person follows from.
struct THumanPoseInput {
    int32_t activity = 0, elapsed = 1, duration = 1;
    bool parity = false;
    int32_t facing = 0, end_dir = 0;
    bool carrying = false, mounted = false;
    int32_t variant = 0;       // the activity's animation variant
    bool variant_flag = false; // the pose flag
    bool class_type5 = false;
    bool aim_walk = false; // aiming with shot animation kind 1: walks with the load frames
};
THumanPose HumanBodyPose(const THumanAnimRecord& r, const THumanPoseInput& in);

// The body frame for activity, progress (elapsed 1..duration), step parity
// and facing, before the direction block is added; variant, its flag and
// class type 5 choose among the scripts of a pose. Activities of no pose give
// frame 0.
THumanPose HumanBodyPose(const THumanAnimRecord& r, int32_t activity, int32_t elapsed, int32_t duration,
                         bool parity, int32_t facing, int32_t end_dir, bool carrying, bool mounted,
                         int32_t variant = 0, bool variant_flag = false, bool class_type5 = false);

// The animation scripts 0-80: each a run of up to ten (frame, turn) steps
// spread evenly over an activity's duration.
inline constexpr int32_t kHumanAnimScriptCount = 81;
struct THumanAnimScriptStep {
    int32_t frame;
    int8_t turn;
};
int32_t HumanAnimScriptLength(int32_t script); // 0 for no such script
// Step (elapsed - 1) x n / duration of a script (the last step past the
// end): its frame, and the direction turned by its turn. False for no such
// script or duration.
bool HumanAnimStep(int32_t elapsed_before, int32_t script, int32_t duration, int32_t& frame, int32_t& dir);
// The elapsed time (less one) snapped to the start of its script step.
int32_t QuantiseAnimProgress(int32_t elapsed_before, int32_t duration, int32_t script);

// The frame in a set of anim_count frames per direction (frames past the
// block fall back to 1).
int32_t HumanSetFrame(const THumanPose& p, int32_t anim_count);

} // namespace korv
