// Blits, fills, pixels and lines of surfaces. Every operation is cut to the
// surfaces it touches, so no rectangle a caller passes reaches outside them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphics/pixel_format.h"
#include "graphics/software_gamma.h"
#include "graphics/surf.h"

namespace korv {

namespace {

// pitch counts bytes, so the step is taken on a byte pointer before going back to pixels. Widening
// y first keeps y * pitch from overflowing 32 bits.
uint16_t* RowOf(uint16_t* base, int32_t pitch, int32_t y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(base) + static_cast<ptrdiff_t>(y) * pitch);
}
const uint16_t* RowOf(const uint16_t* base, int32_t pitch, int32_t y) {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(base) + static_cast<ptrdiff_t>(y) * pitch);
}

// Cuts (x, y, w, h) to (0, 0, limitW, limitH), moving the other side's position along.
void CutTo(int32_t& x, int32_t& y, int32_t& ox, int32_t& oy, int32_t& w, int32_t& h, int32_t limitW, int32_t limitH) {
    // An overhang on the left shortens w and moves ox right by the same amount: x = -3, ox = 5, w
    // = 10 becomes x = 0, ox = 8, w = 7.
    if (x < 0) {
        w += x;
        ox -= x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        oy -= y;
        y = 0;
    }
    // The far edge is cut last because it needs the x and w left by the near cut. A start beyond
    // the limit makes w or h negative, which callers must test for.
    if (x + w > limitW) w = limitW - x;
    if (y + h > limitH) h = limitH - y;
}

// Copies every source pixel that differs from the key, as a select so that
// the loop runs in vector lanes.
void KeyedRow(uint16_t* d, const uint16_t* s, int32_t w, uint16_t key) {
    for (int32_t i = 0; i < w; ++i) d[i] = s[i] == key ? d[i] : s[i];
}

} // namespace

void ClipBltRects(int32_t& x, int32_t& y, int32_t& srcX, int32_t& srcY, int32_t& w, int32_t& h, int32_t srcW,
                  int32_t srcH, int32_t dstW, int32_t dstH) {
    // The source is cut first and the destination follows it. The second cut can then only move
    // the source start inward and shorten it, so the source rectangle stays inside its surface.
    CutTo(srcX, srcY, x, y, w, h, srcW, srcH);
    CutTo(x, y, srcX, srcY, w, h, dstW, dstH);
    if (w < 0) w = 0;
    if (h < 0) h = 0;
}

// Expects rectangles already cut by BltClipped and checks no bounds itself. If both mode flags are
// set, the checkerboard wins and nothing is mixed.
void BltBlended(TSurf* dest, int32_t x, int32_t y, TSurf* source, int32_t srcX, int32_t srcY, int32_t w,
                int32_t h, int32_t key, uint32_t mode) {
    // Clears the lowest bit of each colour field, so that the shift by one below cannot push a bit
    // into the neighbouring field.
    const uint16_t half = Display565 ? 0xF7DE : 0x7BDE;
    bool on = (x % 2) == 0;
    for (int32_t r = 0; r < h; ++r) {
        const uint16_t* s = RowOf(source->Memory(), source->MemoryPitch(), srcY + r) + srcX;
        uint16_t* d = RowOf(dest->Memory(), dest->MemoryPitch(), y + r) + x;
        if (mode & kBltCheckerboard) {
            for (int32_t i = 0; i < w; ++i) {
                if (on && s[i] != key) d[i] = s[i];
                on = !on;
            }
            // An even width flips the state back to where the row began, so one more flip is
            // needed for the next row to start on the opposite pixel. An odd width has already
            // done it.
            if (w % 2 == 0) on = !on;
        } else {
            // A select instead of a branch, so that the loop runs in vector lanes; key -1 keys nothing.
            for (int32_t i = 0; i < w; ++i) {
                // Each side is halved before the sum, so no field can overflow. In 565, white on
                // white gives 0x7BEF + 0x7BEF = 0xF7DE, losing the lowest bit of each field.
                const uint16_t mixed = static_cast<uint16_t>(((s[i] & half) >> 1) + ((d[i] & half) >> 1));
                d[i] = (key >= 0 && s[i] == key) ? d[i] : mixed;
            }
        }
    }
}

