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
// pixel, at the first pixel's place in the planes, n >= 1 pixels. Before
// each row: row(dst, i) with dst the layer row's column 0 and i the row
// within the visible part.
template <class Row, class Op>
inline void WalkRuns(const TRunFrame& f, const TRunClip& c, Row&& begin_row, Op&& op) {
    uint8_t* row = c.first_row;
    for (int32_t i = 0; i < c.rows; ++i, row += c.pitch) {
        uint16_t* dst = reinterpret_cast<uint16_t*>(row);
        begin_row(dst, i);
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

template <class Op>
inline void WalkRuns(const TRunFrame& f, const TRunClip& c, Op&& op) {
    WalkRuns(f, c, [](uint16_t*, int32_t) {}, op);
}

// The thresholds of the depth variants by frame row (from 0): A draws, and
// S shades, where the threshold is at least the whole z word.
inline uint16_t AThreshold(uint16_t base, int32_t frame_row) {
    const uint16_t n = static_cast<uint16_t>(frame_row + 1);
    return base >= n ? static_cast<uint16_t>(base - n) : uint16_t{0};
}
inline uint16_t SThreshold(uint16_t z, uint16_t u, int32_t frame_row) {
    const uint16_t n = static_cast<uint16_t>(frame_row + 1);
    return n <= u ? static_cast<uint16_t>(z + (u - n)) : z;
}

// Whether the pattern of a mode leaves out the pixel at layer column col
// and row row: only the parities count.
inline bool PatternOut(int32_t mode, int32_t col, int32_t row) {
    if (mode == 1) return ((col + row) & row & 1) != 0;
    if (mode == 2) return ((col + row) & 1) != 0;
    return (((col + row) | row) & 1) != 0;
}

inline uint16_t* ZWordOf(uint16_t* p, int32_t zoffset) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(p) + zoffset);
}

// The channel masks: half, quarter, eighth.
constexpr uint16_t kHalf565 = 0xF7DE, kQuarter565 = 0xE79C, kEighth565 = 0xC718;
constexpr uint16_t kHalf555 = 0x7BDE, kQuarter555 = 0x739C, kEighth555 = 0x6318;

// One pixel of each kind, for the plain kernels and the tails of the wide ones.
inline void PixelX(uint16_t* d, uint8_t index, const uint16_t* pal) { *d = pal[index]; }

inline void PixelZColour(uint16_t* d, int32_t zoffset, uint16_t colour, uint8_t off, uint16_t z) {
    uint16_t* zp = ZWordOf(d, zoffset);
    const uint16_t depth = static_cast<uint16_t>(off + z);
    if ((depth & 0xFF) >= (*zp & 0xFF)) {
        *d = colour;
        *zp = depth;
    }
}

inline void PixelZ(uint16_t* d, int32_t zoffset, uint8_t index, uint8_t off, const uint16_t* pal, uint16_t z) {
    PixelZColour(d, zoffset, pal[index], off, z);
}

// Where the colours of a run's pixels come from: the palette by their index,
// or a plane of colours already looked up (at the same places as the index
// plane index). One(ix) is the colour of the pixel whose index is at ix.
struct TPaletteColours {
    const uint16_t* pal;
    uint16_t One(const uint8_t* ix) const { return pal[*ix]; }
};
struct TPlaneColours {
    const uint16_t* colours;
    const uint8_t* index;
    uint16_t One(const uint8_t* ix) const { return colours[ix - index]; }
    const uint16_t* At(const uint8_t* ix) const { return colours + (ix - index); }
};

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

inline uint16_t HalfOf(uint16_t mask, uint16_t c) { return static_cast<uint16_t>((c & mask) >> 1); }

inline void PixelXHalf(uint16_t* d, uint8_t index, const uint16_t* pal, uint16_t mask) {
    *d = static_cast<uint16_t>(HalfOf(mask, pal[index]) + HalfOf(mask, *d));
}

// The share an E byte keeps of the destination.
inline uint8_t EShare(uint8_t b) { return static_cast<uint8_t>(7 - (b >> 5)); }

inline void PixelSZ(uint16_t* d, int32_t zoffset, uint16_t t, uint16_t mask) {
    uint16_t* zp = ZWordOf(d, zoffset);
    if (t >= *zp) {
        *d = HalfOf(mask, *d);
        *zp = static_cast<uint16_t>(*zp & 0x00FF);
    }
}

inline void PixelZNoWrite(uint16_t* d, int32_t zoffset, uint8_t index, uint8_t off, const uint16_t* pal, uint16_t z) {
    const uint16_t depth = static_cast<uint16_t>(off + z);
    if ((depth & 0xFF) >= (*ZWordOf(d, zoffset) & 0xFF)) *d = pal[index];
}

// In front: as PixelZ; behind a marked z word (one of its top two bits
// set): half colour plus half tint. True when the pixel shows.
inline bool PixelZTinted(uint16_t* d, int32_t zoffset, uint8_t index, uint8_t off, const TRunArgs& a) {
    uint16_t* zp = ZWordOf(d, zoffset);
    const uint16_t depth = static_cast<uint16_t>(off + a.z);
    if ((depth & 0xFF) >= (*zp & 0xFF)) {
        *d = a.pal[index];
        *zp = depth;
        return true;
    }
    if ((*zp & 0xC000) == 0) return false;
    *d = static_cast<uint16_t>(HalfOf(a.half, a.pal[index]) + a.half_tint);
    return true;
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
