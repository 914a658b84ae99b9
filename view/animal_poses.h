#pragma once
// The body frames of the animal classes (13, 14, 18, 19, 20, 21): a standing
// frame, and the animation scripts of their steps and of their plays.
#include <cstdint>

#include "view/human_anims.h"

namespace korv {

// True for the classes drawn by their own animal scripts.
bool IsAnimalClass(int32_t class_);

struct TAnimalPoseInput {
    int32_t class_ = 0, activity = 0, elapsed = 1, duration = 1;
    int32_t facing = 0, end_dir = 0;
    bool parity = false;
    int32_t variant = 0; // the activity's animation variant
    int32_t gait = 0;    // 0, 1, 2
    int32_t turret = 0;  // the signed turret byte
};

// The frame 1.. within the direction block and the direction; the caller
// adds ANIM_COUNT x direction.
THumanPose AnimalBodyPose(const TAnimalPoseInput& in);

// The frame 1-89 within the direction block and the direction of an animal
// drawn as a vehicle (vehicle type 3): its steps, turns and plays.
THumanPose MountPose(int32_t activity, int32_t variant, bool parity, int32_t start_dir, int32_t elapsed,
                     int32_t duration);
// Its falling frame in the direction block: 15 frames from 75, three ticks each.
int32_t MountFallFrame(int32_t dying);

} // namespace korv
