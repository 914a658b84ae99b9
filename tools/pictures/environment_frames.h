#pragma once
// The trees and boulders of the sample map pieces: a frame per variant and
// animation step, standing on its hex.
#include <cstdint>

#include "tools/sprite_encode.h"

namespace korv::tools {

// A map piece standing `height` pixels tall on its hex: a tree (kind 2:
// trunk and crown, swaying by the animation frame `phase`, `broad` for a
// round crown) or a boulder (kind 3: a stone, `broad` for a pillar).
spriteenc::TFrame EnvironmentFrame(int32_t kind, int32_t height, int32_t phase, bool broad, int32_t variant,
                                   bool shadow);

} // namespace korv::tools
