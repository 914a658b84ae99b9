/*
 * Draws sprites stored as runs onto a 16-bit layer, by clipping the frame and passing its visible
 * part to row kernels built for the processor in use. A draw turns its geometry into a TRunClip,
 * wraps the sprite's arrays in a TRunFrame, and calls a kernel from the table of the chosen path.
 * Palette draws first ask the sprite's colour store for ready colours and must release them after
 * the kernel returns. The chosen path is shared by all draws; it settles on first use and can be
 * replaced later.
 */
#include "graphics/sprite_blit_runs.h"

#include "graphics/pixel_format.h"
#include "graphics/sprite_blit_detail.h"
#include "graphics/sprite_runs_kernels.h"

namespace korv {

namespace {

using blit_detail::TClip;

// A table whose x entry is null counts as absent, so its path is never offered even when the
// processor could run it.
bool HasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init(); // may run before main, from another unit's start-up
    // The AVX2 kernels count lanes with popcnt, which every AVX2 processor has.
    return runs::kAvx2Kernels.x != nullptr && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

bool HasAvx512() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // All four feature sets must be reported together, because one table serves the whole path and
    // a single missing set rules it out.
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

// Handed out by reference so that SetBlitPath can overwrite the same variable the draws read.
TBlitPath& Chosen() {
    // Runs once, on the first call. The list starts with the plain path and grows towards wider
    // ones, so it is never empty and its last entry is the widest usable path.
    static TBlitPath p = AvailableBlitPaths().back();
    return p;
}

// No fallback here, unlike Kernel: an entry called straight from this table has to be filled in
// for every path that can be chosen, or be tested for null first as blit_runs_z does with
// z_colours.
const runs::TRunKernels& Kernels() { return KernelsOf(Chosen()); }

// A kernel of the variants: the chosen path's, or the next narrower path's
// where the chosen one leaves it out.
template <class K>
K Kernel(K runs::TRunKernels::*m) {
    // Steps down through the enum's numbers, so these must run from plain at 0 to the widest. If
    // the chosen path is AVX-512 and its entry is null, the AVX2 table is asked next. At 0 the
    // entry is returned whatever it holds, which ends the loop.
    for (int p = static_cast<int>(Chosen());; --p) {
        const K k = KernelsOf(static_cast<TBlitPath>(p)).*m;
        if (k || p == 0) return k;
    }
}

runs::TRunFrame FrameOf(const TSpriteRuns& f) {
    // Borrowed pointers into the sprite's own arrays: the result holds only while the sprite lives
    // and its arrays are not resized.
    return runs::TRunFrame{f.row_first.data(), f.runs.data(), f.index.data(), f.depth.data(), f.colour.data()};
}

// The visible part of the frame in the kernels' terms; false when no part
// of the frame is inside the clip.
bool ClipFrameRuns(uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g, runs::TRunClip& rc) {
    TClip c;
    if (!blit_detail::ClipFrame(g, c)) return false;
    // Points at the start of the first visible layer row, with no column added; the column comes
    // from X and cl. The pitch counts bytes, and the cast widens the product before it is formed.
    rc.first_row = reinterpret_cast<uint8_t*>(pixels) + static_cast<intptr_t>(c.vt) * pitch;
    rc.pitch = pitch;
    rc.zoffset = zoffset;
    rc.X = static_cast<int32_t>(c.X);
    rc.frame_row = static_cast<int32_t>(c.vt - c.Y);
    rc.rows = static_cast<int32_t>(c.vb - c.vt + 1);
    // cl and cr are inclusive columns within the frame, not the layer. A frame 10 wide at X = -3,
    // with the clip starting at 0 and wide enough, has vl = 0 and vr = 6, giving cl = 3 and cr =
    // 9.
    rc.cl = static_cast<int32_t>(c.vl - c.X);
    rc.cr = static_cast<int32_t>(c.vr - c.X);
    rc.layer_row = static_cast<int32_t>(c.vt);
    return true;
}

// As ClipFrameRuns, and false too when the frame draws no pixel.
bool ClipRuns(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
              runs::TRunClip& rc) {
    return !f.runs.empty() && ClipFrameRuns(pixels, pitch, zoffset, g, rc);
}

// The mask clears the lowest bit of each channel, so the shift by one cannot push a bit into the
// channel below: 0xFFFF in 565 becomes 0xF7DE, then 0x7BEF.
uint16_t HalfMask(bool is565) { return is565 ? blit_detail::kMasks565.half : blit_detail::kMasks555.half; }

runs::TRunArgs TintArgs(const uint16_t* palette, uint16_t z) {
    runs::TRunArgs a;
    a.pal = palette;
    a.z = z;
    // The format is read from the display setting at each call, whereas the other variants take it
    // from their caller.
    a.half = HalfMask(Display565);
    a.half_tint = blit_detail::Half(a.half, WaterTintColor);
    return a;
}

// Draws the visible part c through the variant kernel m, with the colours
// of an earlier draw when a palette is drawn with and they are there.
void RunVariant(void (*runs::TRunKernels::*m)(const runs::TRunFrame&, const runs::TRunClip&, const runs::TRunArgs&),
                const TSpriteRuns& f, const runs::TRunClip& c, runs::TRunArgs a) {
    // Acquire may return null; the kernel then still has the palette to draw with. Variants
    // without a palette never touch the store.
    a.colours = a.pal && f.colours ? f.colours->Acquire(f.index, a.pal) : nullptr;
    Kernel(m)(FrameOf(f), c, a);
    // Release pairs with a successful Acquire only, and comes after the kernel because the colours
    // are read during the draw.
    if (a.colours) f.colours->Release();
}

// Draws through the variant kernel m where the frame is visible.
void Variant(void (*runs::TRunKernels::*m)(const runs::TRunFrame&, const runs::TRunClip&, const runs::TRunArgs&),
             const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
             const runs::TRunArgs& a) {
    runs::TRunClip c;
    if (!ClipRuns(f, pixels, pitch, zoffset, g, c)) return;
    RunVariant(m, f, c, a);
}

void BlitRunsA(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const TBlitGeom& g, bool is565) {
    runs::TRunClip c;
    if (ClipRuns(f, pixels, pitch, 0, g, c)) Kernels().a(FrameOf(f), c, is565);
}

} // namespace

// The order from narrow to wide matters, as Chosen takes the last entry.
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
// The path is stored unchecked and used by the next draw, so pass one that AvailableBlitPaths
// returned.
void SetBlitPath(TBlitPath p) { Chosen() = p; }

void blit_runs_x(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g) {
    runs::TRunClip c;
    if (!ClipRuns(f, pixels, pitch, 0, g, c)) return;
    // Without a store, or when Acquire gives null, control falls through to the palette kernel
    // below.
    if (const uint16_t* colours = f.colours ? f.colours->Acquire(f.index, palette) : nullptr) {
        Kernel(&runs::TRunKernels::x_colours)(FrameOf(f), c, colours);
        f.colours->Release();
        return;
    }
    Kernels().x(FrameOf(f), c, palette);
}

void blit_runs_z(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset, const uint16_t* palette,
                 const TBlitGeom& g, uint16_t z) {
    runs::TRunClip c;
    if (!ClipRuns(f, pixels, pitch, zoffset, g, c)) return;
    // Taken from the chosen table alone. It is tested before Acquire, so a path without this
    // kernel acquires nothing and draws through the palette.
    const auto with_colours = Kernels().z_colours;
    if (const uint16_t* colours = with_colours && f.colours ? f.colours->Acquire(f.index, palette) : nullptr) {
        with_colours(FrameOf(f), c, colours, z);
        f.colours->Release();
        return;
    }
    Kernels().z(FrameOf(f), c, palette, z);
}

void blit_runs_a565(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const TBlitGeom& g) {
    BlitRunsA(f, pixels, pitch, g, true);
}
void blit_runs_a555(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const TBlitGeom& g) {
    BlitRunsA(f, pixels, pitch, g, false);
}

void blit_runs_x_half(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const uint16_t* palette,
                      const TBlitGeom& g, bool is565) {
    Variant(&runs::TRunKernels::x_half, f, pixels, pitch, 0, g, {.pal = palette, .half = HalfMask(is565)});
}

void blit_runs_e(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const uint16_t* palette, const TBlitGeom& g,
                 bool is565) {
    Variant(&runs::TRunKernels::e, f, pixels, pitch, 0, g, {.pal = palette, .is565 = is565});
}

void blit_runs_s(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, const TBlitGeom& g, bool is565) {
    Variant(&runs::TRunKernels::s, f, pixels, pitch, 0, g, {.half = HalfMask(is565)});
}

void blit_runs_s_z(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                   uint16_t z, bool is565) {
    // Kept modulo 65536: oy = 5 gives 65531, and adding 12 to that in 16 bits gives 7.
    const auto u = static_cast<uint16_t>(-static_cast<int32_t>(g.oy));
    Variant(&runs::TRunKernels::s_z, f, pixels, pitch, zoffset, g, {.z = z, .half = HalfMask(is565), .base = u});
}

void blit_runs_a_z(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                   uint16_t z, bool is565) {
    // The depth travels inside base, so z itself is not passed. With z = 100, oy = 20 gives 80 and
    // oy = 120 wraps to 65516.
    const auto base = static_cast<uint16_t>(z - static_cast<int32_t>(g.oy));
    Variant(&runs::TRunKernels::a_z, f, pixels, pitch, zoffset, g, {.is565 = is565, .base = base});
}

void blit_runs_a_zflat(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset, const TBlitGeom& g,
                       uint16_t z, bool is565) {
    Variant(&runs::TRunKernels::a_zflat, f, pixels, pitch, zoffset, g, {.z = z, .is565 = is565});
}

void blit_runs_z_nowrite(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset,
                         const uint16_t* palette, const TBlitGeom& g, uint16_t z) {
    Variant(&runs::TRunKernels::z_nowrite, f, pixels, pitch, zoffset, g, {.pal = palette, .z = z});
}

void blit_runs_z_tinted(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset,
                        const uint16_t* palette, const TBlitGeom& g, uint16_t z) {
    Variant(&runs::TRunKernels::z_tinted, f, pixels, pitch, zoffset, g, TintArgs(palette, z));
}

void blit_runs_z_hittest(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset,
                         const uint16_t* palette, const TBlitGeom& g, uint16_t z, int32_t* drawn, int32_t* hidden) {
    runs::TRunClip c;
    // A frame wholly outside the clip leaves both of the caller's counters untouched, while one
    // inside it that has no runs sets them to zero.
    if (!ClipFrameRuns(pixels, pitch, zoffset, g, c)) return;
    int32_t counts[2] = {0, 0};
    runs::TRunArgs a = TintArgs(palette, z);
    // Same kernel and arguments as blit_runs_z_tinted apart from this pointer, so the sprite is
    // drawn as well as counted.
    a.counts = counts;
    if (!f.runs.empty()) RunVariant(&runs::TRunKernels::z_tinted, f, c, a);
    // Either counter may be null when the caller does not want it.
    if (drawn) *drawn = counts[0];
    if (hidden) *hidden = counts[1];
}

void blit_runs_z_pattern(const TSpriteRuns& f, uint16_t* pixels, int32_t pitch, int32_t zoffset,
                         const uint16_t* palette, const TBlitGeom& g, uint16_t z, uint16_t bias, int32_t mode) {
    // Any other mode draws nothing.
    if (mode < 1 || mode > 3) return;
    // The biased depth wraps at 16 bits: z = 65530 with bias 10 gives 4.
    const auto depth = static_cast<uint16_t>(z + bias);
    Variant(&runs::TRunKernels::z_pattern, f, pixels, pitch, zoffset, g, {.pal = palette, .z = depth, .mode = mode});
}

} // namespace korv
