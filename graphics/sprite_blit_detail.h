#pragma once
// Internal pieces of the sprite blitters: the clip arithmetic, the channel
// masks and the kept shares, the item decoders of the stream kinds and the
// row walk. Included only by the blitter sources.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/span_ops.h"
#include "graphics/sprite_blit.h"

namespace korv::blit_detail {

// Channel masks: every channel keeps its high bits, so that one shift halves,
// quarters or eighths all channels at once.
struct TShareMasks {
    uint16_t half, quarter, eighth;
};
inline constexpr TShareMasks kMasks565{0xF7DE, 0xE79C, 0xC718};
inline constexpr TShareMasks kMasks555{0x7BDE, 0x739C, 0x6318};

// kept(s, d) for s eighths of d, without a branch: each s selects which of
// half, quarter, eighth and d itself are summed, and whether an eighth is
// taken away (s = 7 is d - eighth(d)).
struct TShareSel {
    uint16_t h, q, e, d, neg_e;
};
inline constexpr TShareSel kShareSel[9] = {
    {0, 0, 0, 0, 0},                {0, 0, 0xFFFF, 0, 0},      {0, 0xFFFF, 0, 0, 0},
    {0, 0xFFFF, 0xFFFF, 0, 0},      {0xFFFF, 0, 0, 0, 0},      {0xFFFF, 0, 0xFFFF, 0, 0},
    {0xFFFF, 0xFFFF, 0, 0, 0},      {0, 0, 0, 0xFFFF, 0xFFFF}, {0, 0, 0, 0xFFFF, 0},
};

// The kept eighths of the destination for alpha 0..15.
inline constexpr uint8_t kShareOfAlpha[16] = {8, 7, 6, 5, 4, 3, 2, 1, 0, 7, 6, 5, 4, 3, 2, 1};

inline uint16_t KeptSel(const TShareMasks& m, const TShareSel& k, uint16_t d) {
    const uint32_t h = static_cast<uint32_t>((d & m.half) >> 1);
    const uint32_t q = static_cast<uint32_t>((d & m.quarter) >> 2);
    const uint32_t e = static_cast<uint32_t>((d & m.eighth) >> 3);
    return static_cast<uint16_t>((h & k.h) + (q & k.q) + (e & k.e) + (d & k.d) - (e & k.neg_e));
}
inline uint16_t Kept(const TShareMasks& m, uint32_t s, uint16_t d) { return KeptSel(m, kShareSel[s], d); }

// The selectors by alpha 0..15, one lookup per pixel.
inline constexpr TShareSel kAlphaSel[16] = {
    kShareSel[8], kShareSel[7], kShareSel[6], kShareSel[5], kShareSel[4], kShareSel[3], kShareSel[2], kShareSel[1],
    kShareSel[0], kShareSel[7], kShareSel[6], kShareSel[5], kShareSel[4], kShareSel[3], kShareSel[2], kShareSel[1],
};

#if defined(__SSE2__)
// kept(s, d) for eight destination pixels px and their shares s (0..8).
inline __m128i KeptEight(const TShareMasks& m, __m128i s, __m128i px) {
    const __m128i h = _mm_srli_epi16(_mm_and_si128(px, _mm_set1_epi16(static_cast<short>(m.half))), 1);
    const __m128i q = _mm_srli_epi16(_mm_and_si128(px, _mm_set1_epi16(static_cast<short>(m.quarter))), 2);
    const __m128i e = _mm_srli_epi16(_mm_and_si128(px, _mm_set1_epi16(static_cast<short>(m.eighth))), 3);
    const __m128i high = _mm_cmpgt_epi16(s, _mm_set1_epi16(6)); // 7 and 8: d itself
    auto bit = [&](short b) {
        const __m128i v = _mm_set1_epi16(b);
        return _mm_andnot_si128(high, _mm_cmpeq_epi16(_mm_and_si128(s, v), v));
    };
    const __m128i seven = _mm_cmpeq_epi16(s, _mm_set1_epi16(7));
    __m128i kept = _mm_add_epi16(_mm_and_si128(h, bit(4)), _mm_and_si128(q, bit(2)));
    kept = _mm_add_epi16(kept, _mm_and_si128(e, bit(1)));
    kept = _mm_add_epi16(kept, _mm_and_si128(px, high));
    return _mm_sub_epi16(kept, _mm_and_si128(e, seven));
}

// kept(s, d) + colour for eight A pixel items (3 bytes each) over the eight
// destination pixels px.
inline __m128i AlphaEight(const TShareMasks& m, const uint8_t* items, __m128i px) {
    alignas(16) uint16_t share[8], colour[8];
    for (int k = 0; k < 8; ++k) {
        share[k] = kShareOfAlpha[items[3 * k] & 15];
        colour[k] = static_cast<uint16_t>(items[3 * k + 1] | (items[3 * k + 2] << 8));
    }
    const __m128i s = _mm_load_si128(reinterpret_cast<const __m128i*>(share));
    return _mm_add_epi16(KeptEight(m, s, px), _mm_load_si128(reinterpret_cast<const __m128i*>(colour)));
}

inline __m128i Load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store8(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// Lanes where a >= b, unsigned.
inline __m128i GreaterEqualU16(__m128i a, __m128i b) {
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    return _mm_xor_si128(_mm_cmpgt_epi16(_mm_xor_si128(b, flip), _mm_xor_si128(a, flip)), _mm_set1_epi16(-1));
}
inline __m128i Blend8(__m128i m, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
#endif

inline uint16_t Half(uint16_t mask, uint16_t c) { return static_cast<uint16_t>((c & mask) >> 1); }

// All-ones when the condition holds, else zero.
inline uint16_t MaskIf(bool c) { return static_cast<uint16_t>(-static_cast<int32_t>(c)); }
inline uint16_t Select(uint16_t m, uint16_t a, uint16_t b) { return static_cast<uint16_t>((a & m) | (b & ~m)); }

inline uint16_t* ZOf(uint16_t* p, int32_t zoffset) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(p) + zoffset);
}

// The visible part of a frame: columns vl..vr and rows vt..vb (inclusive);
// lead pixels of the frame come before the first visible one, gap pixels
// between the visible parts of two rows.
struct TClip {
    int64_t X = 0, Y = 0, vl = 0, vt = 0, vr = 0, vb = 0;
    int64_t lead = 0, gap = 0;
};

inline bool ClipFrame(int64_t X, int64_t Y, int64_t w, int64_t h, int64_t cl, int64_t ct, int64_t cw, int64_t ch,
                      TClip& c) {
    const int64_t right = cl + cw - 1, bottom = ct + ch - 1;
    if (X + w < cl || Y + h < ct || bottom < Y || right < X) return false;
    c.X = X;
    c.Y = Y;
    c.vl = std::max(cl, X);
    c.vt = std::max(ct, Y);
    c.vr = std::min(right, X + w - 1);
    c.vb = std::min(bottom, Y + h - 1);
    if (c.vl > c.vr || c.vt > c.vb) return false;
    c.lead = (c.vl - X) + (c.vt - Y) * w;
    c.gap = (c.vl - X) + (X + w - 1 - c.vr);
    return true;
}

inline bool ClipFrame(const TBlitGeom& g, TClip& c) {
    return ClipFrame(static_cast<int64_t>(g.x) + g.ox, static_cast<int64_t>(g.y) + g.oy, g.w, g.h, g.clip_left,
                     g.clip_top, g.clip_width, g.clip_height, c);
}

inline int32_t WrapMod(int64_t a, int32_t m) {
    const int64_t r = a % m;
    return static_cast<int32_t>(r < 0 ? r + m : r);
}

// Decoder of the X items (also the C kind).
struct XDecoder {
    const uint8_t* p;
    int64_t remain = 0;
    uint8_t mode = 0; // 0 transparent, 1 fill, 2 literal
    uint8_t index = 0;

