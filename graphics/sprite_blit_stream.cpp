// The blitters of the stream kinds E, A, X and S and of the raw kinds Q, C
// and M. Each walks its frame once, forward: the clipped-off lead and the
// gaps between visible row parts are consumed item by item, and every run
// inside the visible part is handed to one tight loop.
#include "graphics/layer.h"
#include "graphics/pixel_format.h"
#include "graphics/sprite_blit_detail.h"

namespace korv {

// The colour $E8E860 of the game state's colours ($00BBGGRR), in 565.
uint16_t WaterTintColor = 0x675D;

namespace {

using namespace blit_detail;

// Op for plain palette frames. The operations in this namespace share one shape: Blit hands one of
// them to the walker together with a decoder, BeginRow takes the row's number, and the other
// methods draw a run or an item at d. An operation without a z test ignores the row number.
struct OpX {
    const uint16_t* pal;
    void BeginRow(uint16_t) {}
    void Fill(uint16_t* d, int32_t n, uint8_t i) { FillSpan16(d, n, pal[i]); }
    void Lit(uint16_t* d, const uint8_t* s, int32_t n) {
        for (int32_t k = 0; k < n; ++k) d[k] = pal[s[k]];
    }
};

// Averages sprite and background by adding half of each. Each half is below 0x8000, so the 16-bit
// sum can't overflow. The mask belongs to one pixel layout and has to match that of both the
// palette and the surface.
struct OpXHalf {
    const uint16_t* pal;
    uint16_t mask;
    void BeginRow(uint16_t) {}
    void Fill(uint16_t* d, int32_t n, uint8_t i) {
        // The run has one colour, so its half is worked out once; the background half differs from
        // pixel to pixel.
        const uint16_t c = Half(mask, pal[i]);
        for (int32_t k = 0; k < n; ++k) d[k] = static_cast<uint16_t>(c + Half(mask, d[k]));
    }
    void Lit(uint16_t* d, const uint8_t* s, int32_t n) {
        for (int32_t k = 0; k < n; ++k) d[k] = static_cast<uint16_t>(Half(mask, pal[s[k]]) + Half(mask, d[k]));
    }
};

// Writes only over the key colour 0x001F.
struct OpC {
    const uint16_t* pal;
    void BeginRow(uint16_t) {}
    void Fill(uint16_t* d, int32_t n, uint8_t i) {
        const uint16_t c = pal[i];
        // Each pixel is stored, whether it matches or not: Select gives back the old value where
        // the key is absent, which keeps the loop free of branches.
        for (int32_t k = 0; k < n; ++k) d[k] = Select(MaskIf(d[k] == 0x001F), c, d[k]);
    }
    void Lit(uint16_t* d, const uint8_t* s, int32_t n) {
        for (int32_t k = 0; k < n; ++k) d[k] = Select(MaskIf(d[k] == 0x001F), pal[s[k]], d[k]);
    }
};

// One byte per pixel, used twice: the whole byte indexes the palette, and its top three bits
// choose how much of the background stays. Byte 0 leaves the pixel alone. The palette colour is
// added without saturation, so an entry too bright for the share kept beside it would carry into
// the neighbouring channel.
struct OpE {
    const uint16_t* pal;
    TShareMasks m;
    void BeginRow(uint16_t) {}
    void Bytes(uint16_t* d, const uint8_t* s, int32_t n) {
        // Shared by both loops, so the scalar one continues where the vector one stopped. With n =
        // 19 the vector loop draws pixels 0 to 15 and the scalar loop 16 to 18; without SSE2 the
        // scalar loop draws them all.
        int32_t k = 0;
#if defined(__SSE2__)
        for (; k + 8 <= n; k += 8) {
            // The aligned loads below need these arrays on 16-byte boundaries. The bytes are
            // widened to 16 bits so that they line up with the pixel lanes.
            alignas(16) uint16_t share[8], colour[8], byte[8];
            for (int i = 0; i < 8; ++i) {
                byte[i] = s[k + i];
                // The share runs against the byte: 0x20 gives 7 - 1 = 6, and 0xE0 to 0xFF give 0.
                share[i] = static_cast<uint16_t>(7 - (byte[i] >> 5));
                colour[i] = pal[byte[i]];
            }
            const __m128i px = Load8(d + k);
            const __m128i c = _mm_add_epi16(KeptEight(m, _mm_load_si128(reinterpret_cast<const __m128i*>(share)), px),
                                            _mm_load_si128(reinterpret_cast<const __m128i*>(colour)));
            // All ones in the lanes whose byte is 0; there the blend takes the old pixel, as the
            // Select of the scalar loop does.
            const __m128i clear =
                _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(byte)), _mm_setzero_si128());
            Store8(d + k, Blend8(clear, px, c));
        }
#endif
        for (; k < n; ++k) {
            const uint8_t b = s[k];
            const uint16_t old = d[k];
            const uint16_t c = static_cast<uint16_t>(Kept(m, 7u - (b >> 5), old) + pal[b]);
            d[k] = Select(MaskIf(b != 0), c, old);
        }
    }
};

