#pragma once
// The object layer "obj": the view-sized layer with a depth plane into which
// each frame is composed (the ground through the fog, the pictures of the
// draw list in painter's order, then the effects). Only changed rectangles
// are repainted: dirty sectors, pictures that changed, areas the ground pass
// redrew; a scroll moves the layer contents instead.
#include <cstdint>

#include "graphics/rect.h"

namespace korv {

struct tlayer;
struct tjednotka;
class TRegPic;

inline constexpr int32_t kDrawListSize = 500;

struct TDrawEntry {
    uint8_t unchanged = 0;
    uint8_t occlusion = 0;
    int32_t priority = 0; // 1 objects, 2 map features, 3 remains, 4 battle flags, 5 ground spots
    int32_t key = 0;      // minus the bottom of the picture's rectangle
    int32_t order = 0;    // the place in the list when it was listed
    TRegPic* picture = nullptr;
};

void InitObjectLayer();
// The shade palettes of every grass kind, trample state and variant of the
// rule set, from their base palettes under the colour profile in force
// (at the view's start and again for every mission).
void RefreshGrassShades();
void RecreateObjectLayer();
tlayer* GetObjectLayer();
void FreeObjectLayer();

// Lists a picture for this frame (ignored outside the view, for the
// no-rectangle marker and past 500 entries).
void AddToDrawList(TRegPic* picture, int32_t priority);
void ClearDrawList(bool sorted);
int32_t DrawListCount();
const TDrawEntry& DrawListEntry(int32_t i);

// The object pass of a frame, and the repainting of the changed areas.
void DrawObjectLayer();
void PaintDirtySectors();
// Off: every repaint rectangle is done whole, one after another, after the
// whole ground: the order the banded repaint keeps every pixel of (on by
// default; for tests).
void SetBandedRepaints(bool on);
// The per-tick animation of people and vehicles.
void AnimateObjects();
// A unit leaves the map: its last two picture rectangles are repainted and
// both pictures freed.
void obj_draw_jednotka_opustila_mapu(const tjednotka* o);
void FreePicturePair(TRegPic*& current, TRegPic*& previous);
// The end of every picture's rebuild: unchanged (same items, mode and flags)
// clears its changed mark; otherwise it is marked and takes the previous
// rectangle along so that the old area is repainted.
void CompareObjectPictures(TRegPic* current, const TRegPic* previous);

// How many rectangles the last repaint painted and their pixels (tests, benchmarks).
int32_t LastRepaintRectCount();
int64_t LastRepaintPixelCount();

} // namespace korv
