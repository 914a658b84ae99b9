#pragma once
// The debug map layers that show the path search's grids as the last search
// left them: layer 5 the flat grids of a human's search, 6 the per-facing
// grids of a vehicle's, 14 and 15 their goal weights.
#include <cstdint>

namespace korv {

// The value of layer 5, 6, 14 or 15 at (x, y) in the direction (0..6);
// false when the layer keeps the hex's value (any other layer, layer 15 in
// a direction other than 6, a hex outside the grids).
bool SearchLayerValue(int32_t layer, int32_t x, int32_t y, int32_t direction, int32_t& value);

} // namespace korv
