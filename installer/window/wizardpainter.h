#pragma once
// Draws the wizard window (578 x 413) from the state of its logic: the page
// panel with every visible layout control in its stacking order, the line
// under it and the language, Back, Next and Cancel buttons, into a 16-bit
// RGB565 frame as the display shows it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "installer/wizard/frmmain.h"

namespace korv::setup {

struct TWizardFrame {
    int32_t Width = TFrmMain::kClientWidth;
    int32_t Height = TFrmMain::kClientHeight;
    std::vector<uint16_t> Pixels = std::vector<uint16_t>(static_cast<size_t>(Width) * Height, 0);
};

// The fonts by size: small (up to 9 points), medium (10 to 13), large; and
// the narrow font of the window's buttons.
struct TWizardFonts {
    std::array<std::unique_ptr<TDXFont>, 4> BySize;
    // From the payload's font entries ("fonts\" and the name, any group),
    // else from the folder given.
    bool Load(const std::string& folder);
    const TDXFont& For(int32_t points) const;
    const TDXFont& Buttons() const;
};

// Where the window's own buttons are.
struct TWizardButtonPlace {
    int32_t Left, Top, Width, Height;
};
inline constexpr TWizardButtonPlace kLanguageButtonPlace{8, 384, 89, 25};
inline constexpr TWizardButtonPlace kBackButtonPlace{344, 384, 73, 25};
inline constexpr TWizardButtonPlace kNextButtonPlace{416, 384, 73, 25};
inline constexpr TWizardButtonPlace kCancelButtonPlace{496, 384, 75, 25};

// The pop-up language menu: shown below the language button while open.
struct TWizardPaintState {
    bool LanguageMenuOpen = false;
};

void PaintWizard(const TFrmMain& form, const TWizardFonts& fonts, const TWizardPaintState& state,
                 TWizardFrame& frame);
// The menu item rectangle (index in the menu) of the menu last painted.
TWizardButtonPlace LanguageMenuItemPlace(int32_t index);

// The verification window (321 x 70): "Verifying contents please wait...",
// the status text and the progress bar.
void PaintVerifyWindow(const std::string& status, int32_t position, int32_t maximum, const TWizardFonts& fonts,
                       TWizardFrame& frame);

// The folder of the tree row at a point of the window, empty when none.
std::string TreeFolderAt(const TLayoutControl& tree, const TWizardFonts& fonts, int32_t x, int32_t y);

// A PNG picture of the frame; false when it cannot be written.
bool WriteWizardPNG(const TWizardFrame& frame, const std::string& path);

} // namespace korv::setup
