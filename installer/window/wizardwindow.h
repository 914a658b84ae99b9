#pragma once
// The wizard in its window: an SDL window of the wizard's size through the
// platform's display, drawn every frame from the wizard's state; clicks on
// the buttons, the language menu and the folder tree and typing into the
// install-folder edit go to the wizard's handlers.
#include <cstdint>

#include "installer/window/wizardpainter.h"

namespace korv::setup {

// Runs until the wizard closes (or after maxFrames frames when that is not
// negative). False when no window could be opened.
bool RunWizardWindow(TFrmMain& form, const TWizardFonts& fonts, int32_t maxFrames = -1);

// The verification window of the start-up, in the same display: shown,
// updated and closed again before the wizard opens.
class TVerifyWindow {
public:
    explicit TVerifyWindow(const TWizardFonts& fonts) : fonts_(fonts) {}
    // False when no window can be opened (nothing is shown then).
    bool Show();
    void Status(const std::string& text, int32_t position, int32_t maximum);
    void Close();
    bool Open() const { return open_; }

private:
    const TWizardFonts& fonts_;
    bool open_ = false;
};

} // namespace korv::setup