// Returns 1 on every path, so the result does not tell whether anything was drawn.
int32_t BltClipped(TSurf* dest, int32_t x, int32_t y, TSurf* source, int32_t srcX, int32_t srcY, int32_t w,
                   int32_t h, uint32_t mode) {
    if (!dest || !source || !dest->Exists() || !source->Exists()) return 1;
    ClipBltRects(x, y, srcX, srcY, w, h, source->width, source->height, dest->width, dest->height);
    if (w <= 0 || h <= 0) return 1;
    const int32_t key = source->Key16();
    if (mode & (kBltBlend50 | kBltCheckerboard)) {
        BltBlended(dest, x, y, source, srcX, srcY, w, h, key, mode);
        return 1;
    }
    // A blit within one surface may overlap: rows go in the safe order.
    const bool upward = dest == source && y > srcY;
    for (int32_t k = 0; k < h; ++k) {
        // Moving rows down within one surface from the top would overwrite rows not yet read. With
        // h = 3 the upward order is 2, 1, 0. Overlap inside a single row is left to memmove.
        const int32_t r = upward ? h - 1 - k : k;
        const uint16_t* s = RowOf(source->Memory(), source->MemoryPitch(), srcY + r) + srcX;
        uint16_t* d = RowOf(dest->Memory(), dest->MemoryPitch(), y + r) + x;
        if (key < 0) {
            std::memmove(d, s, static_cast<size_t>(w) * 2);
        } else {
            KeyedRow(d, s, w, static_cast<uint16_t>(key));
        }
    }
    // Counts two bytes per pixel of the cut rectangle, keyed pixels included. Blended and
    // checkerboard blits have returned earlier and are not counted.
    BlittedBytes += static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 2u;
    return 1;
}

// Works on bare memory without any clipping, so callers cut the rectangle first. The cases exclude
// each other in this order: translate, mode 1, mode 2, then the key, which has no effect when one
// of the former applies.
void CopyRows16(uint16_t* dest, int32_t destPitch, int32_t x, int32_t y, const uint16_t* source,
                int32_t sourcePitch, int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t key,
                const uint16_t* translate, int32_t mode) {
    if (w <= 0 || h <= 0 || !dest || !source) return;
    // a clears the two lowest bits of each field for the shift by two. In 565, hm clears two bits
    // of green as well, so mode 2 can differ in green from BltBlended.
    const uint16_t a = Display565 ? 0xE71C : 0x739C;
    const uint16_t hm = Display565 ? 0xF79E : 0x7BDE;
    for (int32_t r = 0; r < h; ++r) {
        const uint16_t* s = RowOf(source, sourcePitch, srcY + r) + srcX;
        uint16_t* d = RowOf(dest, destPitch, y + r) + x;
        if (translate) {
            for (int32_t i = 0; i < w; ++i) d[i] = translate[s[i]];
        } else if (mode == 1) {
            // One quarter destination plus three quarters source. In 565, white on black gives 3 *
            // 0x39C7 = 0xAD55; a five-bit field reaches at most 7 + 21 = 28, so nothing carries
            // over.
            for (int32_t i = 0; i < w; ++i) d[i] = static_cast<uint16_t>(((d[i] & a) >> 2) + 3 * ((s[i] & a) >> 2));
        } else if (mode == 2) {
            for (int32_t i = 0; i < w; ++i) d[i] = static_cast<uint16_t>(((d[i] & hm) >> 1) + ((s[i] & hm) >> 1));
        } else if (key == -1) {
            std::memcpy(d, s, static_cast<size_t>(w) * 2);
        } else {
            KeyedRow(d, s, w, static_cast<uint16_t>(key));
        }
    }
}

void TSurf::DrawSurf(int32_t x, int32_t y, TSurf* source, int32_t srcX, int32_t srcY, int32_t w, int32_t h,
                     uint32_t options) {
    if (!source || !Activate() || !source->Activate()) return;
    BltClipped(this, x, y, source, srcX, srcY, w, h, (options & kDraw50) ? static_cast<uint32_t>(kBltBlend50) : 0u);
}

void TSurf::BltRect(int32_t x, int32_t y, int32_t w, int32_t h, TSurf* source, int32_t srcX, int32_t srcY,
                    int32_t srcW, int32_t srcH) {
    if (!source || w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0) return;
    if (!Activate() || !source->Activate()) return;
    // Nearest source pixel for every destination pixel; both sides stay inside their surfaces.
    const int32_t y0 = std::max(y, 0), y1 = std::min(y + h, height);
    const int32_t x0 = std::max(x, 0), x1 = std::min(x + w, width);
    for (int32_t dy = y0; dy < y1; ++dy) {
        // With h = 4 and srcH = 2, rows 0 to 3 read source rows 0, 0, 1, 1. Rows that fall outside
        // the source are skipped and leave the destination as it was.
        const int32_t sy = srcY + static_cast<int32_t>(static_cast<int64_t>(dy - y) * srcH / h);
        if (sy < 0 || sy >= source->height) continue;
        const uint16_t* s = RowOf(source->Memory(), source->MemoryPitch(), sy);
        uint16_t* d = RowOf(Memory(), MemoryPitch(), dy);
        for (int32_t dx = x0; dx < x1; ++dx) {
            const int32_t sx = srcX + static_cast<int32_t>(static_cast<int64_t>(dx - x) * srcW / w);
            if (sx >= 0 && sx < source->width) d[dx] = s[sx];
        }
    }
}

