/*
 * Reduces images by averaging or summing the source pixels under each destination pixel. The
 * 16-bit functions check their arguments, work out which n x n blocks fit into both layers and
 * hand these to ShrinkBlocks, which does no checks of its own. They differ in the shift that
 * divides the sums, in how a rectangle is rounded to blocks and in where the result is placed.
 * ShrinkImage32 stands apart: it takes any ratio and weights partly covered source pixels in fixed
 * point.
 */
#include "graphics/shrink.h"

#include <algorithm>
#include <vector>

#include "graphics/layer.h"
#include "graphics/pixel_format.h"

namespace korv {

namespace {

// Shrinks cols x rows destination pixels from source blocks starting at block
// (bx, by), into the destination from its pixel (ox, oy).
void ShrinkBlocks(int32_t n, int32_t shift, int32_t bx, int32_t by, int32_t cols, int32_t rows, const tlayer& s,
                  tlayer& d, int32_t ox = 0, int32_t oy = 0) {
    // The colour fields are summed at their own bit positions. The 32-bit sums have room for the
    // carries: 64 pixels of red 0xF800 add up to 0x3E0000.
    const TPixelMasks m = PixelMasks(Display565);
    // The n source rows of a destination row are looked up once for the row.
    std::vector<const uint16_t*> source(static_cast<size_t>(n));
    for (int32_t y = 0; y < rows; ++y) {
        uint16_t* out = d.Row(oy + y) + ox;
        // Block (bx, by) starts at source pixel (bx * n, by * n).
        for (int32_t j = 0; j < n; ++j) source[static_cast<size_t>(j)] = s.Row((by + y) * n + j) + bx * n;
        if (n == 2) {
            // Halving (the portraits' factor) without the block loops.
            const uint16_t* a = source[0];
            const uint16_t* c = source[1];
            for (int32_t x = 0; x < cols; ++x, a += 2, c += 2) {
                const uint32_t r = uint32_t(a[0] & m.red) + (a[1] & m.red) + (c[0] & m.red) + (c[1] & m.red);
                const uint32_t g = uint32_t(a[0] & m.green) + (a[1] & m.green) + (c[0] & m.green) + (c[1] & m.green);
                const uint32_t b = uint32_t(a[0] & m.blue) + (a[1] & m.blue) + (c[0] & m.blue) + (c[1] & m.blue);
                // Masking again after the shift drops the fraction bits, which would otherwise
                // fall into the field below. Blue values 31, 30, 31 and 31 add up to 123, and 123
                // >> 2 gives 30.
                out[x] = static_cast<uint16_t>(((r >> shift) & m.red) | ((g >> shift) & m.green) | ((b >> shift) & m.blue));
            }
            continue;
        }
        for (int32_t x = 0; x < cols; ++x) {
            uint32_t r = 0, g = 0, b = 0;
            for (int32_t j = 0; j < n; ++j) {
                const uint16_t* p = source[static_cast<size_t>(j)] + x * n;
                for (int32_t i = 0; i < n; ++i) {
                    r += p[i] & m.red;
                    g += p[i] & m.green;
                    b += p[i] & m.blue;
                }
            }
            out[x] = static_cast<uint16_t>(((r >> shift) & m.red) | ((g >> shift) & m.green) | ((b >> shift) & m.blue));
        }
    }
}

// Factors 2, 4 and 8 divide by exactly the pixels in a block: 4, 16 and 64.
int32_t Pow2Shift(int32_t factor) { return factor == 4 ? 4 : factor == 6 ? 5 : factor == 8 ? 6 : 2; }

void ShrinkWhole(int32_t n, int32_t shift, const tlayer* src, tlayer* dst) {
    if (!src || !dst || n <= 0) return;
    // Source columns and rows that do not fill a block are dropped: a width of 65 at factor 2
    // gives 32 columns.
    const int32_t cols = src->dx / n, rows = src->dy / n;
    if (cols == 0 || rows == 0 || dst->dx < cols || dst->dy < rows) return;
    ShrinkBlocks(n, shift, 0, 0, cols, rows, *src, *dst);
}

} // namespace

void ShrinkLayerBox(int32_t factor, const tlayer* src, tlayer* dst) { ShrinkWhole(factor, factor, src, dst); }

void ShrinkLayerBoxPow2(int32_t factor, const tlayer* src, tlayer* dst) {
    ShrinkWhole(factor, Pow2Shift(factor), src, dst);
}

void ShrinkLayerPartBoxPow2(int32_t factor, const TRect& rect, const tlayer* src, tlayer* dst) {
    if (!src || !dst || factor <= 0 || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    const int32_t n = factor;
    // Every block the rectangle touches, kept inside both layers.
    const int32_t bx = std::max(0, rect.Left / n), by = std::max(0, rect.Top / n);
    // The end is rounded up while the start is rounded down: Left 5 and Right 9 at factor 4 give
    // blocks 1 and 2, which cover source columns 4 to 11.
    const int32_t ex = std::min({(rect.Right + n - 1) / n, src->dx / n, dst->dx});
    const int32_t ey = std::min({(rect.Bottom + n - 1) / n, src->dy / n, dst->dy});
    if (ex <= bx || ey <= by) return;
    ShrinkBlocks(n, Pow2Shift(n), bx, by, ex - bx, ey - by, *src, *dst, bx, by);
}

void ShrinkLayerRectBox(int32_t factor, const TRect& rect, const tlayer* src, tlayer* dst) {
    if (!src || !dst || factor <= 0) return;
    const int32_t n = factor;
    const int32_t shift = n == 4 ? 4 : n == 8 ? 6 : 2;
    // The start is rounded down to a block, and the count comes from the rectangle's width: Left 5
    // and Right 13 at factor 4 start at block 1 and take 2 blocks, source columns 4 to 11.
    const int32_t bx = std::max(0, rect.Left / n), by = std::max(0, rect.Top / n);
    // Kept inside both layers, so that a rectangle reaching outside reads and writes nothing beyond them.
    const int32_t cols = std::min({(rect.Right - rect.Left) / n, src->dx / n - bx, dst->dx});
    const int32_t rows = std::min({(rect.Bottom - rect.Top) / n, src->dy / n - by, dst->dy});
    if (cols <= 0 || rows <= 0) return;
    ShrinkBlocks(n, shift, bx, by, cols, rows, *src, *dst);
}

bool ShrinkImage32(uint8_t* dst, int32_t dstWidth, int32_t dstHeight, int32_t dstPitch, const uint8_t* src,
                   int32_t srcWidth, int32_t srcHeight, int32_t srcPitch) {
    if (!dst || !src || dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return false;
    // Source pixels per destination pixel in 1024ths: shrinking 800 to 320 gives 2560, or 2.5
    // pixels. The division rounds down, so the last step never passes the end of the source.
    const int64_t stepX = static_cast<int64_t>(srcWidth & 0x3FFFFF) * 1024 / dstWidth;
    const int64_t stepY = static_cast<int64_t>(srcHeight & 0x3FFFFF) * 1024 / dstHeight;
    // The area under one destination pixel, again in 1024ths: 2560 by 2560 gives 6400, or 6.25
    // pixels. It divides the weighted sums below.
    const int64_t w = stepX * stepY / 1024;
    // Enlarging beyond 1024 destination pixels per source pixel leaves no weight.
    if (stepX == 0 || stepY == 0 || w == 0) return false;
    for (int32_t row = 0; row < dstHeight; ++row) {
        const int64_t y0 = row * stepY, y1 = y0 + stepY;
        uint8_t* out = dst + static_cast<intptr_t>(row) * dstPitch;
        for (int32_t col = 0; col < dstWidth; ++col) {
            const int64_t x0 = col * stepX, x1 = x0 + stepX;
            int64_t sum[3] = {0, 0, 0};
            uint8_t alpha = 0;
            // The - 1 keeps a span that ends on a pixel border out of the next pixel: 0 to 2048
            // covers pixels 0 and 1, not 2. At the last row and column this also keeps the reads
            // inside the source.
            const int64_t i0 = y0 / 1024, i1 = (y1 - 1) / 1024;
            const int64_t j0 = x0 / 1024, j1 = (x1 - 1) / 1024;
            for (int64_t i = i0; i <= i1; ++i) {
                // The first row counts from y0 to its end, inner rows count in full and the last
                // one up to y1 - 1: a span from 0 to 2560 weighs its three rows 1024, 1024 and
                // 511.
                const int64_t wy = i == i0 ? 1024 - y0 % 1024 : i == i1 ? (y1 - 1) % 1024 : 1024;
                const uint8_t* srow = src + static_cast<intptr_t>(i) * srcPitch;
                for (int64_t j = j0; j <= j1; ++j) {
                    const int64_t wx = j == j0 ? 1024 - x0 % 1024 : j == j1 ? (x1 - 1) % 1024 : 1024;
                    const uint8_t* p = srow + 4 * j;
                    // Two weights in 1024ths are multiplied, so one division by 1024 brings the
                    // term to the scale of w.
                    for (int c = 0; c < 3; ++c) sum[c] += wx * p[c] * wy / 1024;
                    // Alpha is not averaged; the last source pixel visited, at the bottom right of
                    // the area, supplies it.
                    alpha = p[3];
                }
            }
            // When enlarging the weights no longer add up: keep each byte within its range.
            for (int c = 0; c < 3; ++c) out[4 * col + c] = static_cast<uint8_t>(std::min<int64_t>(sum[c] / w, 255));
            out[4 * col + 3] = alpha;
        }
    }
    return true;
}

} // namespace korv
