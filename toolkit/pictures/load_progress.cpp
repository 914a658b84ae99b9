/*
 * Loads one fixed picture and draws it unscaled.
 */
#include "toolkit/pictures/load_progress.h"

#include <algorithm>

#include "graphics/surf.h"

namespace korv {

TDXLoadProgress::~TDXLoadProgress() {
    // Unlisted before the delete, so Surfaces holds no dangling pointer.
    std::erase(Surfaces, Picture);
    delete Picture;
}

void TDXLoadProgress::Init() {
    TDXControl::Init();
    Picture = new TSurf("LoadProgressSurf", this);
    Picture->SetImageFile("LoadingProgress.tga");
}

void TDXLoadProgress::Paint() {
    if (!Picture->Activate()) return;
    Canvas->Draw(Picture, 0, 0, 0, 0, Picture->width, Picture->height, 0);
}

} // namespace korv
