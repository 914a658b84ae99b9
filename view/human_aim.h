#pragma once
// The aiming pose of a person and the frames of shot and muzzle flashes.
// The pose snaps the turret angle to the frame it shows; drawing only reads
// the snapped value, the tick is the place that may store it.
#include <cstdint>

#include "view/human_anims.h"

namespace korv {

struct THumanAim {
    int32_t frame = 0;  // 0: the aim does not change the frame
    int32_t dir = 0;
    int32_t turret = 0; // the angle the frame stands for
    int32_t load_frame = -1; // -1 unchanged
};

// The aim frame of the current attack's shot animation kind (1, 3, 4, 5, 6;
// others keep the pose) from the turret angle 0-35, the facing, the shot
// phase and whether the person is mounted.
THumanAim HumanAimPose(const THumanAnimRecord& r, int32_t shot_kind, int32_t turret, int32_t facing,
                       int32_t shot_phase, bool mounted);

// The frame of a shot flash (1-based in its set, 0 none) by flash kind, shot
// phase s, turret angle c and the view's frame counter.
int32_t ShotFlashFrame(int32_t kind, int32_t s, int32_t c, uint32_t frame_counter);
// The muzzle flash of flash kind 4: shot phases 5 to 10 only.
int32_t MuzzleFlashFrame(int32_t turret, int32_t s);

// The glyph (1-based in the digit set) of a character of a placeholder's
// text: '/' 11, '0'-'9' 1-10, codes 240 and up the class marks from 13; 0
// for any other character and for glyphs past 26.
int32_t DigitGlyph(unsigned char c);

} // namespace korv