// Reads the same one-byte-per-pixel stream as OpE but draws opaque: byte 0 keeps the background,
// other values replace it with their palette colour.
struct OpQ {
    const uint16_t* pal;
    void BeginRow(uint16_t) {}
    void Bytes(uint16_t* d, const uint8_t* s, int32_t n) {
        for (int32_t k = 0; k < n; ++k) d[k] = Select(MaskIf(s[k] != 0), pal[s[k]], d[k]);
    }
};

// Keeps a share of the background chosen by the item's alpha and adds the item's colour as it is,
// without multiplying it here. Eight and Alpha have to give the same pixels, since a row may be
// drawn by either.
struct OpA {
    static constexpr bool kEight = true;
    TShareMasks m;
    void BeginRow(uint16_t) {}
#if defined(__SSE2__)
    void Eight(uint16_t* d, const uint8_t* items) { Store8(d, AlphaEight(m, items, Load8(d))); }
#endif
    void Alpha(uint16_t* d, uint32_t a, uint16_t colour) {
        *d = static_cast<uint16_t>(KeptSel(m, kAlphaSel[a], *d) + colour);
    }
};

// Drawn where the row's threshold is at least the z word.
struct OpAZ {
    TShareMasks m;
    int32_t zoffset;
    uint16_t uz; // (u + z) mod 65536
    uint16_t t = 0;
    static constexpr bool kEight = true;
    // The threshold falls by one with each row further down. With oy = -40 and z = 100, uz is 140:
    // row 1 gets 139 and row 140 gets 0. Later rows stay at 0; a wrap to 65535 would put them in
    // front of everything.
    void BeginRow(uint16_t n) { t = uz >= n ? static_cast<uint16_t>(uz - n) : 0; }
#if defined(__SSE2__)
    void Eight(uint16_t* d, const uint8_t* items) {
        const __m128i px = Load8(d);
        // Z words use all 16 bits, so the comparison has to be unsigned. Equality counts as in
        // front, as in Alpha.
        const __m128i front = GreaterEqualU16(_mm_set1_epi16(static_cast<short>(t)), Load8(ZOf(d, zoffset)));
        Store8(d, Blend8(front, AlphaEight(m, items, px), px));
    }
#endif
    // The blended colour is computed before the test and dropped if the pixel is hidden. The z
    // word is read but not changed.
    void Alpha(uint16_t* d, uint32_t a, uint16_t colour) {
        const uint16_t old = *d;
        const uint16_t c = static_cast<uint16_t>(KeptSel(m, kAlphaSel[a], old) + colour);
        *d = Select(MaskIf(t >= *ZOf(d, zoffset)), c, old);
    }
};

// Tests the low bytes alone, with one threshold for the whole frame, so BeginRow has nothing to
// do. With z = 0x1234 the threshold is 0x34: a pixel whose z word is 0x5634 is drawn, one with
// 0x0035 is not.
struct OpAZFlat {
    static constexpr bool kEight = true;
    TShareMasks m;
    int32_t zoffset;
    uint8_t zlow;
    void BeginRow(uint16_t) {}
#if defined(__SSE2__)
    void Eight(uint16_t* d, const uint8_t* items) {
        const __m128i px = Load8(d);
        // After masking, both sides lie in 0 to 255, so the signed 16-bit compare below gives the
        // right order.
        const __m128i zl = _mm_and_si128(Load8(ZOf(d, zoffset)), _mm_set1_epi16(0x00FF));
        const __m128i behind = _mm_cmpgt_epi16(zl, _mm_set1_epi16(zlow));
        Store8(d, Blend8(behind, px, AlphaEight(m, items, px)));
    }
#endif
    void Alpha(uint16_t* d, uint32_t a, uint16_t colour) {
        const uint16_t old = *d;
        const uint16_t c = static_cast<uint16_t>(KeptSel(m, kAlphaSel[a], old) + colour);
        *d = Select(MaskIf(zlow >= (*ZOf(d, zoffset) & 0xFF)), c, old);
    }
};

