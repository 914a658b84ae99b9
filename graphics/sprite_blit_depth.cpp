// The blitters of the depth kind Z: every pixel carries a depth offset and is
// tested against the low byte of the layer's z word. Rows are reached through
// the frame's row table, so clipped-off rows cost nothing.
#include "graphics/pixel_format.h"
#include "graphics/sprite_blit_detail.h"

namespace korv {
namespace {

using namespace blit_detail;

// Equal depths count as in front, so a later draw at the same depth covers an earlier one. The
// high byte plays no part: 0x0105 against a stored 0xC004 compares 5 with 4.
inline bool InFront(uint16_t d, uint16_t zw) { return (d & 0xFF) >= (zw & 0xFF); }

#if defined(__SSE2__)
// Eight Z items at p: their colours, their depths (offset + z), the layer's
// pixels and z words, and which of them lie behind the stored depth.
struct ZEight {
    __m128i colour, depth, pixels, zwords, behind;
    // Kept so that the caller can store the new z words without working out the address again.
    uint16_t* zp;
};

inline ZEight LoadZEight(uint16_t* p, const uint8_t* items, const uint16_t* pal, int32_t zoffset, uint16_t z) {
    // The aligned loads below need 16-byte alignment.
    alignas(16) uint16_t colour[8], depth[8];
    // SSE2 has no table lookup, so the palette colours are fetched one at a time. An item is two
    // bytes, the index and then the depth offset.
    for (int k = 0; k < 8; ++k) {
        colour[k] = pal[items[2 * k]];
        depth[k] = items[2 * k + 1];
    }
    ZEight e;
    e.zp = ZOf(p, zoffset);
    // Adds modulo 65536, as the cast to uint16_t does in the Pixel methods.
    e.depth = _mm_add_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(depth)),
                            _mm_set1_epi16(static_cast<short>(z)));
    // Unaligned loads, because a run can start at any column.
    e.zwords = _mm_loadu_si128(reinterpret_cast<const __m128i*>(e.zp));
    e.pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The comparison is signed, but with both sides cut to 0 to 255 this makes no difference.
    const __m128i low = _mm_set1_epi16(0x00FF);
    // behind where the stored low byte is above the pixel's.
    e.behind = _mm_cmpgt_epi16(_mm_and_si128(e.zwords, low), _mm_and_si128(e.depth, low));
    e.colour = _mm_load_si128(reinterpret_cast<const __m128i*>(colour));
    return e;
}
#endif

// An operation for ZRow: BeginRow is called once before each row, Pixel for single items and,
// where kEight is set, Eight for eight pixel items in a row. Eight has to give the same result as
// eight Pixel calls, since the data decides which of them runs.
struct OpZ {
    static constexpr bool kEight = true;
    const uint16_t* pal;
    int32_t zoffset;
    uint16_t z;
    void BeginRow(const uint16_t*, int32_t) {}
#if defined(__SSE2__)
    void Eight(uint16_t* p, const uint8_t* items) {
        const ZEight e = LoadZEight(p, items, pal, zoffset, z);
        uint16_t* zp = e.zp;
        const __m128i d = e.depth, zw = e.zwords, px = e.pixels, behind = e.behind, c = e.colour;
        // Where behind is set the old pixel stays, elsewhere the colour goes in; andnot inverts
        // its first argument.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm_or_si128(_mm_and_si128(behind, px), _mm_andnot_si128(behind, c)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(zp),
                         _mm_or_si128(_mm_and_si128(behind, zw), _mm_andnot_si128(behind, d)));
    }
#endif
    // Without a branch: both words are written back either way, with their old values where the
    // test fails. A visible pixel replaces the whole z word, including its high bits.
    void Pixel(uint16_t* p, uint8_t index, uint8_t off) {
        uint16_t* zp = ZOf(p, zoffset);
        const uint16_t d = static_cast<uint16_t>(off + z);
        const uint16_t m = MaskIf(InFront(d, *zp));
        *p = Select(m, pal[index], *p);
        *zp = Select(m, d, *zp);
    }
};

// Tests against the stored depth but leaves it as it is, so later draws are not hidden by these
// pixels.
struct OpZNoWrite {
    static constexpr bool kEight = false;
    const uint16_t* pal;
    int32_t zoffset;
    uint16_t z;
    void BeginRow(const uint16_t*, int32_t) {}
    void Pixel(uint16_t* p, uint8_t index, uint8_t off) {
        const uint16_t d = static_cast<uint16_t>(off + z);
        *p = Select(MaskIf(InFront(d, *ZOf(p, zoffset))), pal[index], *p);
    }
};

