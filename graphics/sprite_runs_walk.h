#pragma once
// The walk over the visible runs of a frame, shared by the kernel sources.
// Everything here has internal linkage: each kernel source gets its own copy
// built for its own instruction set.
#include "graphics/sprite_runs_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv::runs {
namespace {

// For every visible piece of a run: op(d, at, n) with d the first layer
// pixel, at the first pixel's place in the planes, n >= 1 pixels.
template <class Op>
inline void WalkRuns(const TRunFrame& f, const TRunClip& c, Op&& op) {
    uint8_t* row = c.first_row;
    for (int32_t i = 0; i < c.rows; ++i, row += c.pitch) {
        uint16_t* dst = reinterpret_cast<uint16_t*>(row);
        const uint32_t end = f.row_first[c.frame_row + i + 1];
        for (uint32_t k = f.row_first[c.frame_row + i]; k < end; ++k) {
            const TSpriteRun r = f.runs[k];
            int32_t s = r.col, t = r.col + r.len - 1;
            if (s > c.cr) break;
            if (t < c.cl) continue;
            if (s < c.cl) s = c.cl;
            if (t > c.cr) t = c.cr;
            op(dst + (c.X + s), r.at + static_cast<uint32_t>(s - r.col), t - s + 1);
        }
    }
}

inline uint16_t* ZWordOf(uint16_t* p, int32_t zoffset) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(p) + zoffset);
}

// The channel masks: half, quarter, eighth.
constexpr uint16_t kHalf565 = 0xF7DE, kQuarter565 = 0xE79C, kEighth565 = 0xC718;
constexpr uint16_t kHalf555 = 0x7BDE, kQuarter555 = 0x739C, kEighth555 = 0x6318;

// One pixel of each kind, for the plain kernels and the tails of the wide ones.
inline void PixelX(uint16_t* d, uint8_t index, const uint16_t* pal) { *d = pal[index]; }

inline void PixelZ(uint16_t* d, int32_t zoffset, uint8_t index, uint8_t off, const uint16_t* pal, uint16_t z) {
    uint16_t* zp = ZWordOf(d, zoffset);
    const uint16_t depth = static_cast<uint16_t>(off + z);
    if ((depth & 0xFF) >= (*zp & 0xFF)) {
        *d = pal[index];
        *zp = depth;
    }
}

// Which of half, quarter, eighth and d itself kept(s, d) sums, and whether
// an eighth is taken away (s = 7 is d - eighth(d)): no branch per pixel.
struct TShareParts {
    uint16_t h, q, e, d, neg_e;
};
constexpr TShareParts kShareParts[9] = {
    {0, 0, 0, 0, 0},           {0, 0, 0xFFFF, 0, 0},      {0, 0xFFFF, 0, 0, 0},
    {0, 0xFFFF, 0xFFFF, 0, 0}, {0xFFFF, 0, 0, 0, 0},      {0xFFFF, 0, 0xFFFF, 0, 0},
    {0xFFFF, 0xFFFF, 0, 0, 0}, {0, 0, 0, 0xFFFF, 0xFFFF}, {0, 0, 0, 0xFFFF, 0},
};

inline void PixelA(uint16_t* d, uint8_t s, uint16_t colour, uint16_t mh, uint16_t mq, uint16_t me) {
    const uint32_t v = *d;
    const uint32_t h = (v & mh) >> 1, q = (v & mq) >> 2, e = (v & me) >> 3;
    const TShareParts& k = kShareParts[s];
    *d = static_cast<uint16_t>((h & k.h) + (q & k.q) + (e & k.e) + (v & k.d) - (e & k.neg_e) + colour);
}

#if defined(__SSE2__)
// Eight colours looked up lane by lane straight into a register: no staging
// through memory, and on many processors faster than a gather.
inline __m128i Colours8(const uint16_t* pal, const uint8_t* ix) {
    __m128i v = _mm_cvtsi32_si128(pal[ix[0]]);
    v = _mm_insert_epi16(v, pal[ix[1]], 1);
    v = _mm_insert_epi16(v, pal[ix[2]], 2);
    v = _mm_insert_epi16(v, pal[ix[3]], 3);
    v = _mm_insert_epi16(v, pal[ix[4]], 4);
    v = _mm_insert_epi16(v, pal[ix[5]], 5);
    v = _mm_insert_epi16(v, pal[ix[6]], 6);
    return _mm_insert_epi16(v, pal[ix[7]], 7);
}
#endif

} // namespace
} // namespace korv::runs