struct OpS {
    uint16_t mask;
    void BeginRow(uint16_t) {}
    // Halves in place: source and destination are the same span.
    void Shadow(uint16_t* d, int32_t n) { HalveSpan16(d, d, n, mask); }
};

// Shadows behind a row threshold; where applied the z word keeps only its low byte.
struct OpSZ {
    uint16_t mask;
    int32_t zoffset;
    uint16_t z, u;
    uint16_t t = 0;
    // Above the anchor row the threshold rises by one per row; from it downwards it stays at z,
    // where OpAZ goes on falling. With oy = -3 and z = 100, u is 3, and rows 1 to 4 get 102, 101,
    // 100 and 100.
    void BeginRow(uint16_t n) { t = n <= u ? static_cast<uint16_t>(z + (u - n)) : z; }
    void Shadow(uint16_t* d, int32_t n) {
        uint16_t* zp = ZOf(d, zoffset);
        int32_t k = 0;
#if defined(__SSE2__)
        // Eight pixels at a time; the unsigned compare t >= z is a signed
        // compare of both with their top bit flipped.
        const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
        const __m128i tv = _mm_xor_si128(_mm_set1_epi16(static_cast<short>(t)), flip);
        const __m128i hm = _mm_set1_epi16(static_cast<short>(mask));
        const __m128i low = _mm_set1_epi16(0x00FF);
        for (; k + 8 <= n; k += 8) {
            const __m128i zw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zp + k));
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
            // m: all ones where t >= z, that is where not (z > t).
            const __m128i behind = _mm_cmpgt_epi16(_mm_xor_si128(zw, flip), tv);
            // Computed for all eight pixels; the store below uses it where the shadow is in front
            // and the old pixel elsewhere.
            const __m128i half = _mm_srli_epi16(_mm_and_si128(px, hm), 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k),
                             _mm_or_si128(_mm_and_si128(behind, px), _mm_andnot_si128(behind, half)));
            // A shadowed pixel's z word is cut to its low byte, 0x1234 becoming 0x0034, and a
            // hidden one is written back whole. Since the low byte survives, the test of OpAZFlat
            // still gives the same answer afterwards.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(zp + k),
                             _mm_and_si128(zw, _mm_or_si128(low, behind)));
        }
#endif
        for (; k < n; ++k) {
            const uint16_t zw = zp[k];
            // Decided from the z word as read, before the store below changes it.
            const uint16_t m = MaskIf(t >= zw);
            d[k] = Select(m, Half(mask, d[k]), d[k]);
            zp[k] = static_cast<uint16_t>(zw & (0x00FF | static_cast<uint16_t>(~m)));
        }
    }
};

// Works on a surface of one byte per pixel, setting the covered bytes to 0xFF. It has a Shadow
// method because it is driven by SDecoder, as the shadow operations are.
struct OpM {
    void BeginRow(uint16_t) {}
    void Shadow(uint8_t* d, int32_t n) { std::memset(d, 0xFF, static_cast<size_t>(n)); }
};

// Joins a decoder, which reads the stream, to an operation, which writes the pixels. The operation
// comes by value, so a row threshold kept in it can't leak from one frame into the next.
template <class Dec, class Op>
void Blit(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g, Op op) {
    TClip c;
    // A frame with no visible part ends here, before its stream is read.
    if (!ClipFrame(g, c)) return;
    Dec dec{data};
    WalkClip<uint16_t>(dec, pixels, pitch, c, op);
}

void BlitA(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g, const TShareMasks& m) {
    Blit<ADecoder>(data, pixels, pitch, g, OpA{m});
}

void BlitAZ(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g, uint16_t z,
            const TShareMasks& m) {
    // The row offset of the anchor, modulo 65536: oy = -40 gives 40 and oy = 5 gives 65531. Adding
    // z wraps back, so oy = 5 and z = 100 give a uz of 95.
    const uint16_t u = static_cast<uint16_t>(-static_cast<int32_t>(g.oy));
    Blit<ADecoder>(data, pixels, pitch, g, OpAZ{m, zoffset, static_cast<uint16_t>(u + z)});
}

