#include "behaviour/search/ring_pass.h"

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv {

namespace {

struct TRingShape {
    bool at_once = false;
    uint8_t levels = 0;    // of the lowest-horizon table: floor(log2) of the longest run
    uint8_t wrap_from = 0; // the first hex's first sector when its run wraps, else 0
};

TRingShape ShapeOf(int32_t n) {
    TRingShape shape;
    const tringhex* ring = SightRing(n);
    const int32_t hexes = 6 * n;
    const int32_t first = ring[0].first_sector, first_count = ring[0].sectors;
    const bool wraps = first + first_count > kSightSectors;
    if (first_count == 0 || (first != 0 && !wraps)) return shape;
    int32_t at = (first + first_count) % kSightSectors, longest = first_count;
    for (int32_t i = 1; i < hexes; ++i) {
        const tringhex& e = ring[i];
        if (e.sectors == 0) continue;
        if (e.first_sector != at || at + e.sectors > kSightSectors) return shape;
        at += e.sectors;
        longest = std::max<int32_t>(longest, e.sectors);
    }
    if (at % kSightSectors != first || longest > 31) return shape;
    shape.at_once = true;
    shape.levels = static_cast<uint8_t>(31 - __builtin_clz(static_cast<uint32_t>(longest)));
    shape.wrap_from = static_cast<uint8_t>(wraps ? first : 0);
    return shape;
}

const TRingShape& Shape(int32_t n) {
    static const auto shapes = [] {
        std::array<TRingShape, kMaxSightRing + 1> s{};
        for (int32_t n = 1; n <= kMaxSightRing; ++n) s[static_cast<size_t>(n)] = ShapeOf(n);
        return s;
    }();
    return shapes[static_cast<size_t>(n)];
}

} // namespace

bool RingPassesAtOnce(int32_t n) { return n >= 1 && n <= kMaxSightRing && Shape(n).at_once; }

void TRingPass::Begin(int32_t n, uint8_t* horizon, const uint8_t* mark, uint8_t blocked) {
    const TRingShape& shape = Shape(n);
    wrap_from_ = shape.wrap_from;
    first_ = true;
    any_tall_ = false;
    if (blocked != 0) {
#if defined(__SSE2__)
        const __m128i b = _mm_set1_epi8(static_cast<char>(blocked));
        for (int32_t s = 0; s < kSectorBytes; s += 16) {
            auto* hp = reinterpret_cast<__m128i*>(horizon + s);
            const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(mark + s));
            _mm_store_si128(hp, _mm_or_si128(_mm_load_si128(hp), _mm_cmpeq_epi8(m, b)));
        }
#else
        for (int32_t s = 0; s < kSightSectors; ++s)
            if (mark[s] == blocked) horizon[s] = 255;
#endif
    }
    // The sectors twice round, so that no run wraps; the levels above are
    // made when the ring is asked often enough.
    std::memcpy(lowest_[0], horizon, kSightSectors);
    std::memcpy(lowest_[0] + kSightSectors, horizon, kSightSectors);
    levels_ = shape.levels;
    levels_built_ = 0;
    direct_left_ = kDirectAnswers;
}

uint8_t TRingPass::LowestOfRun(int32_t first, int32_t count) const {
    const uint8_t* run = lowest_[0] + first;
#if defined(__SSE2__)
    // 32 sectors from the first (within the sectors twice round), those
    // past the run raised to 255, folded to their lowest.
    alignas(16) static constexpr uint8_t kPast[64] = {
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    const uint8_t* past = kPast + 32 - count;
    const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(run)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(past)));
    const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(run + 16)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(past + 16)));
    __m128i m = _mm_min_epu8(a, b);
    m = _mm_min_epu8(m, _mm_srli_si128(m, 8));
    m = _mm_min_epu8(m, _mm_srli_si128(m, 4));
    m = _mm_min_epu8(m, _mm_srli_si128(m, 2));
    m = _mm_min_epu8(m, _mm_srli_si128(m, 1));
    return static_cast<uint8_t>(_mm_cvtsi128_si32(m));
#else
    uint8_t lowest = 255;
    for (int32_t s = 0; s < count; ++s) lowest = std::min(lowest, run[s]);
    return lowest;
#endif
}

void TRingPass::BuildLevels() {
    // Level k holds the lowest of 2^k sectors from each sector on, over the
    // first 160 + 16 (4 - k) entries (each level reads the one below up to
    // 8 entries further on).
    for (int32_t k = 1; k <= levels_; ++k) {
        const int32_t half = 1 << (k - 1), end = 160 + 16 * (4 - k);
        const uint8_t* below = lowest_[k - 1];
        uint8_t* level = lowest_[k];
#if defined(__SSE2__)
        for (int32_t q = 0; q < end; q += 16) {
            const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(below + q));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + q + half));
            _mm_store_si128(reinterpret_cast<__m128i*>(level + q), _mm_min_epu8(a, c));
        }
#else
        for (int32_t q = 0; q < end; ++q) level[q] = std::min(below[q], below[q + half]);
#endif
    }
    levels_built_ = levels_;
}

void TRingPass::End(uint8_t* horizon, uint8_t* mark) {
    if (wrap_from_ != 0) Fill(wrap_from_, kSightSectors - wrap_from_, first_raise_);
    // What spilled past the last sector never reaches the padding.
    std::memset(raise_ + kSightSectors, 0, kSectorBytes - kSightSectors);
    // The marks before the ring are of earlier rings, all below this one's.
#if defined(__SSE2__)
    for (int32_t s = 0; s < kSectorBytes; s += 16) {
        auto* hp = reinterpret_cast<__m128i*>(horizon + s);
        _mm_store_si128(hp, _mm_max_epu8(_mm_load_si128(hp), _mm_load_si128(reinterpret_cast<const __m128i*>(raise_ + s))));
    }
    if (any_tall_)
        for (int32_t s = 0; s < kSectorBytes; s += 16) {
            auto* mp = reinterpret_cast<__m128i*>(mark + s);
            _mm_store_si128(mp, _mm_max_epu8(_mm_load_si128(mp), _mm_load_si128(reinterpret_cast<const __m128i*>(tall_ + s))));
        }
#else
    for (int32_t s = 0; s < kSightSectors; ++s) horizon[s] = std::max(horizon[s], raise_[s]);
    if (any_tall_)
        for (int32_t s = 0; s < kSightSectors; ++s) mark[s] = std::max(mark[s], tall_[s]);
#endif
}

} // namespace korv
