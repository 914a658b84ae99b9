#include "platform/display.h"

#include <gtest/gtest.h>

#include <vector>

namespace korv::platform {
namespace {

// The tests run under SDL's dummy video driver: a real window and software
// renderer without a screen.
class Display : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_EQ(OpenDisplay("test", 8, 4, true, &error), TDisplayFailure::None) << error;
    }
    void TearDown() override { CloseDisplay(); }
    std::vector<uint16_t> Shown() {
        std::vector<uint16_t> out(32);
        EXPECT_TRUE(ReadDisplayPixels(out.data(), 8, 4));
        return out;
    }
};

TEST_F(Display, WholeFrameAndChangedRectangles) {
    std::vector<uint16_t> frame(32, 0xF800);
    PresentFrame(frame.data(), 16);
    EXPECT_EQ(Shown(), frame);
    // Only the rectangles are uploaded: the rest keeps the old picture. A
    // rectangle reaching out of the frame is cut.
    std::vector<uint16_t> next(32, 0x001F);
    const TDisplayRect rects[] = {{1, 1, 2, 1}, {6, 3, 10, 10}};
    PresentFrame(next.data(), 16, rects, 2);
    std::vector<uint16_t> want = frame;
    want[9] = want[10] = 0x001F;
    want[30] = want[31] = 0x001F;
    EXPECT_EQ(Shown(), want);
}

TEST_F(Display, RefusedGammaRampIsAppliedByTable) {
    uint16_t ramp[256], linear[256];
    for (int i = 0; i < 256; ++i) {
        ramp[i] = static_cast<uint16_t>((255 - i) * 257); // inverts every channel
        linear[i] = static_cast<uint16_t>(i * 257);
    }
    if (SetDisplayGamma(ramp, ramp, ramp)) GTEST_SKIP() << "this driver takes gamma ramps";
    EXPECT_TRUE(DisplayGammaByTable());
    std::vector<uint16_t> frame(32, 0x0000);
    frame[0] = 0xFFFF;
    PresentFrame(frame.data(), 16);
    const auto shown = Shown();
    EXPECT_EQ(shown[0], 0x0000);
    EXPECT_EQ(shown[1], 0xFFFF);
    EXPECT_FALSE(SetDisplayGamma(linear, linear, linear));
    EXPECT_FALSE(DisplayGammaByTable());
}

TEST_F(Display, ResetChangesTheFrameSize) {
    EXPECT_EQ(ResetDisplay(16, 8, true), TDisplayFailure::None);
    EXPECT_EQ(DisplayFrameWidth(), 16);
    EXPECT_EQ(DisplayFrameHeight(), 8);
    EXPECT_NE(DisplayWindowId(), 0u);
}

} // namespace
} // namespace korv::platform
