#pragma once
// The three ways the built-ins and the AI pick a random hex. Every draw comes
// from random stream 12, in a fixed order.
#include <cstdint>

namespace korv {

// Uniform ring distance 0..r, then a uniform hex of that ring; not clipped
// to the map.
void RandomHexInRadius(int32_t x, int32_t y, int32_t r, int32_t& rx, int32_t& ry);
// A hex strictly inside the map's row range and its row's column range.
void RandomHexAnywhere(int32_t& rx, int32_t& ry);
// A hex of the named area, or (-1, -1) for an unknown or empty area.
void RandomHexInArea(int32_t area, int32_t& rx, int32_t& ry);

} // namespace korv
