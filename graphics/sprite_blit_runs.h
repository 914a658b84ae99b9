#pragma once
// The blitters of the drawing form (sprite_runs.h) of the kinds X, Z, A, E
// and S, and the choice of their code path by the processor's features. Each draws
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

// The variants; is565 picks the layout's channel masks. As blit_x565_half
// and blit_x555_half.
void blit_runs_x_half(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const uint16_t* palette,
                      const TBlitGeom& g, bool is565);
// As blit_e565 and blit_e555.
void blit_runs_e(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g,
                 bool is565);
// As blit_s565, blit_s555, blit_s565_z and blit_s555_z.
void blit_runs_s(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const TBlitGeom& g, bool is565);
void blit_runs_s_z(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                   uint16_t z, bool is565);
// As blit_a565_z, blit_a555_z, blit_a565_zflat and blit_a555_zflat.
void blit_runs_a_z(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                   uint16_t z, bool is565);
void blit_runs_a_zflat(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                       uint16_t z, bool is565);
// As blit_z_nowrite, blit_z_tinted and blit_z_hittest (the layout and tint
// of the moment), and blit_z_pattern1 to 3 by mode.
void blit_runs_z_nowrite(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset,
                         const uint16_t* palette, const TBlitGeom& g, uint16_t z);
void blit_runs_z_tinted(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset,
                        const uint16_t* palette, const TBlitGeom& g, uint16_t z);
void blit_runs_z_hittest(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset,
                         const uint16_t* palette, const TBlitGeom& g, uint16_t z, int32_t* drawn, int32_t* hidden);
void blit_runs_z_pattern(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset,
                         const uint16_t* palette, const TBlitGeom& g, uint16_t z, uint16_t bias, int32_t mode);

} // namespace korv
