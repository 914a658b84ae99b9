#include "graphics/sprite_blit_runs.h"

#include "graphics/sprite_blit_detail.h"
#include "graphics/sprite_runs_kernels.h"

namespace korv {

namespace {

using blit_detail::TClip;

bool HasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init(); // may run before main, from another unit's start-up
    return runs::kAvx2Kernels.x != nullptr && __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool HasAvx512() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return runs::kAvx512Kernels.x != nullptr && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512vbmi");
#else
    return false;
#endif
}

const runs::TRunKernels& KernelsOf(TBlitPath p) {
    switch (p) {
    case TBlitPath::Sse2: return runs::kSse2Kernels;
    case TBlitPath::Avx2: return runs::kAvx2Kernels;
    case TBlitPath::Avx512: return runs::kAvx512Kernels;
    default: return runs::kPlainKernels;
    }
}

TBlitPath& Chosen() {
    static TBlitPath p = AvailableBlitPaths().back();
    return p;
}

const runs::TRunKernels& Kernels() { return KernelsOf(Chosen()); }

runs::TRunFrame FrameOf(const TSpriteRuns& f) {
    return runs::TRunFrame{f.row_first.data(), f.runs.data(), f.index.data(), f.depth.data(), f.colour.data()};
}

// The visible part of the frame in the kernels' terms; false when nothing is.
bool ClipRuns(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
              runs::TRunClip& rc) {
    TClip c;
    if (f.runs.empty() || !blit_detail::ClipFrame(g, c)) return false;
    rc.first_row = reinterpret_cast<uint8_t*>(pixels) + static_cast<intptr_t>(c.vt) * pitch;
    rc.pitch = pitch;
    rc.zoffset = zoffset;
    rc.X = static_cast<int32_t>(c.X);
    rc.frame_row = static_cast<int32_t>(c.vt - c.Y);
    rc.rows = static_cast<int32_t>(c.vb - c.vt + 1);
    rc.cl = static_cast<int32_t>(c.vl - c.X);
    rc.cr = static_cast<int32_t>(c.vr - c.X);
    return true;
}

void BlitRunsA(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const TBlitGeom& g, bool is565) {
    runs::TRunClip c;
    if (ClipRuns(f, pixels, pitch, 0, g, c)) Kernels().a(FrameOf(f), c, is565);
}

} // namespace

std::vector<TBlitPath> AvailableBlitPaths() {
    std::vector<TBlitPath> p{TBlitPath::Plain};
#if defined(__SSE2__)
    p.push_back(TBlitPath::Sse2);
#endif
    if (HasAvx2()) p.push_back(TBlitPath::Avx2);
    if (HasAvx512()) p.push_back(TBlitPath::Avx512);
    return p;
}

const char* BlitPathName(TBlitPath p) {
    switch (p) {
    case TBlitPath::Sse2: return "SSE2";
    case TBlitPath::Avx2: return "AVX2";
    case TBlitPath::Avx512: return "AVX-512";
    default: return "plain";
    }
}

TBlitPath CurrentBlitPath() { return Chosen(); }
void SetBlitPath(TBlitPath p) { Chosen() = p; }

void blit_runs_x(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g) {
    runs::TRunClip c;
    if (ClipRuns(f, pixels, pitch, 0, g, c)) Kernels().x(FrameOf(f), c, palette);
}

void blit_runs_z(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                 const TBlitGeom& g, uint16_t z) {
    runs::TRunClip c;
    if (ClipRuns(f, pixels, pitch, zoffset, g, c)) Kernels().z(FrameOf(f), c, palette, z);
}

void blit_runs_a565(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const TBlitGeom& g) {
    BlitRunsA(f, pixels, pitch, g, true);
}
void blit_runs_a555(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const TBlitGeom& g) {
    BlitRunsA(f, pixels, pitch, g, false);
}

} // namespace korv
