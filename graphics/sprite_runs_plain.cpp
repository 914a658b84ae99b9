// The plain kernels over the drawing form: one pixel at a time, with no
// instruction set beyond the baseline. The reference the wide kernels are
// measured against, and the path of machines without SSE2.
#include "graphics/sprite_runs_walk.h"

namespace korv::runs {
namespace {

void X(const TRunFrame& f, const TRunClip& c, const uint16_t* pal) {
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        const uint8_t* ix = f.index + at;
        for (int32_t i = 0; i < n; ++i) PixelX(d + i, ix[i], pal);
    });
}

void Z(const TRunFrame& f, const TRunClip& c, const uint16_t* pal, uint16_t z) {
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        for (int32_t i = 0; i < n; ++i) PixelZ(d + i, c.zoffset, f.index[at + i], f.depth[at + i], pal, z);
    });
}

void A(const TRunFrame& f, const TRunClip& c, bool is565) {
    const uint16_t mh = is565 ? kHalf565 : kHalf555, mq = is565 ? kQuarter565 : kQuarter555,
                   me = is565 ? kEighth565 : kEighth555;
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        for (int32_t i = 0; i < n; ++i) PixelA(d + i, f.index[at + i], f.colour[at + i], mh, mq, me);
    });
}

} // namespace

const TRunKernels kPlainKernels{X, Z, A};

} // namespace korv::runs
