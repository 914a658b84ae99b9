// The AVX-512 kernels over the drawing form, thirty-two pixels at a time,
// the last group of a run under a mask. Built with AVX-512 F, BW and VBMI
// enabled; called only on machines that have them. The whole 256-colour
// palette is held in eight registers, its low and its high bytes apart, and
// looked up with vpermi2b.
#include "graphics/sprite_runs_walk.h"

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VBMI__)
#include <immintrin.h>

namespace korv::runs {
namespace {

struct TPaletteRegs {
    __m512i lo[4], hi[4]; // bytes of colours 0-63, 64-127, 128-191, 192-255

    explicit TPaletteRegs(const uint16_t* pal) {
        // Byte i of the picks: byte 2i (the low bytes) or 2i + 1 (the high
        // bytes) of the 64 colours in two registers.
        alignas(64) uint8_t even[64], odd[64];
        for (int i = 0; i < 64; ++i) {
            even[i] = static_cast<uint8_t>(2 * i);
            odd[i] = static_cast<uint8_t>(2 * i + 1);
        }
        const __m512i pick_lo = _mm512_load_si512(even), pick_hi = _mm512_load_si512(odd);
        for (int k = 0; k < 4; ++k) {
            const __m512i a = _mm512_loadu_si512(pal + 64 * k), b = _mm512_loadu_si512(pal + 64 * k + 32);
            lo[k] = _mm512_permutex2var_epi8(a, pick_lo, b);
            hi[k] = _mm512_permutex2var_epi8(a, pick_hi, b);
        }
    }
    // The colours of 32 indices (one a word, in its low byte).
    __m512i Colours(__m512i words) const {
        // Both bytes of a word hold its index: the low byte picks from the
        // low-byte tables, the high byte from the high-byte tables.
        const __m512i b = _mm512_or_si512(words, _mm512_slli_epi16(words, 8));
        const __mmask64 upper = _mm512_movepi8_mask(b); // index bit 7: colours 128-255
        const __m512i l = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(lo[0], b, lo[1]),
                                                 _mm512_permutex2var_epi8(lo[2], b, lo[3]));
        const __m512i h = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(hi[0], b, hi[1]),
                                                 _mm512_permutex2var_epi8(hi[2], b, hi[3]));
        return _mm512_mask_blend_epi8(0xAAAAAAAAAAAAAAAAull, l, h);
    }
    // The colours of 64 indices (bytes): the low and the high bytes looked
    // up apart, then woven into words. The indices are first put in the
    // order that makes the in-lane unpacks give pixels 0-31 and 32-63.
    void Colours64(__m512i bytes, __m512i weave, __m512i& first, __m512i& second) const {
        const __m512i b = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, weave, bytes);
        const __mmask64 upper = _mm512_movepi8_mask(b);
        const __m512i l = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(lo[0], b, lo[1]),
                                                 _mm512_permutex2var_epi8(lo[2], b, lo[3]));
        const __m512i h = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(hi[0], b, hi[1]),
                                                 _mm512_permutex2var_epi8(hi[2], b, hi[3]));
        first = _mm512_unpacklo_epi8(l, h);
        second = _mm512_unpackhi_epi8(l, h);
    }
};

// Byte 16L + k of the woven indices is index 8L + k, byte 16L + 8 + k is
// index 32 + 8L + k (lanes L = 0..3, k = 0..7).
inline __m512i WeaveOrder() {
    alignas(64) uint8_t w[64];
    for (int L = 0; L < 4; ++L)
        for (int k = 0; k < 8; ++k) {
            w[16 * L + k] = static_cast<uint8_t>(8 * L + k);
            w[16 * L + 8 + k] = static_cast<uint8_t>(32 + 8 * L + k);
        }
    return _mm512_load_si512(w);
}

inline __mmask32 Tail(int32_t left) { return left >= 32 ? ~__mmask32{0} : (__mmask32{1} << left) - 1; }
inline __m512i Bytes32(__mmask32 m, const uint8_t* p) { return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, p)); }

void X(const TRunFrame& f, const TRunClip& c, const uint16_t* pal) {
    const TPaletteRegs t(pal);
    const __m512i weave = WeaveOrder();
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        const uint8_t* ix = f.index + at;
        int32_t i = 0;
        for (; i + 64 <= n; i += 64) {
            __m512i a, b;
            t.Colours64(_mm512_loadu_si512(ix + i), weave, a, b);
            _mm512_storeu_si512(d + i, a);
            _mm512_storeu_si512(d + i + 32, b);
        }
        if (i < n) {
            const int32_t left = n - i;
            const __mmask64 m = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
            __m512i a, b;
            t.Colours64(_mm512_maskz_loadu_epi8(m, ix + i), weave, a, b);
            _mm512_mask_storeu_epi16(d + i, Tail(left), a);
            if (left > 32) _mm512_mask_storeu_epi16(d + i + 32, Tail(left - 32), b);
        }
    });
}

