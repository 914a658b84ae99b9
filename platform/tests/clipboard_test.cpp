/*
 * Checks that text put on the clipboard is read back unchanged, both before SDL's video is started
 * and through it.
 */
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace korv::platform {
namespace {

TEST(Clipboard, StandInWithoutVideo) {
    // With video running, the text would go through SDL and this test would check the wrong path.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_TRUE(SetClipboardText("stand-in \xc3\xa9"));
    EXPECT_EQ(ClipboardText(), "stand-in \xc3\xa9");
}

TEST(Clipboard, ThroughTheVideoSubsystem) {
    // CTest runs the tests with SDL's dummy video driver.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video driver: " << SDL_GetError();
    EXPECT_TRUE(SetClipboardText("via SDL \xe2\x82\xac"));
    EXPECT_EQ(ClipboardText(), "via SDL \xe2\x82\xac");
    // Empty text must replace the earlier text, not be ignored.
    EXPECT_TRUE(SetClipboardText(""));
    EXPECT_EQ(ClipboardText(), "");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace korv::platform
