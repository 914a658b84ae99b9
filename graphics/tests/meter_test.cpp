/*
 * Checks TMeter, which keeps values per series over a fixed number of frames and draws them as
 * stacked columns. AddValue writes to the newest frame, NextFrame moves the older ones left, and
 * Draw picks the scale that Scale then reports.
 */
#include <gtest/gtest.h>

#include "graphics/layer.h"
#include "graphics/meter.h"
#include "platform/error.h"

namespace korv {
namespace {

TEST(Meter, ValuesFramesAndAverage) {
    TMeter m(4, 20, 2);
    EXPECT_EQ(m.Average(), -1);
    m.AddValue(250000, 0);
    // Index 3 is the newest of four frames; values are held between 0 and kMaxValue.
    EXPECT_EQ(m.Value(0, 3), TMeter::kMaxValue);
    m.AddValue(-5, 1);
    EXPECT_EQ(m.Value(1, 3), 0u);
    m.AddValue(7, 1); // replaces the newest value
    EXPECT_EQ(m.Value(1, 3), 7u);
    m.NextFrame();
    EXPECT_EQ(m.Value(0, 2), TMeter::kMaxValue);
    EXPECT_EQ(m.Value(0, 3), 0u);
    EXPECT_THROW(m.AddValue(1, 2), Error);
    EXPECT_THROW(m.AddValue(1, -1), Error);

    TMeter avg(3, 10, 1);
    for (int i = 0; i < 3; ++i) {
        avg.AddValue(10, 0);
        avg.NextFrame();
    }
    EXPECT_EQ(avg.Average(), 10);
}

TEST(Meter, EmptyMeterDrawsMarksAndTheTopLine) {
    TMeter m(5, 30, 3);
    tlayer* l = m.Draw();
    // Five columns and three more pixels, which hold the marks.
    ASSERT_EQ(l->dx, 8);
    ASSERT_EQ(l->dy, 30);
    EXPECT_EQ(m.Scale(), 1);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(layer_get_pixel(l, x, 0), 0xFFFF);
    for (int y = 1; y < 30; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(layer_get_pixel(l, x, y), 0);
    EXPECT_EQ(layer_get_pixel(l, 6, 9), 0xFFFF);
    EXPECT_EQ(layer_get_pixel(l, 6, 10), 0);
    EXPECT_EQ(layer_get_pixel(l, 6, 20), 0xFFFF);
}

TEST(Meter, ScaleAndColumnTop) {
    TMeter m(2, 100, 1);
    m.AddValue(250, 0);
    tlayer* l = m.Draw();
    // 250 / 100 + 1 = 3 units per pixel. The column takes 250 / 3 rounded up, 84 rows, so it
    // covers rows 16 to 99.
    EXPECT_EQ(m.Scale(), 3);
    EXPECT_EQ(layer_get_pixel(l, 1, 16), m.colours[0]);
    EXPECT_EQ(layer_get_pixel(l, 1, 15), 0);
    EXPECT_EQ(layer_get_pixel(l, 1, 99), m.colours[0]);
    EXPECT_EQ(layer_get_pixel(l, 0, 100 - 100 / 3), 0xFFFF);
    // A huge column: the line falls on the last row.
    TMeter big(1, 4, 6);
    for (int s = 0; s < 6; ++s) big.AddValue(100000, s);
    l = big.Draw();
    // The stack of 600000 over 4 rows gives 600000 / 4 + 1.
    EXPECT_EQ(big.Scale(), 150001);
    EXPECT_EQ(layer_get_pixel(l, 0, 3), 0xFFFF);
    EXPECT_EQ(layer_get_pixel(l, 0, 0), big.colours[5]);
}

} // namespace
} // namespace korv
