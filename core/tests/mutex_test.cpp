/*
 * TMutex is checked for keeping threads apart and for reporting misuse by its holder or another
 * thread without losing its state.
 */
#include "core/mutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/error.h"

namespace korv {
namespace {

TEST(TMutex, SerialisesThreads) {
    TMutex m;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                TMutexLock hold(m);
                // A plain increment loses counts when threads overlap, so exactly 4 × 20000 =
                // 80000 proves exclusion.
                ++counter;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 80000);
    EXPECT_FALSE(m.Held());
}

TEST(TMutex, MisuseIsReportedAndLeavesTheMutexUsable) {
    TMutex m;
    EXPECT_THROW(m.Unlock(), Error); // not held
    m.Lock();
    EXPECT_THROW(m.Lock(), Error); // locked twice by the holder
    EXPECT_TRUE(m.Held());
    bool otherThreadFailed = false;
    std::thread([&] {
        // Caught inside the thread, since an exception leaving it would end the process.
        try {
            m.Unlock();
        } catch (const Error&) {
            otherThreadFailed = true;
        }
    }).join();
    EXPECT_TRUE(otherThreadFailed);
    // One unlock suffices: the refused second lock was not counted.
    m.Unlock();
    EXPECT_FALSE(m.Held());
    // Free again for another thread.
    bool got = false;
    std::thread([&] {
        m.Lock();
        got = true;
        m.Unlock();
    }).join();
    EXPECT_TRUE(got);
}

} // namespace
} // namespace korv
