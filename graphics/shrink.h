#pragma once
// Box downscaling of 16-bit layers (the colour fields summed in place) and
// resampling of 32-bit images.
#include <cstdint>

#include "graphics/rect.h"

namespace korv {

struct tlayer;

// Each destination pixel from the n x n source block; the field sums are
// shifted right by n itself (factors 2 and 4 give the average). Nothing when
// the destination is smaller than the shrunk source or that is empty.
void ShrinkLayerBox(int32_t factor, const tlayer* src, tlayer* dst);
// The same with the shift chosen by the factor: 4 -> 4, 6 -> 5, 8 -> 6, else 2.
void ShrinkLayerBoxPow2(int32_t factor, const tlayer* src, tlayer* dst);
// The blocks of the source that rect touches, written to the same place of
// the destination (block (x, y) to pixel (x, y)) with ShrinkLayerBoxPow2's
// shift; the rest of the destination is left as it is.
void ShrinkLayerPartBoxPow2(int32_t factor, const TRect& rect, const tlayer* src, tlayer* dst);
// The part of the source under rect, written from the destination's first
// pixel on; the shift is 4 for factor 4, 6 for 8, 2 otherwise.
void ShrinkLayerRectBox(int32_t factor, const TRect& rect, const tlayer* src, tlayer* dst);

// Resamples a 32-bit image (bytes blue, green, red, alpha) with 1024 fixed-point
// units per source pixel. False for a missing image or a zero destination size.
bool ShrinkImage32(uint8_t* dst, int32_t dstWidth, int32_t dstHeight, int32_t dstPitch, const uint8_t* src,
                   int32_t srcWidth, int32_t srcHeight, int32_t srcPitch);

} // namespace korv
