/*
 * Keeps a single picture form for the screens that stand over it. CreateDesktopImage makes the
 * form on its first call and returns the same one afterwards; ShowDesktopImage and
 * HideDesktopImage do nothing before that.
 */
#include "frontend/menu/desktop_image.h"

#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/screen_modes.h"
#include "toolkit/image.h"

namespace korv::frontend {

TDesktopImg* DesktopImg = nullptr;

void TDesktopImg::FormCreate() {
    ScreenMode = 1;
    Picture = Make<TDXImage2>(this, 0, 0, 800, 600, u"Pozadi");
    Picture->Hide();
}

void TDesktopImg::ShowImage(const std::string& file) {
    PictureFile = file;
    Picture->LoadImage(file, -1);
    // Set after the load, so the picture ends at 800 x 600 at the top left whatever the load did
    // to its bounds.
    Picture->SetBounds(0, 0, 800, 600);
    Picture->Show();
    Invalidate();
}

void TDesktopImg::HideImage() {
    Picture->Hide();
    Invalidate();
}

TDesktopImg* CreateDesktopImage() {
    if (DesktopImg == nullptr)
        DesktopImg = TDXControl::Make<TDesktopImg>(Desktop, 0, 0, ScreenWidth, ScreenHeight, u"Deska pro background");
    return DesktopImg;
}

void ShowDesktopImage() {
    if (DesktopImg == nullptr) return;
    // The form was made at the first screen's size; it stands behind the menus.
    DesktopImg->SetBounds(0, 0, ScreenModes[1].width, ScreenModes[1].height);
    DesktopImg->Show();
}

void HideDesktopImage() {
    if (DesktopImg != nullptr) DesktopImg->Hide();
}

} // namespace korv::frontend