// In front: as OpZ. Behind a marked z word: half colour, half tint. The hit
// test counts too.
template <bool Count>
struct OpZTinted {
    // Counting takes the single-pixel path, because Eight does not update the two counters.
    static constexpr bool kEight = !Count;
    const uint16_t* pal;
    int32_t zoffset;
    uint16_t z;
    uint16_t mask;
    // Already halved by the caller. Half a colour plus half a tint cannot carry into the next
    // field: for a 5-bit field the most is 15 + 15 = 30.
    uint16_t half_tint;
    int32_t drawn = 0, hidden = 0;
    void BeginRow(const uint16_t*, int32_t) {}
#if defined(__SSE2__)
    void Eight(uint16_t* p, const uint8_t* items) {
        const ZEight e = LoadZEight(p, items, pal, zoffset, z);
        uint16_t* zp = e.zp;
        const __m128i d = e.depth, zw = e.zwords, px = e.pixels, behind = e.behind, c = e.colour;
        // Marked means that at least one of the top two bits is set. SSE2 compares for equality
        // only, so the unmarked words are found first and the result is inverted in the next step.
        const __m128i unmarked =
            _mm_cmpeq_epi16(_mm_and_si128(zw, _mm_set1_epi16(static_cast<short>(0xC000))), _mm_setzero_si128());
        const __m128i tint = _mm_andnot_si128(unmarked, behind);
        const __m128i tinted = _mm_add_epi16(_mm_srli_epi16(_mm_and_si128(c, _mm_set1_epi16(static_cast<short>(mask))), 1),
                                             _mm_set1_epi16(static_cast<short>(half_tint)));
        // front: colour; behind and marked: tinted; behind and unmarked: as it was.
        const __m128i shown = _mm_or_si128(_mm_andnot_si128(behind, c), _mm_and_si128(tint, tinted));
        const __m128i kept = _mm_andnot_si128(tint, _mm_and_si128(behind, px));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(shown, kept));
        // Tinted pixels lie behind and keep the old z word, so the mark and the nearer depth
        // remain for later draws.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(zp),
                         _mm_or_si128(_mm_and_si128(behind, zw), _mm_andnot_si128(behind, d)));
    }
#endif
    void Pixel(uint16_t* p, uint8_t index, uint8_t off) {
        uint16_t* zp = ZOf(p, zoffset);
        const uint16_t zw = *zp;
        const uint16_t d = static_cast<uint16_t>(off + z);
        const uint16_t front = MaskIf(InFront(d, zw));
        // front and tint exclude each other, so the three parts of the blend below never overlap.
        const uint16_t tint = static_cast<uint16_t>(~front & MaskIf((zw & 0xC000) != 0));
        const uint16_t colour = pal[index];
        const uint16_t tinted = static_cast<uint16_t>(Half(mask, colour) + half_tint);
        *p = static_cast<uint16_t>((colour & front) | (tinted & tint) | (*p & ~(front | tint)));
        *zp = Select(front, d, zw);
        if constexpr (Count) {
            // Both are full masks, so the lowest bit gives 1 or 0. A tinted pixel counts as drawn;
            // hidden counts those that left the layer unchanged.
            const int32_t shown = (front | tint) & 1;
            drawn += shown;
            hidden += 1 - shown;
        }
    }
};

// Dithered draws: the pixel at physical column c and row r is left out by
// the pattern, else drawn as by OpZ.
template <int Mode>
struct OpZPattern {
    // The pattern depends on the column of each pixel, which Eight is not given.
    static constexpr bool kEight = false;
    const uint16_t* pal;
    int32_t zoffset;
    uint16_t z;
    // Start of the current physical row, set by BeginRow; the distance from it to p is the column.
    const uint16_t* row = nullptr;
    int32_t r = 0;
    void BeginRow(const uint16_t* row_start, int32_t row_index) {
        row = row_start;
        r = row_index;
    }
    void Pixel(uint16_t* p, uint8_t index, uint8_t off) {
        const int32_t c = static_cast<int32_t>(p - row);
        bool out;
        // Mode 1 leaves out even columns of odd rows, a quarter of the pixels. Mode 2 leaves out a
        // checkerboard, one half. Mode 3 keeps just the even columns of even rows, so three
        // quarters are left out.
        if constexpr (Mode == 1) out = ((c + r) & r & 1) != 0;
        else if constexpr (Mode == 2) out = ((c + r) & 1) != 0;
        else out = (((c + r) | r) & 1) != 0;
        uint16_t* zp = ZOf(p, zoffset);
        const uint16_t d = static_cast<uint16_t>(off + z);
        // A pixel left out by the pattern keeps its z word as well, so whatever is drawn there
        // later is not tested against this sprite.
        const uint16_t m = static_cast<uint16_t>(MaskIf(InFront(d, *zp)) & MaskIf(!out));
        *p = Select(m, pal[index], *p);
        *zp = Select(m, d, *zp);
    }
};

