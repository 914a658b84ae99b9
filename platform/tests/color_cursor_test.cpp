// Colour cursors: refused without video or with a bad picture; where the
// driver makes them (not the dummy one), they can be shown, hidden and freed.
#include "platform/color_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"

namespace korv::platform {
namespace {

TEST(ColorCursor, RefusedWithoutVideoOrPicture) {
    CloseDisplay();
    std::vector<uint32_t> pixels(64 * 64, 0xFF808080u);
    EXPECT_EQ(CreateColorCursor(pixels.data(), 64, 64, 17, 17), nullptr);
    std::string error;
    ASSERT_EQ(OpenDisplay("test", 8, 4, true, &error), TDisplayFailure::None) << error;
    EXPECT_EQ(CreateColorCursor(nullptr, 64, 64, 17, 17), nullptr);
    EXPECT_EQ(CreateColorCursor(pixels.data(), 0, 64, 17, 17), nullptr);
    if (TColorCursor* c = CreateColorCursor(pixels.data(), 64, 64, 17, 17)) {
        SetColorCursor(c);
        SetColorCursor(nullptr);
        FreeColorCursor(c);
    }
    FreeColorCursor(nullptr);
    CloseDisplay();
}

} // namespace
} // namespace korv::platform
