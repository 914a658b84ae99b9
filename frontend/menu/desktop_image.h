#pragma once
// The full-screen picture form behind the menus ("Deska pro background"):
// one image of 800 x 600 at the top left, shown and hidden by the screens
// that stand over it.
#include <string>

#include "toolkit/form.h"

namespace korv {
class TDXImage2;
}

namespace korv::frontend {

class TDesktopImg : public TDXForm {
public:
    using TDXForm::TDXForm;
    TDXImage2* Picture = nullptr;
    std::string PictureFile;
    void FormCreate() override;
    // Loads the picture (a name below "Interface\", no colour key) and shows the image.
    void ShowImage(const std::string& file);
    void HideImage();
};

// The one desktop image of the program (created by the start-up).
extern TDesktopImg* DesktopImg;
TDesktopImg* CreateDesktopImage();
// Shows the form, or hides it (nothing before it exists).
void ShowDesktopImage();
void HideDesktopImage();

} // namespace korv::frontend
