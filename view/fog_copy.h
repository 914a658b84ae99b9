#pragma once
// Copying the ground into the object layer through the fog: areas in one
// state are copied plainly, dimmed or blacked out in one operation; mixed
// areas (and areas touching water) go through a per-pixel mask; large mixed
// areas are cut into quarters first so that uniform quarters stay cheap.
#include <cstdint>

#include "graphics/rect.h"

namespace korv {

struct tlayer;

// The script-set view mode that shows the whole map (0 off).
extern uint8_t FogOffMode;

// How many copies of each kind were made (tests, benchmarks).
struct TFogCopyCounts {
    int32_t plain = 0, dimmed = 0, black = 0, masked = 0;
};
TFogCopyCounts& FogCopyCounts();

// rect in map pixels; the target is the view-sized object layer.
void CopyGroundWithFog(const TRect& rect, tlayer* target);

} // namespace korv
