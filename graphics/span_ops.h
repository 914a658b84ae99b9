#pragma once
// Inner loops over runs of 16-bit pixels, shared by the layer, text and
// sprite code: fills and the per-channel halving, 8 pixels at a time where
// the processor has SSE2 (every x86-64 machine), plain loops elsewhere.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv {

// Fills n words with v.
inline void FillSpan16(uint16_t* p, ptrdiff_t n, uint16_t v) {
#if defined(__SSE2__)
    const __m128i x = _mm_set1_epi16(static_cast<short>(v));
    for (; n >= 32; n -= 32, p += 32) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 8), x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 24), x);
    }
    for (; n >= 8; n -= 8, p += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
#endif
    for (; n > 0; --n) *p++ = v;
}

// dst[i] = (src[i] & half) >> 1: every channel at half brightness (half is
// the layout's field mask without the lowest bit of each field). src may equal dst.
inline void HalveSpan16(const uint16_t* src, uint16_t* dst, ptrdiff_t n, uint16_t half) {
#if defined(__SSE2__)
    const __m128i m = _mm_set1_epi16(static_cast<short>(half));
    for (; n >= 8; n -= 8, src += 8, dst += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_srli_epi16(_mm_and_si128(s, m), 1));
    }
#endif
    for (; n > 0; --n) *dst++ = static_cast<uint16_t>((*src++ & half) >> 1);
}

} // namespace korv
