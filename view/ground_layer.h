#pragma once
// The ground layer: a floating (wrap-around) view-sized layer with a depth
// plane that holds the drawn terrain. Each frame it scrolls with the view
// and only dirty rectangles are drawn again: from the tile set, or, for a map
// without one, from the whole-map 8-bit image rendered from the hex heights
// and ground kinds; grass tufts are drawn over either.
#include <cstdint>

#include "graphics/rect.h"

namespace korv {

struct tlayer;
struct tlayer256;

tlayer* GetGroundLayer();
tlayer256* GetGroundImage();

// Clears the tile-set variables, empties the fog-mask cache and creates the
// ground layer at the view size.
void CreateGroundLayers();
void RecreateGroundLayer();
// Per mission: drops a tile set not loaded for it, rebuilds the fog masks,
// fills the layer with red and its depth with 32.
void ResetGround();
void FreeGroundLayers();
// The ground pass of a frame, drawn at once.
void DrawGroundLayer();
// The same pass in parts: the plan takes the dirty rectangles (scrolling the
// layer first) and marks them for the object layer; each band (map pixels)
// is then drawn while the object layer is composed in it, the parts in the
// plan's order, the ground animations after them; the end drops the plan.
// The bands of a plan drawn in any order give the pixels of DrawGroundLayer.
void PlanGroundLayer();
void DrawPlannedGround(const TRect& band);
void EndPlannedGround();
// Marks the area around a node changed.
void InvalidateHexGround(int32_t c, int32_t r);
// The fallback image of a map without tiles, and switching it on and off.
void CreateGroundImage();
void UseGroundImage(bool on);
bool GroundImageInUse();
// How many rectangles the last ground pass drew (tests, benchmarks).
int32_t LastGroundRectCount();
int64_t LastGroundPixelCount();
// How many grass tufts it drew.
int32_t LastGrassTuftCount();

} // namespace korv
