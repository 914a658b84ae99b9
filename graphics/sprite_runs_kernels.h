#pragma once
// The pixel loops over the drawing form of sprite frames, one set per
// instruction set: plain C++, SSE2, AVX2 and AVX-512 (with VBMI). Each set
// lives in a source of its own built for its instruction set; this header
// holds plain structures only, so that no inline code is compiled for a
// wider instruction set than the machine running it.
#include <cstdint>

#include "graphics/sprite_runs.h"

namespace korv::runs {

// The planes of a frame.
struct TRunFrame {
    const uint32_t* row_first;
    const TSpriteRun* runs;
    const uint8_t* index;
    const uint8_t* depth;
    const uint16_t* colour;
};

// The visible part: frame rows frame_row .. frame_row + rows - 1 land on
// the layer rows from first_row (the address of that row's column 0) on;
// frame columns cl .. cr are visible, frame column c lands on layer column X + c.
struct TRunClip {
    uint8_t* first_row;
    int32_t pitch;
    int32_t zoffset;
    int32_t X;
    int32_t frame_row, rows;
    int32_t cl, cr;
};

struct TRunKernels {
    // Opaque palette colours.
    void (*x)(const TRunFrame& f, const TRunClip& c, const uint16_t* palette);
    // Palette colours in front of the z plane's low byte; the z word takes
    // offset + z where drawn.
    void (*z)(const TRunFrame& f, const TRunClip& c, const uint16_t* palette, uint16_t z);
    // kept(s, d) + colour with the channel masks of 565 or 555.
    void (*a)(const TRunFrame& f, const TRunClip& c, bool is565);
};

extern const TRunKernels kPlainKernels;
extern const TRunKernels kSse2Kernels;
extern const TRunKernels kAvx2Kernels;
extern const TRunKernels kAvx512Kernels;

} // namespace korv::runs