// Writes straight to pixels, so the surface must be locked by the caller; unlike DrawSurf it does
// not activate anything.
void TSurf::DrawLayer(int32_t x, int32_t y, const tlayer* layer, int32_t srcX, int32_t srcY, int32_t w, int32_t h,
                      uint32_t options, uint32_t keyRGB) {
    if (!CheckLocked() || !layer || !layer->pixels) return;
    ClipBltRects(x, y, srcX, srcY, w, h, layer->dx, layer->dy, width, height);
    if (w <= 0 || h <= 0) return;
    const int32_t key = (options & kDrawKeyed) ? RGBTo16(keyRGB) : -1;
    const uint16_t* src = layer->pixels;
    const uint16_t* translate = nullptr;
    static uint16_t identity[65536];
    // The Z plane is read with the same pitch and offsets as the colours. Setting translate also
    // makes CopyRows16 ignore the key and the blend mode.
    if ((options & kDrawZPlane) && layer->HasZ()) {
        src = layer->ZRow(0);
        if (ZIndexRamp) {
            translate = ZIndexRamp;
        } else {
            // The table is filled on first use. Its last entry is written last, so a nonzero value
            // there shows that the filling has finished.
            if (identity[65535] == 0)
                for (uint32_t i = 0; i < 65536; ++i) identity[i] = static_cast<uint16_t>(i);
            translate = identity;
        }
    }
    const int32_t mode = (options & kDraw50) ? 2 : (options & kDraw34) ? 1 : 0;
    CopyRows16(pixels, pitch, x, y, src, layer->pitch, srcX, srcY, w, h, key, translate, mode);
}

// Returns 1 only if the surface cannot be activated; a rectangle wholly outside still returns 0.
// The colour goes through software gamma, which FillSpan does not apply.
int32_t TSurf::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb) {
    if (!Activate()) return 1;
    uint16_t colour = RGBTo16(rgb);
    ApplySoftwareGamma(colour);
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t(x) + w, width));
    const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t(y) + h, height));
    for (int32_t r = y0; r < y1; ++r) std::fill_n(RowOf(Memory(), MemoryPitch(), r) + x0, std::max(0, x1 - x0), colour);
    return 0;
}

void TSurf::FrameRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, uint32_t rgb) {
    FillRect(x, y, w, thickness, rgb);
    FillRect(x, y, thickness, h, rgb);
    FillRect(x + w - thickness, y, thickness, h, rgb);
    FillRect(x, y + h - thickness, w, thickness, rgb);
}

void TSurf::FillSpan(int32_t x, int32_t y, int32_t count, int32_t rows, uint32_t rgb) {
    if (!CheckLocked()) return;
    const uint16_t colour = RGBTo16(rgb);
    // Zero or negative rows still draw one row.
    rows = std::max(rows, 1);
    const int32_t x0 = std::max(x, 0);
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t(x) + count, width));
    for (int32_t r = std::max(y, 0); r < std::min<int64_t>(int64_t(y) + rows, height); ++r)
        if (x1 > x0) std::fill_n(RowOf(pixels, pitch, r) + x0, x1 - x0, colour);
}

void TSurf::PutPixel(int32_t x, int32_t y, uint16_t pixel) {
    if (!CheckLocked()) return;
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    RowOf(pixels, pitch, y)[x] = pixel;
}

void TSurf::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t pixel) {
    // Noted before Lock, so that a surface the caller had locked stays locked at the end.
    const bool wasLocked = pixels != nullptr;
    if (!Lock()) return;
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    // Stepping along the longer axis moves the other by at most one pixel per step, so the line
    // has no gaps.
    if (std::llabs(dx) >= std::llabs(dy)) {
        // Starts at the smaller x whichever end came first; dy / dx keeps its sign when the ends
        // swap. From (10, 4) to (0, 0), x = 5 gives 5 * -4 / -10 = 2.
        const int32_t xs = x1 <= x2 ? x1 : x2, ys = x1 <= x2 ? y1 : y2, xe = x1 <= x2 ? x2 : x1;
        for (int64_t x = xs; x <= xe; ++x) {
            const double t = dx == 0 ? 0.0 : static_cast<double>(x - xs) * static_cast<double>(dy) / static_cast<double>(dx);
            PutPixel(static_cast<int32_t>(x), ys + static_cast<int32_t>(std::nearbyint(t)), pixel);
        }
        PutPixel(x1 <= x2 ? x2 : x1, x1 <= x2 ? y2 : y1, pixel);
    } else {
        const int32_t ys = y1 <= y2 ? y1 : y2, xs = y1 <= y2 ? x1 : x2, ye = y1 <= y2 ? y2 : y1;
        for (int64_t y = ys; y <= ye; ++y) {
            const double t = static_cast<double>(y - ys) * static_cast<double>(dx) / static_cast<double>(dy);
            PutPixel(xs + static_cast<int32_t>(std::nearbyint(t)), static_cast<int32_t>(y), pixel);
        }
        PutPixel(y1 <= y2 ? x2 : x1, y1 <= y2 ? y2 : y1, pixel);
    }
    if (!wasLocked) Unlock();
}

} // namespace korv