    void Load() {
        const uint8_t b = *p++;
        if (b < 0x80) {
            mode = 0;
            remain = b;
        } else if (b < 0xC0) {
            mode = 1;
            remain = b & 63;
            index = *p++;
        } else {
            mode = 2;
            remain = b & 63;
        }
    }
    void Skip(int64_t k) {
        while (k > 0) {
            if (remain == 0) {
                Load();
                continue;
            }
            const int64_t t = std::min(remain, k);
            if (mode == 2) p += t;
            remain -= t;
            k -= t;
        }
    }
    template <class Ptr, class Op>
    void Row(Ptr dst, int64_t n, Op& op) {
        while (n > 0) {
            if (remain == 0) {
                Load();
                continue;
            }
            const int32_t t = static_cast<int32_t>(std::min(remain, n));
            if (mode == 1) {
                op.Fill(dst, t, index);
            } else if (mode == 2) {
                op.Lit(dst, p, t);
                p += t;
            }
            dst += t;
            n -= t;
            remain -= t;
        }
    }
};

// Decoder of the A items.
struct ADecoder {
    const uint8_t* p;
    int64_t remain = 0; // transparent pixels still to come

    void Skip(int64_t k) {
        while (k > 0) {
            if (remain > 0) {
                const int64_t t = std::min(remain, k);
                remain -= t;
                k -= t;
                continue;
            }
            const uint8_t b = *p++;
            if (b & 0x80) {
                p += 2;
                --k;
            } else {
                remain = b ? b : 128;
            }
        }
    }
    template <class Ptr, class Op>
    void Row(Ptr dst, int64_t n, Op& op) {
        while (n > 0) {
            if (remain > 0) {
                const int64_t t = std::min(remain, n);
                dst += t;
                n -= t;
                remain -= t;
                continue;
            }
#if defined(__SSE2__)
            if constexpr (Op::kEight) {
                // Eight pixel items in a row (each read only once all before
                // it were pixels): blended eight at a time.
                while (n >= 8 && (p[0] & 0x80) && (p[3] & 0x80) && (p[6] & 0x80) && (p[9] & 0x80) &&
                       (p[12] & 0x80) && (p[15] & 0x80) && (p[18] & 0x80) && (p[21] & 0x80)) {
                    op.Eight(dst, p);
                    p += 24;
                    dst += 8;
                    n -= 8;
                }
            }
#endif
            // A row of coloured pixels is the common case: stay in this loop.
            while (n > 0 && (*p & 0x80)) {
                op.Alpha(dst, static_cast<uint32_t>(p[0] & 15), static_cast<uint16_t>(p[1] | (p[2] << 8)));
                p += 3;
                ++dst;
                --n;
            }
            if (n > 0) {
                const uint8_t b = *p++;
                remain = b ? b : 128;
            }
        }
    }
};

// Decoder of the S items (also the M kind).
struct SDecoder {
    const uint8_t* p;
    int64_t remain = 0;
    bool shadow = false;

