#pragma once
// The wizard window's input: clicks on the buttons, the language menu and
// the folder tree; typing into the install-folder edit at its caret; Tab and
// Shift+Tab round the focus, Enter for the focused button (else Next),
// Escape for Cancel, arrows through and folding in the folder tree, arrows
// and Enter in the open language menu. Works on
// the wizard's state and the window's paint state alone, so it runs headless.
#include <cstdint>

#include "installer/window/wizardpainter.h"

namespace korv::setup {

class TWizardInput {
public:
    TWizardInput(TFrmMain& form, const TWizardFonts& fonts, TWizardPaintState& state)
        : form_(form), fonts_(fonts), state_(state) {}

    void Click(int32_t x, int32_t y);
    // The mouse moved: the language menu lights the item under it.
    void MouseMove(int32_t x, int32_t y);
    // A typed character (control codes are left to KeyDown).
    void Char(char16_t c);
    // A virtual key pressed, with Shift held or not.
    void KeyDown(uint16_t vk, bool shift);
    // Before each frame: drops a focus that went away with the page and puts
    // the caret at the end of a text changed from elsewhere.
    void Sync();

private:
    bool Live(TWizardFocus f) const;
    void Press(TWizardFocus f);
    void EditKey(uint16_t vk);
    void TreeKey(uint16_t vk);
    void SelectTreeRow(const std::string& folder);
    void Fold(const TTreeRow& row);
    void Edited();

    TFrmMain& form_;
    const TWizardFonts& fonts_;
    TWizardPaintState& state_;
    std::u16string knownText_;
};

} // namespace korv::setup
