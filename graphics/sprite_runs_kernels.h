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
// the layer rows from first_row (the address of that row's column 0, layer
// row layer_row) on; frame columns cl .. cr are visible, frame column c
// lands on layer column X + c.
struct TRunClip {
    uint8_t* first_row;
    int32_t pitch;
    int32_t zoffset;
    int32_t X;
    int32_t frame_row, rows;
    int32_t cl, cr;
    int32_t layer_row;
};

// What the variants take besides the frame and its clip.
struct TRunArgs {
    const uint16_t* pal = nullptr;
    uint16_t z = 0;         // Z: added to the depth offsets; A flat: its low byte is the depth
    uint16_t half = 0;      // the layout's half mask
    bool is565 = true;      // the layout's share masks (A, E)
    uint16_t base = 0;      // A with depth: (z - oy) mod 65536; S with depth: -oy mod 65536
    uint16_t half_tint = 0; // Z tinted: the tint at half
    int32_t mode = 0;       // Z pattern: 1, 2 or 3
    int32_t* counts = nullptr; // Z tinted: when set, the drawn and the hidden pixels are added to [0] and [1]
    // When set: the colours of the pixels of the planes under pal, looked up
    // by an earlier draw (a kernel may take them or look up its own).
    const uint16_t* colours = nullptr;
};

struct TRunKernels {
    // Opaque palette colours.
    void (*x)(const TRunFrame& f, const TRunClip& c, const uint16_t* palette);
    // Palette colours in front of the z plane's low byte; the z word takes
    // offset + z where drawn.
    void (*z)(const TRunFrame& f, const TRunClip& c, const uint16_t* palette, uint16_t z);
    // kept(s, d) + colour with the channel masks of 565 or 555.
    void (*a)(const TRunFrame& f, const TRunClip& c, bool is565);

    // The variants below are null in a set that leaves them to a narrower one.
    // X at half over the halved destination.
    void (*x_half)(const TRunFrame& f, const TRunClip& c, const TRunArgs& a);
    // E: kept(7 - (b >> 5), d) + palette[b].
    void (*e)(const TRunFrame& f, const TRunClip& c, const TRunArgs& a);
    // S: the destination halved; with depth only where the row's threshold
    // is at least the z word, whose high byte is then cleared.
    void (*s)(const TRunFrame& f, const TRunClip& c, const TRunArgs& a);
    void (*s_z)(const TRunFrame& f, const TRunClip& c, const TRunArgs& a);
    // A where the row's threshold is at least the z word; A in front of the
    // low byte of the z word.
    void (*a_z)(const TRunFrame& f, const TRunClip& c, const TRunArgs& a);
    void (*a_zflat)(const TRunFrame& f, const TRunClip& c, const TRunArgs& a);
    // Z without writing the z plane; Z tinted behind marked z words (and
    // the hit test's counts); Z left out in a pattern of the layer's columns and rows.
    void (*z_nowrite)(const TRunFrame& f, const TRunClip& c, const TRunArgs& a);
    void (*z_tinted)(const TRunFrame& f, const TRunClip& c, const TRunArgs& a);
    void (*z_pattern)(const TRunFrame& f, const TRunClip& c, const TRunArgs& a);
    // X with its colours already looked up, one per pixel of the planes: a copy.
    void (*x_colours)(const TRunFrame& f, const TRunClip& c, const uint16_t* colours);
    // Z with its colours already looked up.
    void (*z_colours)(const TRunFrame& f, const TRunClip& c, const uint16_t* colours, uint16_t z);
};

extern const TRunKernels kPlainKernels;
extern const TRunKernels kSse2Kernels;
extern const TRunKernels kAvx2Kernels;
extern const TRunKernels kAvx512Kernels;

} // namespace korv::runs
