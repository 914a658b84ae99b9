/*
 * Turns clicks, mouse moves, characters and keys into window messages and hands them straight to
 * the screen; a click is a press and a release at one point, with the button flag on the press
 * alone.
 */
#include "installer/window/wizardinput.h"

#include "platform/input.h"

namespace korv::setup {

void TWizardInput::Click(int32_t x, int32_t y) {
    screen_.Dispatch(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, platform::MakeLParam(x, y));
    screen_.Dispatch(platform::WM_LBUTTONUP, 0, platform::MakeLParam(x, y));
}

void TWizardInput::MouseMove(int32_t x, int32_t y) {
    screen_.Dispatch(platform::WM_MOUSEMOVE, 0, platform::MakeLParam(x, y));
}

void TWizardInput::Char(char16_t c) { screen_.Dispatch(platform::WM_CHAR, c, 0); }

void TWizardInput::KeyDown(uint16_t vk, bool shift) { screen_.Dispatch(platform::WM_KEYDOWN, vk, 0, shift); }

} // namespace korv::setup
