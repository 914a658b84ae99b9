// The plain kernels over the drawing form: one pixel at a time, with no
// instruction set beyond the baseline. The reference the wide kernels are
// measured against, and the path of machines without SSE2.
#include <cstring>

#include "graphics/sprite_runs_walk.h"

namespace korv::runs {
namespace {

// The destination and the index plane advance together: at is the place of the run's first visible
// pixel in the planes.
void X(const TRunFrame& f, const TRunClip& c, const uint16_t* pal) {
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        const uint8_t* ix = f.index + at;
        for (int32_t i = 0; i < n; ++i) PixelX(d + i, ix[i], pal);
    });
}

// The colour source is given the address of the index, not its value, so one loop serves both a
// palette and colours stored by place in the plane.
template <class Colours>
void ZBy(const TRunFrame& f, const TRunClip& c, const Colours& colours, uint16_t z) {
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            PixelZColour(d + i, c.zoffset, colours.One(f.index + at + i), f.depth[at + i], z);
    });
}

void Z(const TRunFrame& f, const TRunClip& c, const uint16_t* pal, uint16_t z) { ZBy(f, c, TPaletteColours{pal}, z); }
// f.index goes along as the start of the plane, against which an index address can be turned into
// a place among the colours.
void ZColours(const TRunFrame& f, const TRunClip& c, const uint16_t* colours, uint16_t z) {
    ZBy(f, c, TPlaneColours{colours, f.index}, z);
}

void A(const TRunFrame& f, const TRunClip& c, bool is565) {
    // The masks are picked once, before the walk, and must match the layout of the destination
    // pixels.
    const uint16_t mh = is565 ? kHalf565 : kHalf555, mq = is565 ? kQuarter565 : kQuarter555,
                   me = is565 ? kEighth565 : kEighth555;
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        for (int32_t i = 0; i < n; ++i) PixelA(d + i, f.index[at + i], f.colour[at + i], mh, mq, me);
    });
}

// The layout comes from a.half alone; a.is565 is not looked at.
void XHalf(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        for (int32_t i = 0; i < n; ++i) PixelXHalf(d + i, f.index[at + i], a.pal, a.half);
    });
}

void E(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    const uint16_t mh = a.is565 ? kHalf565 : kHalf555, mq = a.is565 ? kQuarter565 : kQuarter555,
                   me = a.is565 ? kEighth565 : kEighth555;
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            // One byte serves twice, for the kept share and as the palette index. It is not 0,
            // since the decoder turns zero bytes into gaps.
            const uint8_t b = f.index[at + i];
            PixelA(d + i, EShare(b), a.pal[b], mh, mq, me);
        }
    });
}

void S(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    // The place in the planes goes unused: shadow runs all have at = 0 and there are no plane
    // values behind them.
    WalkRuns(f, c, [&](uint16_t* d, uint32_t, int32_t n) {
        for (int32_t i = 0; i < n; ++i) d[i] = HalfOf(a.half, d[i]);
    });
}

void SZ(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    uint16_t t = 0;
    // The threshold is worked out once a row and kept in t for the runs that follow. r counts from
    // the first visible row, so with frame_row = 3, r = 2 means frame row 5.
    WalkRuns(f, c, [&](uint16_t*, int32_t r) { t = SThreshold(a.z, a.base, c.frame_row + r); },
             [&](uint16_t* d, uint32_t, int32_t n) {
                 for (int32_t i = 0; i < n; ++i) PixelSZ(d + i, c.zoffset, t, a.half);
             });
}

// A where keep(z word) holds.
template <class Keep>
void AWhere(const TRunFrame& f, const TRunClip& c, const TRunArgs& a, Keep&& draws) {
    const uint16_t mh = a.is565 ? kHalf565 : kHalf555, mq = a.is565 ? kQuarter565 : kQuarter555,
                   me = a.is565 ? kEighth565 : kEighth555;
    uint16_t t = 0;
    // Sets t ahead of the row's runs, whose callback hands it to draws with each z word. The z
    // word is only read here.
    WalkRuns(f, c, [&](uint16_t*, int32_t r) { t = AThreshold(a.base, c.frame_row + r); },
             [&](uint16_t* d, uint32_t at, int32_t n) {
                 for (int32_t i = 0; i < n; ++i)
                     if (draws(t, *ZWordOf(d + i, c.zoffset))) PixelA(d + i, f.index[at + i], f.colour[at + i], mh, mq, me);
             });
}

void AZ(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    // Compares all sixteen bits, unsigned, and a tie draws.
    AWhere(f, c, a, [](uint16_t t, uint16_t zw) { return t >= zw; });
}

void AZFlat(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    // Only low bytes count, and the row's threshold is ignored: with a.z = 0x0130 a pixel is drawn
    // over the z word 0x0530, but not over 0x0031.
    const uint8_t low = static_cast<uint8_t>(a.z);
    AWhere(f, c, a, [low](uint16_t, uint16_t zw) { return low >= (zw & 0xFF); });
}

void ZNoWrite(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        for (int32_t i = 0; i < n; ++i) PixelZNoWrite(d + i, c.zoffset, f.index[at + i], f.depth[at + i], a.pal, a.z);
    });
}

void ZTinted(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    int32_t shown = 0, all = 0;
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        // The return value is summed as the number of pixels shown, so it has to be 1 or 0 for the
        // counts below to hold.
        for (int32_t i = 0; i < n; ++i) shown += PixelZTinted(d + i, c.zoffset, f.index[at + i], f.depth[at + i], a);
        all += n;
    });
    // Adds to the counts rather than setting them, so the caller chooses the starting values. A
    // walk over 10 pixels with 7 shown adds 7 and 3.
    if (a.counts) {
        a.counts[0] += shown;
        a.counts[1] += all - shown;
    }
}

void ZPattern(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    uint16_t* row = nullptr;
    int32_t r = 0;
    WalkRuns(f, c,
             [&](uint16_t* dst, int32_t i) {
                 row = dst;
                 r = c.layer_row + i;
             },
             [&](uint16_t* d, uint32_t at, int32_t n) {
                 // The difference of the pointers is in pixels, not bytes. Column and row are thus
                 // taken from the layer, and the pattern does not shift with the frame's own
                 // columns.
                 const int32_t col = static_cast<int32_t>(d - row);
                 for (int32_t i = 0; i < n; ++i)
                     if (!PatternOut(a.mode, col + i, r)) PixelZ(d + i, c.zoffset, f.index[at + i], f.depth[at + i], a.pal, a.z);
             });
}

void XColours(const TRunFrame& f, const TRunClip& c, const uint16_t* colours) {
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        // colours runs parallel to the index plane, so at applies to it unchanged; a run of 5
        // pixels copies 10 bytes.
        std::memcpy(d, colours + at, static_cast<size_t>(n) * sizeof(uint16_t));
    });
}

} // namespace

// Filled by position, so the order must follow TRunKernels. Several slots share one signature, and
// swapping two of them would still compile.
const TRunKernels kPlainKernels{X, Z, A, XHalf, E, S, SZ, AZ, AZFlat, ZNoWrite, ZTinted, ZPattern, XColours,
                                ZColours};

} // namespace korv::runs
