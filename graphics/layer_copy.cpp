// Copies between layers, from 8-bit layers, into linear buffers and to and
// from window bitmaps.
#include <algorithm>
#include <cstring>

#include "graphics/layer.h"
#include "graphics/layer_wrap.h"
#include "graphics/span_ops.h"
#include "graphics/winbitmap.h"

namespace korv {

using layer_detail::CopyWrappedRun;
using layer_detail::PosMod;

// Copies starting at logical (0, 0) of both layers, each with its own origin, and fills the whole
// destination whatever its clip says. The source wraps, so a smaller one is tiled: with 2 source
// rows and 5 destination rows the logical source rows used are 0, 1, 0, 1, 0.
void paste_layer2layer(const tlayer* layer1, tlayer* layer2) {
    if (!layer1) throw ELayerException("paste_layer2layer: layer1=nil");
    if (!layer2) throw ELayerException("paste_layer2layer: layer2=nil");
    const tlayer& s = *layer1;
    tlayer& d = *layer2;
    if (s.dx <= 0 || s.dy <= 0 || d.dx <= 0 || d.dy <= 0) return;
    const int32_t sx = PosMod(s.origin_x, s.dx), sy = PosMod(s.origin_y, s.dy);
    const int32_t tx = PosMod(d.origin_x, d.dx), ty = PosMod(d.origin_y, d.dy);
    // Depth goes along only when both layers have a plane; otherwise the pixels are copied alone
    // and the destination's depth words stay as they were.
    const bool z = s.HasZ() && d.HasZ();
    int32_t sr = sy, dr = ty;
    for (int32_t i = 0; i < d.dy; ++i) {
        CopyWrappedRun(s.Row(sr), sx, s.dx, d.Row(dr), tx, d.dx, d.dx);
        if (z) CopyWrappedRun(s.ZRow(sr), sx, s.dx, d.ZRow(dr), tx, d.dx, d.dx);
        if (++sr == s.dy) sr = 0;
        if (++dr == d.dy) dr = 0;
    }
}

namespace {

// Only the sizes must agree, the positions are free. Equal negative sizes pass too, so the callers
// must cope with widths and heights of zero or less themselves.
void CheckRectPair(const TRect& a, const TRect& b) {
    if (a.Right - a.Left != b.Right - b.Left || a.Bottom - a.Top != b.Bottom - b.Top)
        throw ELayerException("!!!!!!!! a ze prej to nemuze nastat");
}

// Shared by the three rectangle copies below, so the text names paste_layer2layer_rect whichever
// of them was called.
void CheckRectLayers(const tlayer* src, const tlayer* dst) {
    if (!src) throw ELayerException("paste_layer2layer_rect: srclayer=nil");
    if (!dst) throw ELayerException("paste_layer2layer_rect: destlayer=nil");
}

} // namespace

// The rectangles address rows and columns as stored: neither origin nor clip is applied, and only
// pixels are moved, not depth words.
void paste_layer2layer_rect(const TRect& srcRect, const tlayer* src, const TRect& dstRect, tlayer* dst) {
    CheckRectLayers(src, dst);
    CheckRectPair(srcRect, dstRect);
    const int32_t w = srcRect.Right - srcRect.Left, h = srcRect.Bottom - srcRect.Top;
    // A negative width would turn into a huge byte count in the cast to size_t.
    if (w <= 0) return;
    // memmove, because within one layer the source and destination spans of a row may overlap.
    for (int32_t i = 0; i < h; ++i)
        std::memmove(dst->Row(dstRect.Top + i) + dstRect.Left, src->Row(srcRect.Top + i) + srcRect.Left,
                     static_cast<size_t>(w) * 2);
}

// Pixels equal to the key are skipped, so the destination shows through there. Coordinates are
// physical, as in paste_layer2layer_rect, and an empty rectangle simply runs no loop.
void paste_layer2layer_rect_key(const TRect& srcRect, const tlayer* src, const TRect& dstRect, tlayer* dst,
                                uint16_t key) {
    CheckRectLayers(src, dst);
    CheckRectPair(srcRect, dstRect);
    const int32_t w = srcRect.Right - srcRect.Left, h = srcRect.Bottom - srcRect.Top;
    for (int32_t i = 0; i < h; ++i) {
        const uint16_t* s = src->Row(srcRect.Top + i) + srcRect.Left;
        uint16_t* d = dst->Row(dstRect.Top + i) + dstRect.Left;
        for (int32_t k = 0; k < w; ++k)
            if (s[k] != key) d[k] = s[k];
    }
}

namespace {

// One pixel through a mask byte: bit 2 the colour, else bit 1 dimmed, else copied.
inline uint16_t MaskedPixel(uint16_t s, uint8_t m, uint16_t colour) {
    // The colour bit is tested first, so a mask value of 3 gives the colour and not the dimmed
    // pixel. Higher mask bits have no effect.
    return (m & 2) != 0 ? colour : (m & 1) != 0 ? DimTable[s] : s;
}

// One run of the moded copy: n pixels from s to d, mask bytes from m.
inline void ModedRun(const uint16_t* s, uint16_t* d, int32_t n, uint32_t mode, uint16_t colour, const uint8_t* m) {
    // When several mode bits are set the first match wins: copy before dim, dim before mask. Only
    // the mask branch reads m, so it may be null for the other two.
    if (mode & kRectCopy) {
        std::memcpy(d, s, static_cast<size_t>(n) * 2);
    } else if (mode & kRectDim) {
        for (int32_t k = 0; k < n; ++k) d[k] = DimTable[s[k]];
    } else {
        // Eight mask bytes at a time: a fog mask runs in long stretches of
        // one value, which take the copy, the fill or the dimming whole;
        // only the mixed groups go pixel by pixel.
        constexpr uint64_t kLow = 0x0101010101010101ull, kBits = 0x0303030303030303ull, kFill = 0x0202020202020202ull;
        int32_t k = 0;
        for (; k + 8 <= n; k += 8) {
            uint64_t g;
            // Loading through memcpy puts no alignment demand on the mask. Each test constant
            // repeats one byte eight times, so the machine's byte order does not matter either.
            std::memcpy(&g, m + k, 8);
            // The group tests must agree with MaskedPixel. Eight bytes without low bits are
            // copied; if each has bit 2 set, as in 2, 3, 2, ..., the group is filled; eight values
            // of 1 are dimmed. A group such as 1, 1, 0, ... matches none of these and goes pixel
            // by pixel.
            if ((g & kBits) == 0) {
                std::memcpy(d + k, s + k, 16);
            } else if ((g & kFill) == kFill) {
                FillSpan16(d + k, 8, colour);
            } else if ((g & kBits) == kLow) {
                for (int32_t j = k; j < k + 8; ++j) d[j] = DimTable[s[j]];
            } else {
                for (int32_t j = k; j < k + 8; ++j) d[j] = MaskedPixel(s[j], m[j], colour);
            }
        }
        // The remainder of fewer than eight pixels: for n = 20 the groups cover 0 to 15 and this
        // loop does 16 to 19. Reading a full group here would run past the mask row.
        for (; k < n; ++k) d[k] = MaskedPixel(s[k], m[k], colour);
    }
}

} // namespace

// The source may float and is read through its origin with wrap-around. The destination is
// addressed physically, which is why a floating one is refused.
void paste_layer2layer_rect_ex(const TRect& srcRect, const tlayer* src, const TRect& dstRect, tlayer* dst,
                               uint32_t flags, uint16_t colour, const uint8_t* mask) {
    CheckRectLayers(src, dst);
    if (dst->floating) throw ELayerException("paste_layer2layer_rect: destlayer is floatign!");
    CheckRectPair(srcRect, dstRect);
    const int32_t w = srcRect.Right - srcRect.Left, h = srcRect.Bottom - srcRect.Top;
    if (w <= 0 || h <= 0) return;
    // The fill needs exactly this flag. Combined with a pixel mode, as in 17, the fill bit is
    // ignored and the copy runs; 24 (fill and z) has no pixel mode and is not z alone, so it does
    // nothing.
    if (flags == kRectFill) {
        for (int32_t i = 0; i < h; ++i) FillSpan16(dst->Row(dstRect.Top + i) + dstRect.Left, w, colour);
        return;
    }
    const uint32_t pixelMode = flags & (kRectCopy | kRectDim | kRectMask);
    const bool zOnly = flags == kRectZ;
    if (!pixelMode && !zOnly) return;
    if (pixelMode == kRectMask && !mask) return; // the mask mode needs its mask
    // A missing plane on either side drops only the depth part. With the z-only mode nothing is
    // then written at all.
    const bool withZ = (zOnly || (flags & kRectZ)) && src->HasZ() && dst->HasZ();
    if (src->dx <= 0 || src->dy <= 0) return;
    // At most one source width is taken per row; destination columns beyond it keep their content.
    // Rows have no such limit and repeat through the wrap of sr.
    const int32_t ww = std::min(w, src->dx);
    const int32_t c0 = PosMod(static_cast<int64_t>(srcRect.Left) + src->origin_x, src->dx);
    int32_t sr = PosMod(static_cast<int64_t>(srcRect.Top) + src->origin_y, src->dy);
    // Length of the run up to the source's right edge. With a source 100 wide, Left 30 and origin
    // 50, c0 is 80; for w = 50 the first run takes 20 pixels from column 80 and the second 30 from
    // column 0.
    const int32_t first = std::min(ww, src->dx - c0);
    for (int32_t i = 0; i < h; ++i) {
        const int32_t dr = dstRect.Top + i;
        // The mask row length is the full rectangle width w, even when ww is smaller, or later
        // rows would read shifted mask bytes.
        const uint8_t* m = mask ? mask + static_cast<size_t>(i) * static_cast<size_t>(w) : nullptr;
        if (pixelMode) {
            const uint16_t* s = src->Row(sr);
            uint16_t* d = dst->Row(dr) + dstRect.Left;
            ModedRun(s + c0, d, first, pixelMode, colour, m);
            // The wrapped part restarts at source column 0, but destination and mask continue
            // after the first run.
            if (first < ww) ModedRun(s, d + first, ww - first, pixelMode, colour, m ? m + first : nullptr);
        }
        if (withZ) {
            const uint16_t* s = src->ZRow(sr);
            uint16_t* d = dst->ZRow(dr) + dstRect.Left;
            std::memcpy(d, s + c0, static_cast<size_t>(first) * 2);
            if (first < ww) std::memcpy(d + first, s, static_cast<size_t>(ww - first) * 2);
        }
        if (++sr == src->dy) sr = 0;
    }
}

// Treats the pixel rows of layer1 as depth bytes, two per 16-bit pixel, and writes them as depth
// words into layer2's z plane. Destination point (c, r) takes the byte at (x + c, y + r) plus the
// source origin, wrapped both ways, so the whole clip area is written. Horizontally, x and the
// source origin count bytes.
void paste_layer2layer_clipxy_zbuffer(int32_t x, int32_t y, const tlayer* layer1, tlayer* layer2) {
    if (!layer1) throw ELayerException("paste_layer2layer_clipxy_zbuffer: layer1=nil");
    if (!layer2) throw ELayerException("paste_layer2layer_clipxy_zbuffer: layer2=nil");
    if (!layer2->HasZ()) throw ELayerException("paste_layer2layer_clipxy_zbuffer: layer2 no zbuffer");
    const tlayer& s = *layer1;
    tlayer& d = *layer2;
    // The clip is cut to the layer's own size so that no logical point is visited twice through
    // the wrap.
    const TRect c = IntersectRects(d.clip, TRect{0, 0, d.dx, d.dy});
    if (RectIsEmpty(c) || s.dx <= 0 || s.dy <= 0) return;
    const int32_t sw = 2 * s.dx; // the depth row is read as bytes
    for (int32_t r = c.Top; r < c.Bottom; ++r) {
        const uint8_t* srow =
            reinterpret_cast<const uint8_t*>(s.Row(PosMod(static_cast<int64_t>(y) + s.origin_y + r, s.dy)));
        uint16_t* drow = d.ZRow(PosMod(static_cast<int64_t>(r) + d.origin_y, d.dy));
        int32_t sc = PosMod(static_cast<int64_t>(x) + s.origin_x + c.Left, sw);
        int32_t dc = PosMod(static_cast<int64_t>(c.Left) + d.origin_x, d.dx);
        int32_t n = c.Right - c.Left;
        while (n > 0) {
            // The run ends at whichever comes first: the clip's end, the source edge or the
            // destination edge. With n = 20, sw = 128, sc = 120, dx = 100 and dc = 95 the first
            // runs are 5 and 3 long, after which both sides have wrapped once.
            const int32_t k = std::min({n, sw - sc, d.dx - dc});
            // For example byte 0xC5 becomes 0xC5C5, masked to 0xC005, plus 32 gives 0xC025.
            for (int32_t i = 0; i < k; ++i) drow[dc + i] = DepthByteToZ(srow[sc + i]);
            n -= k;
            sc += k;
            dc += k;
            if (sc == sw) sc = 0;
            if (dc == d.dx) dc = 0;
        }
    }
}

// Logical destination point (c, r) takes the source pixel (x + c, y + r). The destination wraps
// through its origin, the 8-bit source does not. A palette passed in takes precedence over the
// layer's own; with neither, nothing is drawn.
void paste_layer2562layer_clipxy(int32_t x, int32_t y, const tlayer256* layer1, tlayer* layer2,
                                 const uint16_t* palette) {
    if (!layer1) throw ELayerException("paste_layer2562layer_clipxy: layer1=nil");
    if (!layer2) throw ELayerException("paste_layer2562layer_clipxy: layer2=nil");
    if (!palette) palette = layer1->palette;
    if (!palette) return;
    tlayer& d = *layer2;
    const TRect c = IntersectRects(d.clip, TRect{0, 0, d.dx, d.dy});
    if (RectIsEmpty(c)) return;
    // Points the 8-bit layer does not cover are left as they are.
    const int32_t cl = std::max<int64_t>(c.Left, -static_cast<int64_t>(x));
    // Limits the columns to those the source covers: x = -10 with a source 50 wide and a clip of 0
    // to 100 gives cl = 10 and cr = 60, thus source columns 0 to 49.
    const int32_t cr = static_cast<int32_t>(std::min<int64_t>(c.Right, static_cast<int64_t>(layer1->width) - x));
    for (int32_t r = c.Top; r < c.Bottom; ++r) {
        const int64_t sy = static_cast<int64_t>(y) + r;
        if (sy < 0 || sy >= layer1->height || cl >= cr) continue;
        const uint8_t* s = layer1->Row(static_cast<int32_t>(sy)) + (x + cl);
        uint16_t* drow = d.Row(PosMod(static_cast<int64_t>(r) + d.origin_y, d.dy));
        int32_t dc = PosMod(static_cast<int64_t>(cl) + d.origin_x, d.dx);
        for (int32_t i = 0, n = cr - cl; i < n; ++i) {
            drow[dc] = palette[s[i]];
            if (++dc == d.dx) dc = 0;
        }
    }
}

// Copies from the top left corner of both layers over the area they share, in physical
// coordinates, without clip or origin. The palette choice is the same as in the clipped variant.
void paste_layer2562layer(const tlayer256* layer1, tlayer* layer2, const uint16_t* palette) {
    if (!layer1) throw ELayerException("paste_layer2562layer_clipxy: layer1=nil");
    if (!layer2) throw ELayerException("paste_layer2562layer_clipxy: layer2=nil");
    if (!palette) palette = layer1->palette;
    if (!palette) return;
    const int32_t w = std::min(layer1->width, layer2->dx), h = std::min(layer1->height, layer2->dy);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* s = layer1->Row(r);
        uint16_t* d = layer2->Row(r);
        for (int32_t i = 0; i < w; ++i) d[i] = palette[s[i]];
    }
}

