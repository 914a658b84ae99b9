#pragma once
// The preparation pass over a loaded map: node heights from the hex
// heights, the slope code and uphill direction of every hex, the shading of
// every node, and then the terrain state used for movement.
#include <cstdint>

namespace korv {

// Runs ComputeCornerHeights, ComputeHexSlopes, DetermineUphillDirections,
// ComputeGroundShading and PrepareTerrainState on the current map.
void PreprocessMap();
void ComputeCornerHeights();
// Slopes and uphill directions together: the directions are found from the
// full steepness, which is limited to 6 only at the end.
void ComputeHexSlopes();
void DetermineUphillDirections();
void ComputeGroundShading();
void ClearNegativeTints();

// Height level of corner k (0..5) of a hex: the highest of the hex and its
// neighbours in directions (k + 5) mod 6 and k that lie on the map.
int32_t GetHexEdgeHeight(int32_t x, int32_t y, int32_t k);
// Lowest and highest height level of the hex and its neighbours on the map.
void GetNeighbourHeightRange(int32_t x, int32_t y, int32_t& low, int32_t& high);

} // namespace korv
