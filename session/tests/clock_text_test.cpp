/*
 * Checks the conversion of ticks to clock text and of game speed to milliseconds a tick, with a
 * table for each.
 */
#include <gtest/gtest.h>

#include "session/clock_text.h"

namespace korv::session {
namespace {

TEST(ClockText, MinutesHoursAndSign) {
    // 35 ticks make a second, rounded towards zero: 34 gives 0:00, and 2135 / 35 = 61 seconds
    // gives 1:01. INT32_MIN has no positive int32_t counterpart, so negating it first would
    // overflow.
    const struct { int32_t ticks; const char* text; } cases[] = {
        {0, "0:00"}, {34, "0:00"}, {35, "0:01"}, {2135, "1:01"}, {59 * 35, "0:59"}, {3599 * 35, "59:59"},
        {126000, "1:00:00"}, {(36000 + 61) * 35, "10:01:01"}, {-35, "-0:01"}, {-126000, "-1:00:00"},
        {INT32_MIN, "-17043:31:15"},
    };
    for (const auto& c : cases) EXPECT_EQ(TicksToClockText(c.ticks), c.text) << c.ticks;
}

TEST(ClockText, TickIntervals) {
    // Speeds outside the range, -1 and 8, get the 29 ms of speed 4.
    const struct { int32_t speed, ms; } cases[] = {{0, 50}, {1, 77}, {4, 29}, {7, 10}, {-1, 29}, {8, 29}};
    for (const auto& c : cases) EXPECT_EQ(TickIntervalMs(c.speed), c.ms) << c.speed;
}

} // namespace
} // namespace korv::session
