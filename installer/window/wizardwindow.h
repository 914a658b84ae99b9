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

} // namespace korv::setup
