#pragma once
// The wizard window as toolkit controls: a form of the window's size on a
// desktop and back buffer of its own, holding the page panel with one
// control for every layout control on it (label, edit, button, image,
// panel, bevel, memo, read-only text, gauge, folder tree), the line under
// the panel and the language, Back, Next and Cancel buttons. The open
// language menu is a control above the form that holds the mouse; it is
// drawn into a frame of its own for the pop-up window.
//
// Window messages take the toolkit's routes: the mouse by position, the
// keys to the focused control, and what that one leaves (Tab, Enter,
// Escape) to the form. The wizard's state stays in TFrmMain and the
// window's own (focus, caret, folded folders, the menu) in
// TWizardPaintState; the controls follow both before every message and
// frame. The toolkit's globals are the screen's only while it works, so a
// screen can live beside another one (or beside the game's desktop).
#include <cstdint>
#include <memory>

#include "installer/window/wizardpainter.h"

namespace korv::setup {

class TWizardScreen {
public:
    TWizardScreen(TFrmMain& form, const TWizardFonts& fonts, TWizardPaintState& state);
    ~TWizardScreen();
    TWizardScreen(const TWizardScreen&) = delete;
    TWizardScreen& operator=(const TWizardScreen&) = delete;

    // A window message (the platform's WM_ codes and their parameters).
    // shift tells the keys whether Shift is held.
    void Dispatch(uint32_t message, uint64_t wParam, int64_t lParam, bool shift = false);
    // Draws the whole window (not the menu) into the frame.
    void Draw(TWizardFrame& frame);
    // Drops a focus that went away with the page and puts the caret at the
    // end of a text changed from elsewhere.
    void Sync();

    struct TParts;

private:
    std::unique_ptr<TParts> parts_;
};

// The window drawn once from the wizard's state and the window's state.
void PaintWizard(const TFrmMain& form, const TWizardFonts& fonts, const TWizardPaintState& state,
                 TWizardFrame& frame);

} // namespace korv::setup
