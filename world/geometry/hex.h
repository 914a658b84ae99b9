#pragma once
// Hex geometry of the map: the six directions, neighbour steps, distances,
// directions in six and thirty-six steps, and the conversions between
// logical hexes and the finer lattice of graphic hexes (centres and corners).
// Everything here is integer arithmetic except the 36-step angle and the
// pixel distance, which round halves to even.
#include <cstdint>

namespace korv {

// Column and row steps of directions 0..5 clockwise; entry 6 is no step.
inline constexpr int8_t HexDirX[7] = {0, 1, 1, 0, -1, -1, 0};
inline constexpr int8_t HexDirY[7] = {-1, 0, 1, 1, 0, -1, 0};
// The same steps on the graphic-hex lattice.
inline constexpr int8_t GraphicDirX[7] = {0, 1, 1, 0, -1, -1, 0};
inline constexpr int8_t GraphicDirY[7] = {-1, 0, 1, 1, 0, -1, 0};

// Turning an offset (x, y) by d steps clockwise:
// x' = x*RotA[d][0] + y*RotA[d][1], y' = x*RotB[d][0] + y*RotB[d][1].
inline constexpr int8_t RotA[6][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};
inline constexpr int8_t RotB[6][2] = {{0, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}};

inline constexpr int32_t OppositeDir(int32_t d) { return (d + 3) % 6; }
// The anchor hex of a laboratory's wing (0 first, 1 second) for a laboratory
// at (x, y) facing d: two neighbour steps, d + 1 then d + 2 for the first
// wing, d + 3 then d + 4 for the second. The first faces d + 3, the second d.
inline void LabWingHex(int32_t x, int32_t y, int32_t d, int32_t wing, int32_t& wx, int32_t& wy) {
    const int32_t a = (d + 1 + 2 * wing) % 6, b = (d + 2 + 2 * wing) % 6;
    wx = x + HexDirX[a] + HexDirX[b];
    wy = y + HexDirY[a] + HexDirY[b];
}
inline constexpr int32_t LabWingFacing(int32_t d, int32_t wing) { return wing == 0 ? (d + 3) % 6 : d % 6; }

int32_t MaxInt(int32_t a, int32_t b);
int32_t MinInt(int32_t a, int32_t b);
int32_t Sign(int32_t a);
// base^exponent as exp(exponent * ln base); 0 when base is 0.
double PowerReal(double base, double exponent);

// Steps between two hexes. Along the sheared axes a step changes both
// coordinates alike, so offsets of one sign cost the larger of the two;
// opposite signs cost the sum.
inline int32_t HexDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t dx = x1 - x2;
    const int32_t dy = y1 - y2;
    const int32_t ax = dx < 0 ? -dx : dx;
    const int32_t ay = dy < 0 ? -dy : dy;
    if ((dx < 0) == (dy < 0)) return ax > ay ? ax : ay;
    return ax + ay;
}
// Direction 0..5 from the first hex to the second; equal hexes give 0.
int32_t GetHexDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Direction 0..35 in steps of ten degrees; hex direction d is 6*d.
int32_t GetHexAngle36(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Screen distance in pixels of a hex offset.
int32_t HexPixelDistance(int32_t dx, int32_t dy);

void HexToGraphicHex(int32_t x, int32_t y, int32_t& gx, int32_t& gy);
void HexCornerToGraphicHex(int32_t x, int32_t y, int32_t d, int32_t& gx, int32_t& gy);
void GraphicHexToHex(int32_t gx, int32_t gy, int32_t& x, int32_t& y);
void GraphicHexToHexRounded(int32_t gx, int32_t gy, int32_t& x, int32_t& y);

} // namespace korv