void Z(const TRunFrame& f, const TRunClip& c, const uint16_t* pal, uint16_t z) {
    const TPaletteRegs t(pal);
    const __m512i weave = WeaveOrder();
    const __m512i zv = _mm512_set1_epi16(static_cast<short>(z)), low = _mm512_set1_epi16(0x00FF);
    // 32 pixels from i on, of which m are there: drawn where in front.
    auto depth_test = [&](uint16_t* d, uint16_t* zp, const uint8_t* off, __mmask32 m, __m512i colours) {
        const __m512i depth = _mm512_add_epi16(Bytes32(m, off), zv);
        const __m512i zw = _mm512_maskz_loadu_epi16(m, zp);
        const __mmask32 front =
            _mm512_mask_cmpge_epu16_mask(m, _mm512_and_si512(depth, low), _mm512_and_si512(zw, low));
        _mm512_mask_storeu_epi16(d, front, colours);
        _mm512_mask_storeu_epi16(zp, front, depth);
    };
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        const uint8_t* ix = f.index + at;
        const uint8_t* off = f.depth + at;
        uint16_t* zp = ZWordOf(d, c.zoffset);
        for (int32_t i = 0; i < n; i += 64) {
            const int32_t left = n - i;
            const __mmask64 m = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
            __m512i a, b;
            t.Colours64(_mm512_maskz_loadu_epi8(m, ix + i), weave, a, b);
            depth_test(d + i, zp + i, off + i, Tail(left), a);
            if (left > 32) depth_test(d + i + 32, zp + i + 32, off + i + 32, Tail(left - 32), b);
        }
    });
}

void A(const TRunFrame& f, const TRunClip& c, bool is565) {
    const __m512i vh = _mm512_set1_epi16(static_cast<short>(is565 ? kHalf565 : kHalf555));
    const __m512i vq = _mm512_set1_epi16(static_cast<short>(is565 ? kQuarter565 : kQuarter555));
    const __m512i ve = _mm512_set1_epi16(static_cast<short>(is565 ? kEighth565 : kEighth555));
    const __m512i six = _mm512_set1_epi16(6), seven = _mm512_set1_epi16(7);
    const __m512i b4 = _mm512_set1_epi16(4), b2 = _mm512_set1_epi16(2), b1 = _mm512_set1_epi16(1);
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        const uint8_t* share = f.index + at;
        const uint16_t* colour = f.colour + at;
        for (int32_t i = 0; i < n; i += 32) {
            const __mmask32 m = Tail(n - i);
            const __m512i s = Bytes32(m, share + i), px = _mm512_maskz_loadu_epi16(m, d + i);
            const __m512i h = _mm512_srli_epi16(_mm512_and_si512(px, vh), 1);
            const __m512i q = _mm512_srli_epi16(_mm512_and_si512(px, vq), 2);
            const __m512i e = _mm512_srli_epi16(_mm512_and_si512(px, ve), 3);
            // 7 and 8 start from d itself, 1 to 6 from the sum of their share bits.
            const __mmask32 high = _mm512_cmpgt_epu16_mask(s, six);
            const __mmask32 with4 = _mm512_test_epi16_mask(s, b4) & ~high;
            const __mmask32 with2 = _mm512_test_epi16_mask(s, b2) & ~high;
            const __mmask32 with1 = _mm512_test_epi16_mask(s, b1) & ~high;
            __m512i kept = _mm512_maskz_mov_epi16(with4, h);
            kept = _mm512_mask_add_epi16(kept, with2, kept, q);
            kept = _mm512_mask_add_epi16(kept, with1, kept, e);
            kept = _mm512_mask_add_epi16(kept, high, kept, px);
            kept = _mm512_mask_sub_epi16(kept, _mm512_cmpeq_epi16_mask(s, seven), kept, e);
            _mm512_mask_storeu_epi16(d + i, m, _mm512_add_epi16(kept, _mm512_maskz_loadu_epi16(m, colour + i)));
        }
    });
}

} // namespace

// The variants are left to the AVX2 set; Z keeps its palette in registers
// rather than take colours looked up by an earlier draw.
const TRunKernels kAvx512Kernels{X,       Z,       A,       nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

} // namespace korv::runs
#else
namespace korv::runs {
const TRunKernels kAvx512Kernels{};
} // namespace korv::runs
#endif
