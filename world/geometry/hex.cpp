/*
 * Turns hex offsets into directions, angles and distances, and maps hexes to graphic hexes and
 * back, keeping no state between calls. HexCornerToGraphicHex repeats the centre formula of
 * HexToGraphicHex, and the two reverse functions undo that same formula, so a change to one must
 * be carried into the others.
 */
#include "world/geometry/hex.h"

#include <cmath>
#include <cstdlib>

namespace korv {

int32_t MaxInt(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t MinInt(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Sign(int32_t a) { return a > 0 ? 1 : (a < 0 ? -1 : 0); }

double PowerReal(double base, double exponent) {
    if (base == 0.0) return 0.0;
    return std::exp(exponent * std::log(base));
}

int32_t GetHexDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t dx = x2 - x1;
    int32_t dy = y2 - y1;
    if (dx == 0 && dy == 0) return 0; // the sector rule alone would say 2
    int32_t base = 0;
    // An offset to the left is mirrored through the origin and 3 added, so only half the circle
    // needs rules. Offset (-1, -3) becomes (1, 3), gives c = 3, and (3 + 3) % 6 wraps to 0.
    if (dx < 0) {
        dx = -dx;
        dy = -dy;
        base = 3;
    }
    int32_t c;
    if (dy < 0) {
        c = (-dy < dx) ? 1 : 0;
    } else {
        const int32_t hi = dx > dy ? dx : dy;
        const int32_t lo = dx < dy ? dx : dy;
        if (hi - lo <= lo) c = 2;
        else c = (dx < dy) ? 3 : 1;
    }
    return (c + base) % 6;
}

int32_t GetHexAngle36(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    constexpr double kPi = 3.14159265358979323846;
    const int32_t p = 20 * (x2 - x1) - 10 * (y2 - y1);
    const int32_t q = 15 * (y2 - y1);
    const double pp = 0.866 * static_cast<double>(p);
    double angle;
    if (q == 0) {
        angle = pp >= 0 ? kPi / 2 : 3 * kPi / 2;
    } else {
        angle = std::atan(pp / static_cast<double>(-q));
        if (q > 0) angle += kPi;
    }
    // The angle can be as low as -90 degrees, so 36 is added to keep the remainder from going
    // negative. Offset (0, -1) gives 30 degrees: 3 + 36 - 3 = 36, which wraps to 0.
    const auto steps = static_cast<int64_t>(std::nearbyint(angle * 18 / kPi + 36 - 3));
    return static_cast<int32_t>(steps % 36);
}

int32_t HexPixelDistance(int32_t dx, int32_t dy) {
    const int32_t a = 86 * dx - 43 * dy;
    const int32_t b = 75 * dy;
    const double sq = static_cast<double>(a) * a + static_cast<double>(b) * b;
    return static_cast<int32_t>(std::nearbyint(std::sqrt(sq)));
}

void HexToGraphicHex(int32_t x, int32_t y, int32_t& gx, int32_t& gy) {
    gx = 2 * x - y + 1;
    gy = x + y + 1;
}

void HexCornerToGraphicHex(int32_t x, int32_t y, int32_t d, int32_t& gx, int32_t& gy) {
    if (d < 0 || d > 6) d = 6; // no step for a direction out of range
    gx = 2 * x - y + 1 + HexDirX[d];
    gy = x + y + 1 + HexDirY[d];
}

void GraphicHexToHex(int32_t gx, int32_t gy, int32_t& x, int32_t& y) {
    x = (gx + gy - 2) / 3; // C++ division truncates toward zero
    y = (2 * gy - gx - 1) / 3;
}

void GraphicHexToHexRounded(int32_t gx, int32_t gy, int32_t& x, int32_t& y) {
    // A centre divides exactly; a corner does not, and rounding keeps it nearer its hex. Hex (2,
    // 1) has centre (4, 4); its corner (5, 4) gives t = 2.33 and back (2, 1), where truncation
    // gives (2, 0).
    const double t = static_cast<double>(gx + gy - 2) / 3.0;
    x = static_cast<int32_t>(std::nearbyint(t));
    y = static_cast<int32_t>(std::nearbyint(static_cast<double>(gy) - t - 1.0));
}

} // namespace korv