// One row: pass over skip pixels, then decode n pixels into dst.
template <class Op>
inline void ZRow(const uint8_t* p, int32_t skip, uint16_t* dst, int32_t n, Op& op) {
    // Items have to be walked to find the first visible one, since a run can cover many pixels.
    // With skip 10, a transparent run of 25 reaches 15 pixels into the visible part; if n is 20,
    // dst moves on by 15 and 5 pixels remain.
    while (skip > 0) {
        if (p[0] == 0) {
            const int32_t len = p[1];
            p += 2;
            if (len > skip) {
                // The rest of the run lies in the visible part.
                const int32_t rest = len - skip;
                // The run covers the whole visible part, so nothing is left to draw.
                if (rest >= n) return;
                dst += rest;
                n -= rest;
                skip = 0;
                break;
            }
            skip -= len;
        } else {
            p += 2;
            --skip;
        }
    }
    // The pixel count ends the loop, not a marker in the data: the row's items have to cover skip
    // + n pixels.
    while (n > 0) {
#if defined(__SSE2__)
        if constexpr (Op::kEight) {
            // Eight pixel items in a row: the colours and depths are gathered
            // one by one (an item is read only once all before it were
            // pixels, so nothing past the row is touched), then tested and
            // written eight at a time.
            if (n >= 8 && p[0] && p[2] && p[4] && p[6] && p[8] && p[10] && p[12] && p[14]) {
                // Eight items of two bytes each, hence 16 bytes of data for 8 pixels.
                op.Eight(dst, p);
                p += 16;
                dst += 8;
                n -= 8;
                continue;
            }
        }
#endif
        const uint8_t index = p[0], v = p[1];
        p += 2;
        if (index == 0) {
            // Stops at the clip edge, where the rest of a long run no longer matters.
            if (v >= n) return;
            dst += v;
            n -= v;
        } else {
            op.Pixel(dst, index, v);
            ++dst;
            --n;
        }
    }
}

// The frame's top left corner in X and Y, the pixels and rows cut off before the visible part, and
// the size of that part. A frame at X = -3 with its first visible column at 0 has skip_left 3.
struct TZClip {
    int64_t X = 0, Y = 0;
    int32_t skip_left = 0, skip_top = 0, vw = 0, rows = 0;
};

inline bool ClipZ(const TBlitGeom& g, TZClip& c) {
    TClip s;
    if (!ClipFrame(g, s)) return false;
    c.X = s.X;
    c.Y = s.Y;
    c.skip_left = static_cast<int32_t>(s.vl - s.X);
    c.skip_top = static_cast<int32_t>(s.vt - s.Y);
    // Both edges belong to the visible part, hence the + 1: columns 10 to 19 are 10 pixels.
    c.vw = static_cast<int32_t>(s.vr - s.vl + 1);
    c.rows = static_cast<int32_t>(s.vb - s.vt + 1);
    return true;
}

// Rows of the visible part from physical row first_row (wrapping at
// wrap_height when not 0), n pixels per row into physical column col,
// passing over skip pixels of each frame row first.
template <class Op>
inline void ZRows(const uint8_t* data, uint16_t h, uint8_t* base, int32_t pitch, int32_t skip_top, int32_t rows,
                  int32_t first_row, int32_t wrap_height, int32_t col, int32_t skip, int32_t n, Op& op) {
    // The row offsets count from the end of the table, so h has to be the full frame height, not
    // the number of visible rows: 32 rows put the data at byte 128.
    const uint8_t* rowdata = data + 4 * static_cast<size_t>(h);
    int32_t r = first_row;
    for (int32_t i = 0; i < rows; ++i) {
        const uint8_t* t = data + 4 * static_cast<size_t>(skip_top + i);
        // Put together from single bytes, low byte first, so the table needs no alignment. The top
        // byte is widened before its shift to keep it out of the sign bit of an int.
        const uint32_t off = static_cast<uint32_t>(t[0] | (t[1] << 8) | (t[2] << 16)) | (static_cast<uint32_t>(t[3]) << 24);
        uint16_t* row = reinterpret_cast<uint16_t*>(base + static_cast<intptr_t>(r) * pitch);
        op.BeginRow(row, r);
        ZRow(rowdata + off, skip, row + col, n, op);
        // Without wrapping wrap_height is 0, which r cannot equal after the increment.
        if (++r == wrap_height) r = 0;
    }
}

