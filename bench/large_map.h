#pragma once
// The largest map the grid holds, with a rolling terrain, for the world benchmarks.
#include <cstdint>

namespace korv::bench {

// The largest SIZE: 200 rows whose last row reaches column 260 (161 + 100).
constexpr int32_t kWidth = 161;
constexpr int32_t kRows = 200;

// Height levels 0..8 in patches of 6 columns by 5 rows.
inline uint8_t Terrain(int32_t c, int32_t r) {
    uint32_t v = static_cast<uint32_t>(c / 6) * 2654435761u ^ static_cast<uint32_t>(r / 5) * 40503u;
    return static_cast<uint8_t>((v >> 13) % 9);
}

} // namespace korv::bench
