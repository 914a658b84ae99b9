#pragma once
// The walk of a laser beam in 8-pixel steps along its main axis, with the
// cross steps spread evenly (half to even), and the segment frame of each
// step in the set: 136 frames per width, in groups of 34 (later horizontal,
// later vertical, first horizontal, first vertical), 17 per direction.
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace korv {

// One piece of a beam: the segment frame at a point.
struct TLaserSegment {
    int32_t x = 0, y = 0, frame = 0;
};

// The number of segments of a line by (dx, dy) and its whole cross extent.

inline int32_t LaserSegmentCount(int32_t dx, int32_t dy, int32_t* cross_total = nullptr) {
    if (dx == 0 && dy == 0) return 0;
    const bool vertical = std::abs(dx) <= std::abs(dy);
    const int32_t m = vertical ? dy : dx, c = vertical ? dx : dy;
    const int32_t l = 8 * ((std::abs(m) + 7) / 8) * (m < 0 ? -1 : 1);
    if (cross_total != nullptr) *cross_total = static_cast<int32_t>(std::nearbyint(static_cast<double>(c) * l / m));
    return std::abs(l) / 8;
}

// Calls out for every segment of the line from (x, y) at a width.
template <typename Out>
void ForLaserSegments(int32_t x, int32_t y, int32_t width, int32_t dx, int32_t dy, Out out) {
    if (dx == 0 && dy == 0) return;
    const bool vertical = std::abs(dx) <= std::abs(dy);
    const int32_t m = vertical ? dy : dx;
    int32_t cross = 0;
    const int32_t n = LaserSegmentCount(dx, dy, &cross);
    const int32_t step = m < 0 ? -8 : 8;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t s = static_cast<int32_t>(std::nearbyint(static_cast<double>(i) / n * cross)) -
                          static_cast<int32_t>(std::nearbyint(static_cast<double>(i - 1) / n * cross));
        int32_t frame = (m < 0 ? s - 17 : s) + 136 * width - 8;
        if (!vertical) frame -= 34;
        if (i > 1) frame -= 68;
        out(TLaserSegment{x, y, frame});
        if (vertical) y += step, x += s;
        else x += step, y += s;
    }
}

} // namespace korv
