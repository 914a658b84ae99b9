#pragma once
// The wizard window's input: clicks on the buttons, the language menu and
// the folder tree; typing into the install-folder edit at its caret; Tab and
// Shift+Tab round the focus, Enter for the focused button (else Next),
// Escape for Cancel, arrows through and folding in the folder tree, arrows
// and Enter in the open language menu. Each goes to the window's toolkit
// controls (wizardscreen.h) as the window message it stands for, so it runs
// headless as it runs in the window.
#include <cstdint>

#include "installer/window/wizardscreen.h"

namespace korv::setup {

class TWizardInput {
public:
    TWizardInput(TFrmMain& form, const TWizardFonts& fonts, TWizardPaintState& state) : screen_(form, fonts, state) {}

    // A left click: the button goes down and up again at the place.
    void Click(int32_t x, int32_t y);
    // The mouse moved: the language menu lights the item under it.
    void MouseMove(int32_t x, int32_t y);
    // A typed character (control codes are left to KeyDown).
    void Char(char16_t c);
    // A virtual key pressed, with Shift held or not.
    void KeyDown(uint16_t vk, bool shift);
    // Before each frame: drops a focus that went away with the page and puts
    // the caret at the end of a text changed from elsewhere.
    void Sync() { screen_.Sync(); }
    TWizardScreen& Screen() { return screen_; }

private:
    TWizardScreen screen_;
};

} // namespace korv::setup
