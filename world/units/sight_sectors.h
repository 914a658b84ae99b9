#pragma once
// The sector pass of a sight sweep: a ring hex covers a run of the
// kSightSectors sectors around the centre (wrapping past the last); the
// sweep asks the lowest horizon of the run, then raises the run to the
// hex's own height. The horizons are kept in bytes, biased by 128 (0 stands
// for -128, 255 for 127), so that 16 sectors are passed at a time; an array
// of them holds kSectorBytes bytes, aligned to 16 (the sectors, rounded up
// to whole registers).
//
// The firing rings also keep, per sector, the ring of the last tall
// obstacle in it (0 none): three rings behind one the sector is blocked.
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "world/units/visibility.h"

namespace korv {

constexpr int32_t kSectorBytes = (kSightSectors + 15) / 16 * 16;
static_assert(kMaxSightRing < 256, "a sector mark holds a ring number in a byte");

constexpr uint8_t BiasedHorizon(int32_t v) { return static_cast<uint8_t>(v + 128); }

namespace sight_detail {

#if defined(__SSE2__)
// Ones in the first n byte lanes (0 <= n <= 16).
inline __m128i FirstLanes(int32_t n) {
    alignas(16) static constexpr uint8_t kOnes[32] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                                     255, 255, 255, 255, 255};
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kOnes + 16 - n));
}

inline uint8_t LowestLane(__m128i v) {
    v = _mm_min_epu8(v, _mm_srli_si128(v, 8));
    v = _mm_min_epu8(v, _mm_srli_si128(v, 4));
    v = _mm_min_epu8(v, _mm_srli_si128(v, 2));
    v = _mm_min_epu8(v, _mm_srli_si128(v, 1));
    return static_cast<uint8_t>(_mm_cvtsi128_si32(v) & 0xFF);
}
#endif

// Up to this many sectors a hex's pass goes one sector at a time.
constexpr int32_t kFewSectors = 4;

// One sector at a time, wrapping past the last: cheaper for the few
// sectors of a far ring's hex.
inline uint8_t PassFew(uint8_t* horizon, uint8_t* mark, int32_t first, int32_t count, uint8_t raise, uint8_t blocked,
                       uint8_t tall) {
    uint8_t lowest = 255;
    const auto one = [&](int32_t s) {
        if (mark != nullptr && blocked != 0 && mark[s] == blocked) horizon[s] = 255;
        if (horizon[s] < lowest) lowest = horizon[s];
        if (horizon[s] < raise) horizon[s] = raise;
        if (mark != nullptr && tall != 0) mark[s] = tall;
    };
    // Up to the last sector, then on from the first.
    const int32_t head = first + count <= kSightSectors ? count : kSightSectors - first;
    for (int32_t s = first; s < first + head; ++s) one(s);
    for (int32_t s = 0; s < count - head; ++s) one(s);
    return lowest;
}


// One run [a, a + n) that does not wrap; `blocked` 0 or the mark that
// blocks its sector, `tall` 0 or the mark the run takes. The registers
// take the aligned 16-byte blocks the run touches, so that the next hex's
// run, which starts where this one ends, loads what this one stored whole.
inline uint8_t PassRun(uint8_t* horizon, uint8_t* mark, int32_t a, int32_t n, uint8_t raise, uint8_t blocked,
                       uint8_t tall) {
#if defined(__SSE2__)
    const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i up = _mm_set1_epi8(static_cast<char>(raise));
    __m128i lowest = ones;
    for (int32_t base = a & ~15; base < a + n; base += 16) {
        const int32_t from = a - base, to = a + n - base;
        const __m128i lanes =
            _mm_andnot_si128(FirstLanes(from > 0 ? from : 0), FirstLanes(to < 16 ? to : 16));
        auto* hp = reinterpret_cast<__m128i*>(horizon + base);
        const __m128i old = _mm_load_si128(hp);
        __m128i h = old;
        if (mark != nullptr && blocked != 0) {
            const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(mark + base));
            h = _mm_or_si128(h, _mm_and_si128(lanes, _mm_cmpeq_epi8(m, _mm_set1_epi8(static_cast<char>(blocked)))));
        }
        lowest = _mm_min_epu8(lowest, _mm_or_si128(h, _mm_andnot_si128(lanes, ones)));
        _mm_store_si128(hp, _mm_or_si128(_mm_and_si128(lanes, _mm_max_epu8(h, up)), _mm_andnot_si128(lanes, old)));
        if (mark != nullptr && tall != 0) {
            auto* mp = reinterpret_cast<__m128i*>(mark + base);
            const __m128i m = _mm_load_si128(mp);
            _mm_store_si128(mp, _mm_or_si128(_mm_and_si128(lanes, _mm_set1_epi8(static_cast<char>(tall))),
                                             _mm_andnot_si128(lanes, m)));
        }
    }
    return LowestLane(lowest);
#else
    return PassFew(horizon, mark, a, n, raise, blocked, tall);
#endif
}

inline uint8_t Pass(uint8_t* horizon, uint8_t* mark, int32_t first, int32_t count, uint8_t raise, uint8_t blocked,
                    uint8_t tall) {
    if (count <= kFewSectors) return PassFew(horizon, mark, first, count, raise, blocked, tall);
    const int32_t head = first + count <= kSightSectors ? count : kSightSectors - first;
    uint8_t lowest = PassRun(horizon, mark, first, head, raise, blocked, tall);
    if (head < count) {
        const uint8_t rest = PassRun(horizon, mark, 0, count - head, raise, blocked, tall);
        if (rest < lowest) lowest = rest;
    }
    return lowest;
}

} // namespace sight_detail

// The sectors of ring hex e: the lowest of their horizons (255 for none),
// then each raised to at least `raise`.
inline uint8_t PassSectors(uint8_t* horizon, const tringhex& e, uint8_t raise) {
    return sight_detail::Pass(horizon, nullptr, e.first_sector, e.sectors, raise, 0, 0);
}

// The same for the firing rings: a sector whose mark is `blocked` (not 0)
// counts as blocked (its horizon 127) first, and with `tall` not 0 the
// sectors take that mark.
inline uint8_t PassMarkedSectors(uint8_t* horizon, uint8_t* mark, const tringhex& e, uint8_t raise, uint8_t blocked,
                                 uint8_t tall) {
    return sight_detail::Pass(horizon, mark, e.first_sector, e.sectors, raise, blocked, tall);
}

} // namespace korv
