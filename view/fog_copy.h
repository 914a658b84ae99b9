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

// The same in parts. The plan splits a rectangle (clipped to the view) into
// the copies it is made of, each with the fog states it meets (the count);
// copying the planned copies within any clip (map pixels) gives the pixels
// of the whole copy there, so a rectangle may be copied band by band.
struct TFogCopyPart {
    TRect rect{};
    uint8_t bits = 0;
    int32_t nodes = -1; // a mixed copy's mask nodes, kept until the plans are reset
};
int32_t PlanFogCopy(const TRect& rect, TFogCopyPart (&parts)[4]);
// Drops the mask nodes of every plan made since the last reset.
void ResetFogCopyPlans();
void CopyFogParts(const TFogCopyPart* parts, int32_t count, const TRect& clip, tlayer* target);

} // namespace korv
