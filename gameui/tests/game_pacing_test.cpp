// The tick pacing of a frame against a clock the test moves: the speeds,
// the catch-up bound, the timing demo, the pause, the multiplayer backlog,
// a tick that finishes the game and the wrapping clock.
#include <gtest/gtest.h>

#include "gameui/game_pacing.h"

namespace korv::gameui {
namespace {

class TFakeClock : public TPacingHooks {
public:
    uint32_t now = 0;
    int32_t tick_counter = 100;
    int32_t ticks = 0, finish_at = -1, queued = 0, slept = 0, scrolled = 0;
    bool wait_ok = true;
    uint32_t Now() override { return now; }
    void Sleep1() override { ++now, ++slept; }
    bool RunTick() override {
        ++ticks;
        if (queued > 0) --queued;
        return ticks == finish_at;
    }
    int32_t TickCounter() override { return tick_counter; }
    void ScrollView(int32_t ms) override { scrolled += ms; }
    bool WaitForTick() override { return wait_ok; }
    int32_t QueuedTickCount() override { return queued; }
};

struct TCase {
    const char* name;
    int32_t speed, max_catch_up;
    bool demo, multiplayer;
    uint32_t start;
    uint32_t late;  // ms the measured frame comes after the warm-up frame
    int32_t queued; // multiplayer ticks waiting before the measured frame
    int32_t finish_at;
    int32_t ticks, interval;
    bool dropped;
};

const TCase kCases[] = {
    {"speed 4 on time", 4, 15, false, false, 5000, 29, 0, -1, 1, 29, false},
    {"speed 7 on time", 7, 15, false, false, 5000, 10, 0, -1, 1, 10, false},
    {"speed 1 on time", 1, 15, false, false, 5000, 77, 0, -1, 1, 77, false},
    {"speed 0 is 20 a second", 0, 15, false, false, 5000, 50, 0, -1, 1, 50, false},
    {"speed 9 runs as 4", 9, 15, false, false, 5000, 29, 0, -1, 1, 29, false},
    {"two ticks late", 4, 15, false, false, 5000, 3 * 29, 0, -1, 3, 29, false},
    {"1 s late at speed 7", 7, 15, false, false, 5000, 1000, 0, -1, 16, 10, true},
    {"1 s late with no catch-up", 7, -1, false, false, 5000, 1000, 0, -1, 1, 10, true},
    {"1 s late with catch-up 0", 7, 0, false, false, 5000, 1000, 0, -1, 1, 10, true},
    {"timing demo", 4, 15, true, false, 5000, 1000, 0, -1, 1, 1, false},
    {"finished on the 2nd tick", 7, 15, false, false, 5000, 1000, 0, 3, 2, 10, false},
    {"wrapping clock, on time", 4, 15, false, false, 0xFFFFFFF0u, 29, 0, -1, 1, 29, false},
    {"wrapping clock, 1 s late", 7, 15, false, false, 0xFFFFFFF0u, 1000, 0, -1, 16, 10, true},
    {"multiplayer interval", 4, 15, false, true, 5000, 50, 0, -1, 1, 50, false},
    {"backlog of 26", 4, 15, false, true, 5000, 50, 26, -1, 6, 50, false},
    {"backlog of 20 waits", 4, 15, false, true, 5000, 50, 21, -1, 1, 50, false},
};

TEST(GamePacing, FrameTable) {
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TFakeClock clock;
        clock.now = c.start;
        TGamePacer pacer;
        TPacingSettings s;
        s.game_speed = c.speed;
        s.max_catch_up = c.max_catch_up;
        s.timing_demo = c.demo;
        s.multiplayer = c.multiplayer;
        s.session_tick_interval = 50;
        pacer.Resync();
        EXPECT_EQ(pacer.Frame(clock, s, false).ticks, 1);
        clock.now += c.late;
        clock.ticks = 1; // the warm-up's tick counts towards finish_at
        clock.queued = c.queued;
        clock.finish_at = c.finish_at;
        const TFrameResult r = pacer.Frame(clock, s, false);
        EXPECT_EQ(r.ticks, c.ticks);
        EXPECT_EQ(pacer.TickInterval, c.interval);
        EXPECT_EQ(r.lag_dropped, c.dropped);
        EXPECT_EQ(r.finished, c.finish_at > 0);
    }
}

// A pacer at the default settings on a clock at 1000 ms.
class GamePacingFrames : public ::testing::Test {
protected:
    void SetUp() override { clock.now = 1000; }
    TFakeClock clock;
    TGamePacer pacer;
    TPacingSettings s;
};

TEST_F(GamePacingFrames, FastFramesSleepOneIntervalAhead) {
    // No time passes between the frames: the clock may run one tick ahead,
    // then each frame sleeps one interval before its tick.
    pacer.Frame(clock, s, false);
    pacer.Frame(clock, s, false);
    EXPECT_EQ(clock.slept, 0);
    pacer.Frame(clock, s, false);
    EXPECT_EQ(clock.slept, 29);
    pacer.Frame(clock, s, false);
    EXPECT_EQ(clock.slept, 58);
    EXPECT_EQ(clock.ticks, 4);
}

TEST_F(GamePacingFrames, PauseRunsNoTickAndLeavesNoBurst) {
    pacer.Frame(clock, s, false);
    for (int i = 0; i < 10; ++i) {
        clock.now += 500;
        EXPECT_EQ(pacer.Frame(clock, s, true).ticks, 0);
    }
    EXPECT_EQ(clock.scrolled, 29 + 10 * 28);
    clock.now += 500;
    EXPECT_EQ(pacer.Frame(clock, s, false).ticks, 1);
}

TEST_F(GamePacingFrames, FirstTicksRestartTheClock) {
    clock.tick_counter = 2; // loading took long: the start does not catch it up
    pacer.Frame(clock, s, false);
    clock.now += 5000;
    EXPECT_EQ(pacer.Frame(clock, s, false).ticks, 1);
}

TEST_F(GamePacingFrames, FailedNetworkWaitEndsTheTicks) {
    clock.wait_ok = false;
    s.multiplayer = true;
    s.session_tick_interval = 50;
    EXPECT_EQ(pacer.Frame(clock, s, false).ticks, 0);
}

} // namespace
} // namespace korv::gameui
