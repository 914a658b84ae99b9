// Recolouring, outlines and straight lines on layers (physical coordinates).
#include <algorithm>
#include <cstdlib>

#include "graphics/layer.h"
#include "graphics/span_ops.h"

namespace korv {

// Works in place on all visible columns, ignoring the clip and leaving depth alone. A second call
// maps the already mapped colours again.
void layer_translate(tlayer* layer) {
    if (!layer) return;
    for (int32_t y = 0; y < layer->dy; ++y) {
        uint16_t* row = layer->Row(y);
        for (int32_t x = 0; x < layer->dx; ++x) row[x] = GreyTable[row[x]];
    }
}

// Pixels of colourA touching, even diagonally, a pixel that is neither colourA nor colourB turn
// into colourB. The border of the rectangle is only read: for 0 to 10 the columns worked are 1 to
// 8.
void layer_outline(tlayer* layer, uint16_t colourA, uint16_t colourB, const TRect& rect) {
    if (!layer) return;
    // Neighbours are read one pixel beyond the worked area: keep it inside the layer.
    const TRect r = IntersectRects(rect, TRect{0, 0, layer->dx, layer->dy});
    static const int kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int32_t y = r.Top + 1; y <= r.Bottom - 2; ++y) {
        uint16_t* row = layer->Row(y);
        for (int32_t x = r.Left + 1; x <= r.Right - 2; ++x) {
            if (row[x] != colourA || row[x] == colourB) continue;
            for (const auto& n : kNeighbours) {
                const uint16_t v = layer->Row(y + n[1])[x + n[0]];
                // colourB does not count as outside, otherwise pixels recoloured earlier in this
                // same pass would spread the outline inwards.
                if (v != colourA && v != colourB) {
                    row[x] = colourB;
                    break;
                }
            }
        }
    }
}

// The end with the larger coordinate is not drawn: y1 = 2, y2 = 5 sets rows 2, 3 and 4, in either
// order of the ends. Slanted lines draw nothing.
void layer_line_hv(tlayer* layer, uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!layer || layer->dx <= 0 || layer->dy <= 0) return;
    if (x1 == x2) {
        if (x1 < 0 || x1 >= layer->dx) return;
        y1 = std::clamp(y1, 0, layer->dy - 1);
        y2 = std::clamp(y2, 0, layer->dy - 1);
        const int32_t top = std::min(y1, y2), n = std::abs(y2 - y1);
        for (int32_t i = 0; i < n; ++i) layer->Row(top + i)[x1] = colour;
    }
    if (y1 == y2) {
        if (y1 < 0 || y1 >= layer->dy) return;
        x1 = std::clamp(x1, 0, layer->dx - 1);
        x2 = std::clamp(x2, 0, layer->dx - 1);
        FillSpan16(layer->Row(y1) + std::min(x1, x2), std::abs(x2 - x1), colour);
    }
}

} // namespace korv