// Draws into a layer without wrap-around. The result is false when clipping leaves nothing, and
// then op has not been used.
template <class Op>
inline bool BlitZ(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g, Op& op) {
    TZClip c;
    if (!ClipZ(g, c)) return false;
    ZRows(data, g.h, reinterpret_cast<uint8_t*>(pixels), pitch, c.skip_top, c.rows,
          static_cast<int32_t>(c.Y + c.skip_top), 0, static_cast<int32_t>(c.X + c.skip_left), c.skip_left, c.vw, op);
    return true;
}

// Looked up at each call, so that the mask follows the current display layout.
inline uint16_t HalfMaskNow() { return Display565 ? kMasks565.half : kMasks555.half; }

template <int Mode>
void BlitPattern(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                 const TBlitGeom& g, uint16_t z, uint16_t bias) {
    // The bias goes into z itself, so it shifts both the depth that is tested and the one that is
    // stored.
    OpZPattern<Mode> op{palette, zoffset, static_cast<uint16_t>(z + bias)};
    BlitZ(data, pixels, pitch, g, op);
}

} // namespace

void blit_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
            const TBlitGeom& g, uint16_t z) {
    OpZ op{palette, zoffset, z};
    BlitZ(data, pixels, pitch, g, op);
}

void blit_z_nowrite(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                    const TBlitGeom& g, uint16_t z) {
    OpZNoWrite op{palette, zoffset, z};
    BlitZ(data, pixels, pitch, g, op);
}

void blit_z_tinted(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                   const TBlitGeom& g, uint16_t z) {
    const uint16_t mask = HalfMaskNow();
    // The tint is halved once here instead of at each pixel.
    OpZTinted<false> op{palette, zoffset, z, mask, Half(mask, WaterTintColor)};
    BlitZ(data, pixels, pitch, g, op);
}

void blit_z_pattern1(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                     const TBlitGeom& g, uint16_t z, uint16_t bias) {
    BlitPattern<1>(data, pixels, pitch, zoffset, palette, g, z, bias);
}
void blit_z_pattern2(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                     const TBlitGeom& g, uint16_t z, uint16_t bias) {
    BlitPattern<2>(data, pixels, pitch, zoffset, palette, g, z, bias);
}
void blit_z_pattern3(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                     const TBlitGeom& g, uint16_t z, uint16_t bias) {
    BlitPattern<3>(data, pixels, pitch, zoffset, palette, g, z, bias);
}

// Draws exactly as blit_z_tinted does and counts along the way. Transparent and clipped pixels
// enter neither count.
void blit_z_hittest(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                    const TBlitGeom& g, uint16_t z, int32_t* drawn, int32_t* hidden) {
    const uint16_t mask = HalfMaskNow();
    OpZTinted<true> op{palette, zoffset, z, mask, Half(mask, WaterTintColor)};
    if (!BlitZ(data, pixels, pitch, g, op)) return;
    // Either pointer may be null when the caller does not need that count.
    if (drawn) *drawn = op.drawn;
    if (hidden) *hidden = op.hidden;
}

// Draws as blit_z does, but turns logical positions into physical ones, so a frame can continue at
// the opposite edge of the layer.
void blit_z_float(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                  const TBlitGeom& g, uint16_t z, const TBlitWrap& wrap) {
    // The wrap-around takes positions modulo these sizes, so they must be positive.
    if (wrap.width <= 0 || wrap.height <= 0) return;
    TZClip c;
    if (!ClipZ(g, c)) return;
    const int32_t W = wrap.width;
    // The first visible row and column, moved by the origin and brought into the layer. ZRows
    // wraps the rows itself, while the columns are split below.
    const int32_t first_row = WrapMod(c.Y + c.skip_top + wrap.origin_y, wrap.height);
    const int32_t C = WrapMod(c.X + c.skip_left + wrap.origin_x, W);
    uint8_t* base = reinterpret_cast<uint8_t*>(pixels);
    OpZ op{palette, zoffset, z};
    // The visible columns end before the physical right edge, so one pass will do.
    if (C + c.vw <= W) {
        ZRows(data, g.h, base, pitch, c.skip_top, c.rows, first_row, wrap.height, C, c.skip_left, c.vw, op);
        return;
    }
    // Two passes across the edge: with W 800, C 790 and 30 visible columns, the first draws 10 at
    // column 790. The second passes over these 10 as well and draws the other 20 from column 0.
    // The clip must not be wider than the layer, or the second pass would run past the edge.
    ZRows(data, g.h, base, pitch, c.skip_top, c.rows, first_row, wrap.height, C, c.skip_left, W - C, op);
    ZRows(data, g.h, base, pitch, c.skip_top, c.rows, first_row, wrap.height, 0, c.skip_left + (W - C),
          c.vw - (W - C), op);
}

} // namespace korv