void BlitSZ(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g, uint16_t z,
            uint16_t mask) {
    const uint16_t u = static_cast<uint16_t>(-static_cast<int32_t>(g.oy));
    // Unlike BlitAZ this passes z and u apart, because the threshold of OpSZ needs z by itself as
    // its lower rows' value.
    Blit<SDecoder>(data, pixels, pitch, g, OpSZ{mask, zoffset, z, u});
}

} // namespace

// The caller says whether x and y are logical; that matters only on a floating layer, where the
// clip is then left in logical coordinates.
TBlitGeom MakeBlitGeom(const tlayer* layer, int32_t x, int32_t y, uint16_t w, uint16_t h, int16_t ox, int16_t oy,
                       bool logical) {
    TBlitGeom g;
    g.x = x;
    g.y = y;
    g.w = w;
    g.h = h;
    g.ox = ox;
    g.oy = oy;
    const TRect& c = layer->clip;
    // The clip corner stays where it is, even if negative, and only the size is limited to the
    // layer's. A clip from -50 to 100 on a layer 200 wide stays at -50 with width 150.
    if (logical && layer->floating) {
        g.clip_left = c.Left;
        g.clip_top = c.Top;
        g.clip_width = std::clamp(c.Right - c.Left, 0, layer->dx);
        g.clip_height = std::clamp(c.Bottom - c.Top, 0, layer->dy);
    } else {
        // Here the clip is cut to the surface itself: the same -50 to 100 becomes 0 with width
        // 100.
        const int32_t left = std::max(c.Left, 0), top = std::max(c.Top, 0);
        const int32_t right = std::min(c.Right, layer->dx), bottom = std::min(c.Bottom, layer->dy);
        g.clip_left = left;
        g.clip_top = top;
        // A clip wholly outside the layer gives right < left; the width becomes 0 rather than
        // negative.
        g.clip_width = std::max(right - left, 0);
        g.clip_height = std::max(bottom - top, 0);
    }
    return g;
}

TBlitWrap MakeBlitWrap(const tlayer* layer) {
    return TBlitWrap{layer->origin_x, layer->origin_y, layer->dx, layer->dy};
}

// The wrappers from here on bind a decoder, an operation and the masks of one layout. Nothing
// converts colours on the way, so the palette must already be in the layout the name gives.
void blit_e565(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g) {
    Blit<ByteDecoder>(data, pixels, pitch, g, OpE{palette, kMasks565});
}
void blit_e555(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g) {
    Blit<ByteDecoder>(data, pixels, pitch, g, OpE{palette, kMasks555});
}
void blit_a565(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g) {
    BlitA(data, pixels, pitch, g, kMasks565);
}
void blit_a555(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g) {
    BlitA(data, pixels, pitch, g, kMasks555);
}
void blit_a565_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                 uint16_t z) {
    BlitAZ(data, pixels, pitch, zoffset, g, z, kMasks565);
}
void blit_a555_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                 uint16_t z) {
    BlitAZ(data, pixels, pitch, zoffset, g, z, kMasks555);
}
void blit_a565_zflat(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                     uint16_t z) {
    // The cast drops the high byte of z, which this test does not use.
    Blit<ADecoder>(data, pixels, pitch, g, OpAZFlat{kMasks565, zoffset, static_cast<uint8_t>(z)});
}
void blit_a555_zflat(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                     uint16_t z) {
    Blit<ADecoder>(data, pixels, pitch, g, OpAZFlat{kMasks555, zoffset, static_cast<uint8_t>(z)});
}
void blit_x(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g) {
    Blit<XDecoder>(data, pixels, pitch, g, OpX{palette});
}
void blit_x565_half(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette,
                    const TBlitGeom& g) {
    Blit<XDecoder>(data, pixels, pitch, g, OpXHalf{palette, kMasks565.half});
}
void blit_x555_half(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette,
                    const TBlitGeom& g) {
    Blit<XDecoder>(data, pixels, pitch, g, OpXHalf{palette, kMasks555.half});
}
void blit_s565(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g) {
    Blit<SDecoder>(data, pixels, pitch, g, OpS{kMasks565.half});
}
void blit_s555(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g) {
    Blit<SDecoder>(data, pixels, pitch, g, OpS{kMasks555.half});
}
void blit_s565_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                 uint16_t z) {
    BlitSZ(data, pixels, pitch, zoffset, g, z, kMasks565.half);
}
void blit_s555_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                 uint16_t z) {
    BlitSZ(data, pixels, pitch, zoffset, g, z, kMasks555.half);
}

