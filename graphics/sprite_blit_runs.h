#pragma once
// The blitters of the drawing form (sprite_runs.h) of the kinds X, Z and A,
// and the choice of their code path by the processor's features. Each draws
// exactly what the stream blitter of its kind draws (sprite_blit.h): the
// same clipping, pixels and z words.
#include <cstdint>
#include <vector>

#include "graphics/sprite_blit.h"
#include "graphics/sprite_runs.h"

namespace korv {

enum class TBlitPath { Plain, Sse2, Avx2, Avx512 };

// The paths this machine can run, the plain one first; the widest is chosen
// at start-up.
std::vector<TBlitPath> AvailableBlitPaths();
const char* BlitPathName(TBlitPath p);
TBlitPath CurrentBlitPath();
// For tests and benchmarks: draws through p from now on (p must be available).
void SetBlitPath(TBlitPath p);

// As blit_x.
void blit_runs_x(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g);
// As blit_z.
void blit_runs_z(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                 const TBlitGeom& g, uint16_t z);
// As blit_a565 and blit_a555.
void blit_runs_a565(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const TBlitGeom& g);
void blit_runs_a555(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const TBlitGeom& g);

} // namespace korv
