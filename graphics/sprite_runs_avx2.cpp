// The AVX2 kernels over the drawing form, sixteen pixels at a time. Built
// with AVX2 enabled; called only on machines that have it.
#include "graphics/sprite_runs_wide.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace korv::runs {
namespace {

inline __m256i Colours16(const uint16_t* pal, const uint8_t* ix) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Colours8(pal, ix)), Colours8(pal, ix + 8), 1);
}

inline __m256i Bytes16(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
inline __m256i Load16(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void Store16(uint16_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

void X(const TRunFrame& f, const TRunClip& c, const uint16_t* pal) {
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        const uint8_t* ix = f.index + at;
        int32_t i = 0;
        for (; i + 16 <= n; i += 16) Store16(d + i, Colours16(pal, ix + i));
        // The rest as the last sixteen pixels of the run, drawn again.
        if (i < n && n >= 16) Store16(d + n - 16, Colours16(pal, ix + n - 16));
        else
            for (; i < n; ++i) PixelX(d + i, ix[i], pal);
    });
}

// The colours of 16 pixels whose indices are at ix.
inline __m256i Wide(const TPaletteColours& c, const uint8_t* ix) { return Colours16(c.pal, ix); }
inline __m256i Wide(const TPlaneColours& c, const uint8_t* ix) { return Load16(c.At(ix)); }

template <class Colours>
void ZBy(const TRunFrame& f, const TRunClip& c, const Colours& colours, uint16_t z) {
    const __m256i zv = _mm256_set1_epi16(static_cast<short>(z)), low = _mm256_set1_epi16(0x00FF);
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        const uint8_t* ix = f.index + at;
        const uint8_t* off = f.depth + at;
        uint16_t* zp = ZWordOf(d, c.zoffset);
        auto sixteen = [&](int32_t i) {
            const __m256i depth = _mm256_add_epi16(Bytes16(off + i), zv);
            const __m256i zw = Load16(zp + i);
            const __m256i behind = _mm256_cmpgt_epi16(_mm256_and_si256(zw, low), _mm256_and_si256(depth, low));
            Store16(d + i, _mm256_blendv_epi8(Wide(colours, ix + i), Load16(d + i), behind));
            Store16(zp + i, _mm256_blendv_epi8(depth, zw, behind));
        };
        int32_t i = 0;
        for (; i + 16 <= n; i += 16) sixteen(i);
        // The rest as the last sixteen pixels of the run, tested again: a
        // pixel drawn holds its own depth, so it is drawn the same again.
        if (i < n && n >= 16) sixteen(n - 16);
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
    using R = __m256i;
    static constexpr int N = 16;
    static R Load(const uint16_t* p) { return Load16(p); }
    static void Store(uint16_t* p, R v) { Store16(p, v); }
    static R Bytes(const uint8_t* p) { return Bytes16(p); }
    static R Set(uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static R Add(R a, R b) { return _mm256_add_epi16(a, b); }
    static R Sub(R a, R b) { return _mm256_sub_epi16(a, b); }
    static R And(R a, R b) { return _mm256_and_si256(a, b); }
    static R Or(R a, R b) { return _mm256_or_si256(a, b); }
    static R Xor(R a, R b) { return _mm256_xor_si256(a, b); }
    static R AndNot(R a, R b) { return _mm256_andnot_si256(a, b); }
    static R Shr(R a, int k) { return _mm256_srli_epi16(a, k); }
    static R Eq(R a, R b) { return _mm256_cmpeq_epi16(a, b); }
    static R Gt(R a, R b) { return _mm256_cmpgt_epi16(a, b); }
    static R Select(R m, R a, R b) { return _mm256_blendv_epi8(b, a, m); }
    static R Below(int k) {
        return _mm256_cmpgt_epi16(Set(static_cast<uint16_t>(k)),
                                  _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    }
    // Every processor with AVX2 has a population count instruction.
    static int Count(R m) { return _mm_popcnt_u32(static_cast<unsigned>(_mm256_movemask_epi8(m))) / 2; }
    struct Lookup {
        const uint16_t* pal;
        explicit Lookup(const uint16_t* p) : pal(p) {}
        R operator()(const uint8_t* ix) const { return Colours16(pal, ix); }
    };
};

} // namespace

const TRunKernels kAvx2Kernels{X,          Z,           WideA<V>,           WideXHalf<V>,    WideE<V>,       WideS<V>,
                               WideSZ<V>, WideAZ<V>, WideAZFlat<V>, WideZNoWrite<V>, WideZTinted<V>, WideZPattern<V>,
                               nullptr,   ZColours};

} // namespace korv::runs
#else
namespace korv::runs {
const TRunKernels kAvx2Kernels{};
} // namespace korv::runs
#endif