// Draws a z-tested shadow on a layer whose contents wrap round at its edges. The visible part must
// be no wider than the layer, or the wrapped columns below could not describe it; the clip from
// MakeBlitGeom keeps to that.
void blit_s_float_z(const uint8_t* data, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                    uint16_t z, const TBlitWrap& wrap) {
    // Both sizes serve as the modulus of WrapMod below, so neither may be 0.
    if (wrap.width <= 0 || wrap.height <= 0) return;
    TClip c;
    // Physical coordinates: the frame and the clip move by the origin.
    if (!ClipFrame(static_cast<int64_t>(g.x) + g.ox + wrap.origin_x, static_cast<int64_t>(g.y) + g.oy + wrap.origin_y,
                   g.w, g.h, static_cast<int64_t>(g.clip_left) + wrap.origin_x,
                   static_cast<int64_t>(g.clip_top) + wrap.origin_y, g.clip_width, g.clip_height, c))
        return;
    const uint16_t mask = Display565 ? kMasks565.half : kMasks555.half;
    const uint16_t u = static_cast<uint16_t>(-static_cast<int32_t>(g.oy));
    const int64_t rows = c.vb - c.vt + 1;
    const int32_t first_row = WrapMod(c.vt, wrap.height);
    // First and last column after wrapping. On a layer 100 wide, a span from 90 to 109 gives L =
    // 90 and R = 9, and R < L is how a span across the edge is recognised.
    const int32_t L = WrapMod(c.vl, wrap.width), R = WrapMod(c.vr, wrap.width);
    // Rows count from 1 at the frame's top, so a frame clipped above by four rows starts with 5.
    const uint16_t n0 = static_cast<uint16_t>(c.vt - c.Y + 1);
    uint8_t* base = reinterpret_cast<uint8_t*>(pixels);
    if (R >= L) {
        SDecoder dec{data};
        OpSZ op{mask, zoffset, z, u};
        WalkRows<uint16_t>(dec, base, pitch, L, R - L + 1, first_row, rows, c.lead, c.gap, wrap.height, n0, op);
        return;
    }
    // The span crosses the right edge: the part up to it, then the rest from column 0.
    {
        // The stream can only be read forward, so each part decodes it again from the start with a
        // fresh operation. The parts cover separate columns, so no pixel is halved twice.
        SDecoder dec{data};
        OpSZ op{mask, zoffset, z, u};
        // The columns left for the second pass join the gap. With L = 90, R = 9, width 100 and a
        // gap of 5, this pass draws 10 pixels and skips 15.
        WalkRows<uint16_t>(dec, base, pitch, L, wrap.width - L, first_row, rows, c.lead, c.gap + R + 1, wrap.height,
                           n0, op);
    }
    {
        SDecoder dec{data};
        OpSZ op{mask, zoffset, z, u};
        // The 10 columns already drawn are now skipped instead, once in the lead and then in each
        // gap. Both passes therefore advance 25 pixels per row and stay in step with the stream.
        WalkRows<uint16_t>(dec, base, pitch, 0, R + 1, first_row, rows, c.lead + (wrap.width - L),
                           c.gap + (wrap.width - L), wrap.height, n0, op);
    }
}

void blit_q(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g) {
    Blit<ByteDecoder>(data, pixels, pitch, g, OpQ{palette});
}

void blit_c(const uint8_t* data, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g) {
    Blit<XDecoder>(data, pixels, pitch, g, OpC{palette});
}

// Does by hand what Blit does, because Blit walks 16-bit pixels and this surface is walked as
// bytes.
void blit_m(const uint8_t* data, uint16_t* pixels, int32_t pitch, const TBlitGeom& g) {
    TClip c;
    if (!ClipFrame(g, c)) return;
    SDecoder dec{data};
    OpM op;
    WalkClip<uint8_t>(dec, pixels, pitch, c, op);
}

} // namespace korv