// Packs the rectangle row after row without padding, so the buffer needs width times height words.
// The rectangle must lie inside the layer. Rows are copied in one piece, without wrapping, hence
// the refusal of floating layers.
void paste_layer2linear_clip(const tlayer* layer, const TRect& rect, uint16_t* buffer) {
    if (!layer) throw ELayerException("paste_layer2linear_clip: layer=nil");
    if (!buffer) throw ELayerException("paste_layer2linear_clip: backup=nil");
    if (layer->floating) throw ELayerException("paste_layer2linear_manclip: float begin not implemented!");
    const int32_t w = rect.Right - rect.Left;
    if (w <= 0) return;
    for (int32_t r = rect.Top; r < rect.Bottom; ++r, buffer += w)
        std::memcpy(buffer, layer->Row(r) + rect.Left, static_cast<size_t>(w) * 2);
}

void paste_layer2win(const tlayer* layer, twinbitmap* win) {
    if (!layer) throw ELayerException("paste_layer2win: layer=nil");
    if (!win) throw ELayerException("paste_layer2win: win=nil");
    // Rounded down to an even count: 101 common columns give 100, and the last one is not copied.
    // A common width of 1 gives 0 and raises.
    const int32_t cols = std::min<int32_t>(layer->dx, win->width16) / 2 * 2;
    if (cols < 2) throw ELayerException("paste_layer2win: len=0");
    // Including the size of the row table keeps the index valid even if height16 is larger.
    const int32_t rows = std::min<int32_t>({layer->dy, win->height16, static_cast<int32_t>(win->rows.size())});
    for (int32_t i = 0; i < rows; ++i)
        std::memcpy(win->rows[static_cast<size_t>(i)], layer->Row(i), static_cast<size_t>(cols) * 2);
}

// The reverse of paste_layer2win, with the same even column count and row limit. Words are moved
// unconverted, and layer pixels outside the common area keep their values.
void paste_win2layer(const twinbitmap* win, tlayer* layer) {
    if (!win) throw ELayerException("paste_win2layer: win=nil");
    if (!layer) throw ELayerException("paste_winlayer2: layer=nil");
    const int32_t cols = std::min<int32_t>(layer->dx, win->width16) / 2 * 2;
    if (cols < 2) throw ELayerException("paste_win2layer: len=0");
    const int32_t rows = std::min<int32_t>({layer->dy, win->height16, static_cast<int32_t>(win->rows.size())});
    for (int32_t i = 0; i < rows; ++i)
        std::memcpy(layer->Row(i), win->rows[static_cast<size_t>(i)], static_cast<size_t>(cols) * 2);
}

} // namespace korv
