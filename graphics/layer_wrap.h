#pragma once
// Internal helpers of the layer code: positive modulo and the wrapped
// addressing of a floating layer, resolved per row into contiguous runs.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/layer.h"
#include "graphics/span_ops.h"

namespace korv::layer_detail {

inline int32_t PosMod(int64_t a, int32_t m) {
    if (m <= 0) return 0;
    const int64_t r = a % m;
    return static_cast<int32_t>(r < 0 ? r + m : r);
}

inline void Fill16(uint16_t* p, int32_t n, uint16_t v) { FillSpan16(p, n, v); }

// Fills the logical rectangle of one plane (the pixels, or the z plane when z
// is set) with a value, wrapping at the layer's right and bottom edges.
inline void FillWrapped(tlayer* l, const TRect& r, uint16_t v, bool z) {
    int32_t w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (w <= 0 || h <= 0 || l->dx <= 0 || l->dy <= 0) return;
    w = std::min(w, l->dx);
    h = std::min(h, l->dy);
    const int32_t x0 = PosMod(static_cast<int64_t>(l->dx) + r.Left + l->origin_x, l->dx);
    int32_t y = PosMod(static_cast<int64_t>(l->dy) + r.Top + l->origin_y, l->dy);
    const int32_t first = std::min(w, l->dx - x0);
    for (int32_t i = 0; i < h; ++i) {
        uint16_t* row = z ? l->ZRow(y) : l->Row(y);
        Fill16(row + x0, first, v);
        if (first < w) Fill16(row, w - first, v);
        if (++y == l->dy) y = 0;
    }
}

// Copies n words from a wrapped source row into a wrapped destination row:
// source from column sc of a row sw wide, destination from column dc of a row dw wide.
inline void CopyWrappedRun(const uint16_t* src, int32_t sc, int32_t sw, uint16_t* dst, int32_t dc, int32_t dw,
                           int32_t n) {
    while (n > 0) {
        const int32_t k = std::min({n, sw - sc, dw - dc});
        std::memmove(dst + dc, src + sc, static_cast<size_t>(k) * 2);
        n -= k;
        sc += k;
        dc += k;
        if (sc == sw) sc = 0;
        if (dc == dw) dc = 0;
    }
}

} // namespace korv::layer_detail
