// The SSE2 kernels over the drawing form, eight pixels at a time: the
// baseline of every x86-64 machine. Colours are looked up straight into a
// register lane by lane.
#include "graphics/sprite_runs_wide.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace korv::runs {
namespace {

inline __m128i Bytes8(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
inline __m128i Load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store8(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Blend8(__m128i m, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }

void X(const TRunFrame& f, const TRunClip& c, const uint16_t* pal) {
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        const uint8_t* ix = f.index + at;
        int32_t i = 0;
        for (; i + 8 <= n; i += 8) Store8(d + i, Colours8(pal, ix + i));
        // The rest as the last eight pixels of the run, drawn again.
        if (i < n && n >= 8) Store8(d + n - 8, Colours8(pal, ix + n - 8));
        else
            for (; i < n; ++i) PixelX(d + i, ix[i], pal);
    });
}

// The colours of 8 pixels whose indices are at ix.
inline __m128i Wide(const TPaletteColours& c, const uint8_t* ix) { return Colours8(c.pal, ix); }
inline __m128i Wide(const TPlaneColours& c, const uint8_t* ix) { return Load8(c.At(ix)); }

template <class Colours>
void ZBy(const TRunFrame& f, const TRunClip& c, const Colours& colours, uint16_t z) {
    const __m128i zv = _mm_set1_epi16(static_cast<short>(z)), low = _mm_set1_epi16(0x00FF);
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        const uint8_t* ix = f.index + at;
        const uint8_t* off = f.depth + at;
        uint16_t* zp = ZWordOf(d, c.zoffset);
        auto eight = [&](int32_t i) {
            const __m128i depth = _mm_add_epi16(Bytes8(off + i), zv);
            const __m128i zw = Load8(zp + i);
            const __m128i behind = _mm_cmpgt_epi16(_mm_and_si128(zw, low), _mm_and_si128(depth, low));
            Store8(d + i, Blend8(behind, Load8(d + i), Wide(colours, ix + i)));
            Store8(zp + i, Blend8(behind, zw, depth));
        };
        int32_t i = 0;
        for (; i + 8 <= n; i += 8) eight(i);
        // The rest as the last eight pixels of the run, tested again: a pixel
        // drawn holds its own depth, so it is drawn the same again.
        if (i < n && n >= 8) eight(n - 8);
        else
            for (; i < n; ++i) PixelZColour(d + i, c.zoffset, colours.One(ix + i), off[i], z);
    });
}

void Z(const TRunFrame& f, const TRunClip& c, const uint16_t* pal, uint16_t z) { ZBy(f, c, TPaletteColours{pal}, z); }
void ZColours(const TRunFrame& f, const TRunClip& c, const uint16_t* colours, uint16_t z) {
    ZBy(f, c, TPlaneColours{colours, f.index}, z);
}

// The lanes of A and the variants (sprite_runs_wide.h).
struct V {
    using R = __m128i;
    static constexpr int N = 8;
    static R Load(const uint16_t* p) { return Load8(p); }
    static void Store(uint16_t* p, R v) { Store8(p, v); }
    static R Bytes(const uint8_t* p) { return Bytes8(p); }
    static R Set(uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static R Add(R a, R b) { return _mm_add_epi16(a, b); }
    static R Sub(R a, R b) { return _mm_sub_epi16(a, b); }
    static R And(R a, R b) { return _mm_and_si128(a, b); }
    static R Or(R a, R b) { return _mm_or_si128(a, b); }
    static R Xor(R a, R b) { return _mm_xor_si128(a, b); }
    static R AndNot(R a, R b) { return _mm_andnot_si128(a, b); }
    static R Shr(R a, int k) { return _mm_srli_epi16(a, k); }
    static R Eq(R a, R b) { return _mm_cmpeq_epi16(a, b); }
    static R Gt(R a, R b) { return _mm_cmpgt_epi16(a, b); }
    static R Select(R m, R a, R b) { return Blend8(m, a, b); }
    static R Below(int k) { return _mm_cmpgt_epi16(Set(static_cast<uint16_t>(k)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7)); }
    // One bit a lane, counted in the integer registers (SSE2 machines need
    // not have a population count instruction).
    static int Count(R m) {
        uint32_t b = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(m, m))) & 0xFF;
        b = b - ((b >> 1) & 0x55);
        b = (b & 0x33) + ((b >> 2) & 0x33);
        return static_cast<int>((b + (b >> 4)) & 0x0F);
    }
    struct Lookup {
        const uint16_t* pal;
        explicit Lookup(const uint16_t* p) : pal(p) {}
        R operator()(const uint8_t* ix) const { return Colours8(pal, ix); }
    };
};

} // namespace

const TRunKernels kSse2Kernels{X,          Z,           WideA<V>,           WideXHalf<V>,    WideE<V>,       WideS<V>,
                               WideSZ<V>, WideAZ<V>, WideAZFlat<V>, WideZNoWrite<V>, WideZTinted<V>, WideZPattern<V>,
                               nullptr,   ZColours};

} // namespace korv::runs
#else
namespace korv::runs {
const TRunKernels kSse2Kernels = kPlainKernels;
} // namespace korv::runs
#endif
