// A ring of the firing rings' sector sweep passed at once gives what passing
// its hexes one by one gives: the lowest horizon of every hex, the horizons
// and the tall marks after the ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "behaviour/search/ring_pass.h"
#include "world/units/sight_sectors.h"
#include "world/units/visibility.h"

namespace korv {
namespace {

TEST(RingPass, EveryRingOfTheSightTablesPassesAtOnce) {
    for (int32_t n = 1; n <= kMaxSightRing; ++n) EXPECT_TRUE(RingPassesAtOnce(n)) << "ring " << n;
    EXPECT_FALSE(RingPassesAtOnce(0));
    EXPECT_FALSE(RingPassesAtOnce(kMaxSightRing + 1));
}

TEST(RingPass, GivesTheHexByHexPass) {
    std::minstd_rand random(78);
    const auto byte = [&](int32_t below) { return static_cast<uint8_t>(random() % static_cast<uint32_t>(below)); };
    for (int32_t n = 1; n <= kMaxSightRing; ++n) {
        const tringhex* ring = SightRing(n);
        for (int32_t round = 0; round < 4; ++round) {
            // Horizons anywhere, marks of earlier rings (some the blocking
            // one), raises and tall hexes at random.
            alignas(16) uint8_t horizon[kSectorBytes] = {}, mark[kSectorBytes] = {};
            for (int32_t s = 0; s < kSightSectors; ++s) {
                horizon[s] = byte(256);
                mark[s] = n > 1 ? byte(n) : 0;
            }
            alignas(16) uint8_t horizon2[kSectorBytes], mark2[kSectorBytes];
            std::copy(std::begin(horizon), std::end(horizon), horizon2);
            std::copy(std::begin(mark), std::end(mark), mark2);
            const uint8_t blocked = round == 0 || n <= 3 ? 0 : static_cast<uint8_t>(n - 3);
            TRingPass pass;
            pass.Begin(n, horizon2, mark2, blocked);
            for (int32_t i = 0; i < 6 * n; ++i) {
                const uint8_t raise = byte(256), tall = byte(3) == 0 ? static_cast<uint8_t>(n) : 0;
                const uint8_t one = PassMarkedSectors(horizon, mark, ring[i], raise, blocked, tall);
                ASSERT_EQ(pass.Lowest(ring[i]), one) << "ring " << n << " hex " << i;
                pass.Raise(ring[i], raise, tall);
            }
            pass.End(horizon2, mark2);
            ASSERT_TRUE(std::equal(horizon, horizon + kSectorBytes, horizon2)) << "ring " << n;
            ASSERT_TRUE(std::equal(mark, mark + kSectorBytes, mark2)) << "ring " << n;
        }
    }
}

} // namespace
} // namespace korv
