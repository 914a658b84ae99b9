#pragma once
// The wild animals of the sample rules as small figures: the dune wolf, the
// hopper, the apeman, the reed runner, the marsh frog, the lake fish and
// the ridge bison, each moving through its gait across its frames; and
// the sand strider mount with its saddle and its rider.
#include <cstdint>
#include <vector>

#include "tools/sprite_encode.h"

namespace korv::tools::pictures {

// The body set of an animal class (anim_count frames a direction, each a
// step of its gait, the first standing) and its fall set (twelve a
// direction, tipping over onto its side).
void AnimalFrames(int32_t class_, int32_t anim_count, std::vector<spriteenc::TFrame>& body,
                  std::vector<spriteenc::TFrame>& shadows);
void AnimalFallFrames(int32_t class_, std::vector<spriteenc::TFrame>& body, std::vector<spriteenc::TFrame>& shadows);
// A mount: 89 frames a direction (its gait, turns and rearing, then its
// fall from 75), then its rider sitting (535 on) and aiming (571 on) at
// each of the 36 angles with the head and shot anchors; and its saddle,
// the control part the rider sits on (its anchor the rider's seat).
void MountFrames(std::vector<spriteenc::TFrame>& body, std::vector<spriteenc::TFrame>& shadows);
void SaddleFrames(std::vector<spriteenc::TFrame>& frames);

} // namespace korv::tools::pictures