    void Load() {
        const uint8_t b = *p++;
        shadow = (b & 0x80) != 0;
        remain = b & 0x7F;
    }
    void Skip(int64_t k) {
        while (k > 0) {
            if (remain == 0) {
                Load();
                continue;
            }
            const int64_t t = std::min(remain, k);
            remain -= t;
            k -= t;
        }
    }
    template <class Ptr, class Op>
    void Row(Ptr dst, int64_t n, Op& op) {
        while (n > 0) {
            if (remain == 0) {
                Load();
                continue;
            }
            const int32_t t = static_cast<int32_t>(std::min(remain, n));
            if (shadow) op.Shadow(dst, t);
            dst += t;
            n -= t;
            remain -= t;
        }
    }
};

// One byte per pixel (E and Q).
struct ByteDecoder {
    const uint8_t* p;
    void Skip(int64_t k) { p += k; }
    template <class Ptr, class Op>
    void Row(Ptr dst, int64_t n, Op& op) {
        op.Bytes(dst, p, static_cast<int32_t>(n));
        p += n;
    }
};

// Rows of a visible part: rows from physical row first_row (wrapping at
// wrap_height when that is not 0), each width pixels from column col; the
// row number n within the frame (from 1) is handed to the operation.
template <class Elem, class Dec, class Op>
inline void WalkRows(Dec& dec, uint8_t* base, int32_t pitch, int32_t col, int64_t width, int32_t first_row,
                     int64_t rows, int64_t lead, int64_t gap, int32_t wrap_height, uint16_t n0, Op& op) {
    dec.Skip(lead);
    int32_t r = first_row;
    for (int64_t i = 0; i < rows; ++i) {
        Elem* dst = reinterpret_cast<Elem*>(base + static_cast<intptr_t>(r) * pitch) + col;
        op.BeginRow(static_cast<uint16_t>(n0 + i));
        dec.Row(dst, width, op);
        if (i + 1 < rows) dec.Skip(gap);
        if (++r == wrap_height) r = 0;
    }
}

// A whole visible part of a plain layer.
template <class Elem, class Dec, class Op>
inline void WalkClip(Dec& dec, uint16_t* pixels, int32_t pitch, const TClip& c, Op& op) {
    WalkRows<Elem>(dec, reinterpret_cast<uint8_t*>(pixels), pitch, static_cast<int32_t>(c.vl),
                   c.vr - c.vl + 1, static_cast<int32_t>(c.vt), c.vb - c.vt + 1, c.lead, c.gap, 0,
                   static_cast<uint16_t>(c.vt - c.Y + 1), op);
}

} // namespace korv::blit_detail
