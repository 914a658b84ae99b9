/*
 * Checks a clock kept in a file: a driver creates and moves it, and players open it by slot number
 * and pause on it. The two sides meet only through the file at one path: the driver reads from a
 * slot whether its player is busy, idle or ended, and the player reads the time and the stop
 * request. In the pause test the driver advances only once the slot is idle at the current time,
 * which keeps both threads in step.
 */
#include "platform/net_shared_clock.h"

#include "platform/error.h"
#include "platform/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace korv::platform {
namespace {

using State = SharedMsClock::SlotState;

// Waits (on the marks, not the time) until the slot waits idle at the clock's time.
bool WaitIdle(SharedMsClock& driver, int slot) {
    for (int i = 0; i < 2000; ++i) {
        // Read before the slot is looked at, so that a change made between the look and the wait
        // is not slept through.
        const uint32_t marks = driver.Marks();
        if (driver.State(slot) == State::Idle && driver.IdleAt(slot) == driver.Now()) return true;
        driver.WaitForMarks(marks, 10);
    }
    return false;
}

TEST(SharedMsClock, APauseLastsUntilTheDriverHasMovedTheClockThatFar) {
    testing::TempFolder dir;
    auto driver = SharedMsClock::Create(dir / "clock", 500);
    auto player = SharedMsClock::Open(dir / "clock", 3);
    EXPECT_EQ(player->Now(), 500u);
    EXPECT_EQ(driver->State(3), State::Busy);
    std::atomic<bool> back{false};
    std::thread t([&] {
        player->Pause(25);
        back = true;
    });
    // The pause begins at 500 and is due at 525: at 500, 510 and 520 it still waits, and the last
    // Advance, to 530, releases it.
    for (uint32_t at : {500u, 510u, 520u}) {
        ASSERT_TRUE(WaitIdle(*driver, 3)) << at;
        EXPECT_EQ(driver->IdleAt(3), at);
        EXPECT_FALSE(back.load()) << at;
        driver->Advance(10);
    }
    t.join();
    EXPECT_TRUE(back.load());
    EXPECT_EQ(driver->State(3), State::Busy);
    EXPECT_EQ(driver->State(4), State::Empty);
}

TEST(SharedMsClock, WaitersHearEveryMoveAndTheFileCarriesProgressAndStop) {
    testing::TempFolder dir;
    auto driver = SharedMsClock::Create(dir / "clock");
    auto player = SharedMsClock::Open(dir / "clock", 0);
    ActivitySignal heard;
    std::atomic<int> wakes{0};
    const int token = player->AddWaiter([&] {
        ++wakes;
        heard.Notify();
    });
    driver->Advance(5);
    EXPECT_TRUE(heard.WaitUntil([&] { return wakes.load() > 0; }));
    // The callback refers to locals of this test, so it comes off before they go.
    player->RemoveWaiter(token);

    player->SetProgress(42);
    EXPECT_EQ(driver->Progress(0), 42);
    EXPECT_FALSE(player->StopRequested());
    driver->RequestStop();
    EXPECT_TRUE(player->StopRequested());
    player.reset();
    EXPECT_EQ(driver->State(0), State::Ended);
}

TEST(SharedMsClock, ABadFileOrSlotIsRefused) {
    testing::TempFolder dir;
    EXPECT_THROW(SharedMsClock::Open(dir / "missing", 0), Error);
    testing::WriteBytes(dir / "other", std::string(400, 'x'));
    EXPECT_THROW(SharedMsClock::Open(dir / "other", 0), Error);
    auto driver = SharedMsClock::Create(dir / "clock");
    EXPECT_THROW(SharedMsClock::Open(dir / "clock", SharedMsClock::kSlots), Error);
    EXPECT_THROW(SharedMsClock::Open(dir / "clock", -1), Error);
}

} // namespace
} // namespace korv::platform
