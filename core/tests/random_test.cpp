/*
 * Checks the shared generator, the 22 numbered streams seeded together by SeedRandomStreams, and
 * the separate generator for worker threads. Streams are global state, so tests that compare draws
 * seed them first. What matters throughout is repeatability: the same seed must give a stream the
 * same draws whatever else is drawn.
 */
#include "core/random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/error.h"

namespace korv {
namespace {

TEST(SharedRandom, FirstDrawsFromZeroState) {
    SharedRandSeed = 0;
    EXPECT_EQ(SharedRandom(100), 0);
    EXPECT_EQ(SharedRandSeed, 1u);
    // The state goes from 1 to 1 * 134775813 + 1 = 134775814, and the draw is the high half of
    // state times range: 13477581400 >> 32 = 3.
    EXPECT_EQ(SharedRandom(100), 3);
    EXPECT_EQ(SharedRandSeed, 134775814u);
}

TEST(SharedRandom, ZeroRangeGivesZeroAndStillAdvances) {
    SeedRandomStreams(77);
    const int32_t before = StreamSeed(5);
    EXPECT_EQ(StreamRandom5(0), 0);
    EXPECT_NE(StreamSeed(5), before);
}

TEST(RandomStreams, DrawsOnOtherStreamsDoNotShiftAStream) {
    auto run = [](int noise) {
        SeedRandomStreams(123456);
        std::vector<int32_t> out;
        for (int i = 0; i < 50; ++i) {
            for (int k = 0; k < noise * i; ++k) {
                // k % 21 + 1 runs from 1 to 21, and values from 7 up move one further: 6 stays 6,
                // 7 becomes 8, 21 becomes 22.
                const int other = 1 + k % 21; // every stream but 7
                StreamRandom(other >= 7 ? other + 1 : other, 1000);
            }
            out.push_back(StreamRandom7(1000));
        }
        return out;
    };
    EXPECT_EQ(run(0), run(3));
}

TEST(RandomStreams, SeedingFillsStreamsInOrderAndLoadsStreamOne) {
    SeedRandomStreams(42);
    uint32_t s = 42;
    for (int k = 1; k <= kRandomStreamCount; ++k) {
        s = s * 134775813u + 1u;
        // The product needs 64 bits before the shift. For seed 42, s becomes 1365616851 and stream
        // 1 gets 682808425.
        EXPECT_EQ(StreamSeed(k), static_cast<int32_t>((uint64_t(s) * 2147483647u) >> 32));
    }
    EXPECT_EQ(SharedRandSeed, static_cast<uint32_t>(StreamSeed(1)));
}

TEST(RandomStreams, StreamNumberOutsideRangeIsRefused) {
    EXPECT_THROW(SetStreamSeed(0, 1), Error);
    EXPECT_THROW(SetStreamSeed(23, 1), Error);
    EXPECT_NO_THROW(SetStreamSeed(22, 1));
}

TEST(RandomStreams, NumberedAndGenericDrawsAgree) {
    SeedRandomStreams(5);
    std::vector<int32_t> a;
    for (int i = 0; i < 10; ++i) a.push_back(StreamRandom22(1 << 20));
    SeedRandomStreams(5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(StreamRandom(22, 1 << 20), a[i]);
    EXPECT_THROW(StreamRandom(0, 10), Error);
    EXPECT_THROW(StreamRandom(23, 10), Error);
}

TEST(ThreadRandom, WorkerDrawsLeaveTheStreamsAlone) {
    auto draws = [] {
        SeedRandomStreams(31);
        std::vector<int32_t> out;
        for (int i = 0; i < 20000; ++i) out.push_back(StreamRandom7(1000));
        return out;
    };
    const auto quiet = draws();
    int64_t sum = 0;
    std::thread worker([&sum] {
        for (int i = 0; i < 200000; ++i) sum += ThreadRandom(1000);
    });
    // The worker may be drawing during this run, so any state it shared with stream 7 could change
    // the result.
    const auto busy = draws();
    worker.join();
    EXPECT_EQ(quiet, busy);
    EXPECT_GT(sum, 0);
}

TEST(ThreadRandom, HasItsOwnState) {
    SeedRandomStreams(9);
    const int32_t s7 = StreamSeed(7);
    const uint32_t shared = SharedRandSeed;
    TThreadRandom r(1);
    for (int i = 0; i < 100; ++i) r.Next(10);
    EXPECT_EQ(StreamSeed(7), s7);
    EXPECT_EQ(SharedRandSeed, shared);
}

} // namespace
} // namespace korv
