#pragma once
// The hexes of the map areas that a mission shows: a logo per hex, or only
// along the area's edge, by the area's mark colour.
#include <cstdint>

#include "graphics/rect.h"

namespace korv {

struct tlayer;

// The logo (index into LogoFileNames) and outline flag of a mark colour;
// false for a colour that marks nothing.
bool AreaMarkerStyle(int32_t colour, int32_t& logo, bool& outline_only);
// Marks every shown area whose hexes meet the view rectangle (map pixels).
void DrawAreaMarkers(tlayer* layer, const TRect& view);
// How many logos the last call added (tests).
int32_t LastAreaMarkerCount();

} // namespace korv
