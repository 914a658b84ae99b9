/*
 * Checks window, frame upload, pacing, gamma and pop-up on a picture small enough to work out by
 * hand. The fixture opens a new 8 by 4 display for each test, and most picture checks present a
 * frame and read the pixels back. A pixel has 16 bits, so a row takes 16 bytes and the pixel at
 * column x of row y has index y * 8 + x.
 */
#include "platform/display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"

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
    // The first covers columns 1 and 2 of row 1, indices 9 and 10. The second is cut to columns 6
    // and 7 of row 3, indices 30 and 31.
    const TDisplayRect rects[] = {{1, 1, 2, 1}, {6, 3, 10, 10}};
    PresentFrame(next.data(), 16, rects, 2);
    std::vector<uint16_t> want = frame;
    want[9] = want[10] = 0x001F;
    want[30] = want[31] = 0x001F;
    EXPECT_EQ(Shown(), want);
}

TEST_F(Display, AnUnchangedFrameIsNotShownAgainAndAChangedBandIsUploaded) {
    std::vector<uint16_t> frame(32, 0x07E0);
    PresentFrame(frame.data(), 16);
    const int64_t shown = DisplayShownFrames();
    // The content decides, not the call: equal pixels must not raise the count of shown frames.
    PresentFrame(frame.data(), 16);
    EXPECT_EQ(DisplayShownFrames(), shown) << "the same picture again";
    frame[8 * 2 + 5] = 0xFFFF; // row 2 only
    PresentFrame(frame.data(), 16);
    EXPECT_EQ(DisplayShownFrames(), shown + 1);
    EXPECT_EQ(Shown(), frame);
    // A window that lost its picture gets the unchanged frame once more.
    NoteWindowEvent();
    // The first call repaints because of the event; the second finds nothing new, so the count
    // rises by one only.
    PresentFrame(frame.data(), 16);
    PresentFrame(frame.data(), 16);
    EXPECT_EQ(DisplayShownFrames(), shown + 2);
    EXPECT_EQ(Shown(), frame);
}

TEST_F(Display, TheFrameLoopKeepsToTheRefreshRate) {
    // Without a vertical blank to wait for (the dummy driver's 60 Hz), each
    // frame after the first waits out its period; a late frame does not
    // make the next ones run ahead.
    SetDisplayVSync(false);
    // The first call sets the starting point, so the clock is read after it.
    WaitForNextFrame();
    const uint32_t start = SDL_GetTicks();
    for (int i = 0; i < 3; ++i) WaitForNextFrame();
    // Three periods at 60 Hz are 50 ms; 48 leaves room for whole-millisecond rounding.
    EXPECT_GE(SDL_GetTicks() - start, 3u * 16u);
    // About three periods, so the next frame is already overdue.
    SDL_Delay(50);
    const uint32_t late = SDL_GetTicks();
    WaitForNextFrame();
    EXPECT_LT(SDL_GetTicks() - late, 16u) << "a frame past its time starts the count again";
}

TEST_F(Display, AWindowLargerThanTheDesktopIsScaledToFitAndCentred) {
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    // Twice the usable desktop both ways, so the window cannot fit unscaled.
    ASSERT_EQ(ResetDisplay(usable.w * 2, usable.h * 2, true), TDisplayFailure::None);
    const TDisplayRect r = DisplayWindowRect();
    EXPECT_LE(r.width, usable.w);
    EXPECT_LE(r.height, usable.h);
    // Compares the two width-to-height ratios by cross-multiplying, which avoids rounding in a
    // division.
    EXPECT_EQ(r.width * usable.h * 2, r.height * usable.w * 2) << "the frame keeps its shape";
    EXPECT_EQ(DisplayFrameWidth(), usable.w * 2) << "the frame keeps its size";
}

TEST_F(Display, RefusedGammaRampIsAppliedByTable) {
    uint16_t ramp[256], linear[256];
    for (int i = 0; i < 256; ++i) {
        // 257 stretches 0..255 to the full 16 bits: 255 * 257 = 65535.
        ramp[i] = static_cast<uint16_t>((255 - i) * 257); // inverts every channel
        linear[i] = static_cast<uint16_t>(i * 257);
    }
    // True means that the driver took the ramp itself; the table is then not in use and there is
    // nothing to check here.
    if (SetDisplayGamma(ramp, ramp, ramp)) GTEST_SKIP() << "this driver takes gamma ramps";
    EXPECT_TRUE(DisplayGammaByTable());
    std::vector<uint16_t> frame(32, 0x0000);
    frame[0] = 0xFFFF;
    PresentFrame(frame.data(), 16);
    const auto shown = Shown();
    // The inverting ramp swaps the white pixel and its black neighbour.
    EXPECT_EQ(shown[0], 0x0000);
    EXPECT_EQ(shown[1], 0xFFFF);
    // A linear ramp changes no colour, so the table is dropped, though the driver still refuses
    // the ramp.
    EXPECT_FALSE(SetDisplayGamma(linear, linear, linear));
    EXPECT_FALSE(DisplayGammaByTable());
}

TEST_F(Display, ResetChangesTheFrameSize) {
    EXPECT_EQ(ResetDisplay(16, 8, true), TDisplayFailure::None);
    EXPECT_EQ(DisplayFrameWidth(), 16);
    EXPECT_EQ(DisplayFrameHeight(), 8);
    EXPECT_NE(DisplayWindowId(), 0u);
}

TEST_F(Display, PopupShowsItsFrameAndSpeaksInMainWindowPlaces) {
    const TDisplayRect main = DisplayWindowRect();
    ASSERT_TRUE(OpenPopupWindow(main.x + 3, main.y + 10, 4, 2));
    ASSERT_TRUE(PopupWindowOpen());
    const TDisplayRect r = PopupWindowRect();
    EXPECT_EQ(r.width, 4);
    EXPECT_EQ(r.height, 2);
    const std::vector<uint16_t> frame{1, 2, 3, 4, 5, 6, 7, 8};
    PresentPopupFrame(frame.data(), 8);
    std::vector<uint16_t> shown(8);
    // The pixels are compared only where they can be read back.
    if (ReadPopupPixels(shown.data(), 4, 2)) {
        EXPECT_EQ(shown, frame);
    }
    // The pop-up's id is found by trying small SDL window ids and skipping the main window's.
    uint32_t popupId = 0;
    for (uint32_t id = 1; id < 64 && !popupId; ++id)
        if (id != DisplayWindowId() && SDL_GetWindowFromID(id)) popupId = id;
    ASSERT_NE(popupId, 0u);
    // Taken from the real places of both windows, since the system may not put the pop-up exactly
    // where it was asked to.
    const int32_t dx = r.x - main.x, dy = r.y - main.y;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = popupId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 1;
    e.button.y = 1;
    std::vector<TWinMessage> out;
    TranslateEvent(e, out);
    // The event is reused, so the release has the same window, button and place as the press.
    e.type = SDL_MOUSEBUTTONUP;
    TranslateEvent(e, out);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = popupId;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    TranslateEvent(close, out); // the pop-up's close is not the program's
    // Press and release give one message each; the close adds none.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].lParam, MakeLParam(1 + dx, 1 + dy));
    EXPECT_EQ(out[1].message, WM_LBUTTONUP);
    ClosePopupWindow();
    EXPECT_FALSE(PopupWindowOpen());
    int32_t ox = 0, oy = 0;
    // After closing, the old id must no longer be taken for the pop-up.
    EXPECT_FALSE(PopupOffset(popupId, ox, oy));
}

} // namespace
} // namespace korv::platform
