#pragma once
// The wizard window's look (578 x 413): the page panel with the layout
// controls, the line under it and the language, Back, Next and Cancel
// buttons, and the language menu, drawn as 16-bit RGB565 pixels as the
// display shows them. The toolkit controls of the window (wizardscreen.h)
// paint themselves with these.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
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

// What takes the keys: the install-folder edit, the folder tree or one of
// the window's buttons (Tab goes round them in this order).
enum class TWizardFocus : uint8_t { None, Edit, Tree, Language, Back, Next, Cancel };

// The window's own state beside the wizard's: the language menu while open,
// the focus, the edit's caret (a character index) and the tree folders whose
// sub-folders are folded away (each with '/' at its end).
struct TWizardPaintState {
    bool LanguageMenuOpen = false;
    // The menu item under the mouse or chosen with the arrow keys, -1 for none.
    int32_t MenuHot = -1;
    TWizardFocus Focus = TWizardFocus::None;
    size_t Caret = 0;
    std::set<std::string> Folded;
};

// One visible row of the folder tree: the folder ('/' at its end), its depth
// under the root, whether it has sub-folders and whether they are shown.
struct TTreeRow {
    std::string Folder;
    int32_t Depth = 0;
    bool HasChildren = false;
    bool Open = false;
};
// The rows: the path from the root down to the selected folder, then the
// selected folder's sub-folders in name order unless it is folded.
std::vector<TTreeRow> VisibleTreeRows(const TLayoutControl& tree, const TWizardPaintState& state);
// The row under a point of the window (-1 when none), and whether the point
// is on the row's fold box.
int32_t TreeRowAt(const TLayoutControl& tree, const TWizardFonts& fonts, int32_t x, int32_t y, bool* onBox = nullptr);
// The first character shown by an edit of that inner width so that the caret stays in view.
size_t EditFirstShown(const TDXFont& font, const std::u16string& text, size_t caret, int32_t width);

// A block of RGB565 pixels to draw into (pitch in pixels).
struct TPixels {
    uint16_t* Pixels = nullptr;
    int32_t Width = 0, Height = 0, Pitch = 0;
};
TPixels PixelsOf(TWizardFrame& frame);

// The pieces of the wizard window, each in window coordinates (the page
// panel sits at the window's top left): the window's face, the page panel's
// colour, one layout control, the line under the panel and the buttons.
void PaintWindowFace(TPixels target, int32_t width, int32_t height);
void PaintPagePanel(TPixels target, uint32_t colour);
void PaintLayoutControl(TPixels target, const TLayoutControl& control, const TWizardFonts& fonts,
                        uint32_t pageFontColour, const TWizardPaintState& state, bool isInstallEdit, bool isTree);
void PaintWindowLine(TPixels target);
void PaintWindowButton(TPixels target, const TWizardButtonPlace& place, const TWizardButton& button, bool focused,
                       const TWizardFonts& fonts);
// The language button with its glyph at kLanguageButtonPlace.
void PaintLanguageButton(TPixels target, const TWizardButton& button, bool focused, const TWizardFonts& fonts);

// The language menu's items, in window coordinates: just below the language
// button, the first on top (the menu reaches below the window, so it has a
// window of its own).
TWizardButtonPlace LanguageMenuItemPlace(int32_t index);
// The open language menu as the pop-up window shows it: one item per
// language, the current one checked, the one under the mouse lit.
void PaintLanguageMenu(const TFrmMain& form, const TWizardFonts& fonts, const TWizardPaintState& state,
                       TWizardFrame& frame);

// The verification window's pieces: a line of text in the small font, and a
// smooth progress bar filled to position / maximum.
void PaintPlainText(TPixels target, const TWizardFonts& fonts, int32_t left, int32_t top, int32_t width,
                    const std::u16string& text);
void PaintSmoothBar(TPixels target, int32_t left, int32_t top, int32_t width, int32_t height, int32_t position,
                    int32_t maximum);

// The debug window (870 x 600): its read-only text of the given lines from
// firstLine on, filling the client area, with both scroll bars.
void PaintDebugWindow(const std::vector<std::string>& lines, int32_t firstLine, const TWizardFonts& fonts,
                      TWizardFrame& frame);

// A PNG picture of the frame; false when it cannot be written.
bool WriteWizardPNG(const TWizardFrame& frame, const std::string& path);

} // namespace korv::setup
