/*
 * Plays a run of picture surfaces by stepping a frame index against the toolkit clock. FrameCount,
 * FilePrefix and ColorKey must be set before LoadFrames, and FitToFrames follows it to give the
 * panel its size; at width 0 nothing is drawn.
 */
#include "toolkit/pictures/anim_panel.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "core/cp1252.h"
#include "graphics/surf.h"

namespace korv {

TDXAnimPanel::~TDXAnimPanel() { FreeFrames(); }

void TDXAnimPanel::Init() {
    TDXControl::Init();
    ColorKey = -1;
    PlayOnce = false;
}

void TDXAnimPanel::FreeFrames() {
    for (TSurf*& f : Frames) {
        if (!f) continue;
        // Taken out of the list first, so that it keeps no pointer to a deleted surface.
        std::erase(Surfaces, f);
        delete f;
        f = nullptr;
    }
}

void TDXAnimPanel::LoadFrames() {
    FreeFrames();
    if (FrameCount > kMaxFrames)
        throw std::runtime_error("Animation " + Utf16ToCp1252(Name) + " has " + std::to_string(FrameCount) +
                                 " frames; at most 256 are allowed");
    for (int32_t i = 0; i < FrameCount; ++i) {
        Frames[i] = new TSurf(Utf16ToCp1252(Name) + "Image" + std::to_string(i), this);
        char number[16];
        std::snprintf(number, sizeof number, "%04d", i);
        Frames[i]->SetImageFile(FilePrefix + number + ".tga");
        Frames[i]->colorKey = ColorKey;
    }
}

void TDXAnimPanel::FitToFrames() {
    for (int32_t i = 0; i < std::min(FrameCount, kMaxFrames); ++i)
        if (Frames[i]) Frames[i]->Activate();
    if (FrameCount > 0 && Frames[0]) {
        Width = Frames[0]->width;
        Height = Frames[0]->height;
    } else {
        Width = Height = 0;
    }
}

void TDXAnimPanel::Update() {
    if (Speed == 0) return;
    const uint32_t now = ToolkitTicks();
    // A speed of 25 gives a step of 40 ms.
    if (static_cast<int64_t>(now - LastStep) < 1000 / Speed) return;
    LastStep = now;
    // With Bounce and three frames the index runs 0, 1, 2, 2, 1, 0, 1: the step that turns round
    // at the end keeps the last frame.
    if (Bounce && !Forward) {
        if (CurrentFrame > 0) {
            --CurrentFrame;
            if (CurrentFrame == 0 && PlayOnce) Speed = 0;
        } else {
            CurrentFrame = 1;
            Forward = true;
        }
    } else if (CurrentFrame >= FrameCount - 1) {
        if (!Bounce && !PlayOnce) CurrentFrame = 0;
        if (PlayOnce) Speed = 0;
        Forward = false;
    } else {
        ++CurrentFrame;
    }
    Invalidate();
}

void TDXAnimPanel::Paint() {
    if (Width == 0) return;
    if (CurrentFrame < 0 || CurrentFrame >= std::min(FrameCount, kMaxFrames) || !Frames[CurrentFrame]) return;
    Canvas->Draw(Frames[CurrentFrame], 0, 0, 0, 0, Width, Height, 0);
    // While playing, each paint asks the parent for another.
    if (Speed != 0 && Parent) Parent->Invalidate();
}

} // namespace korv
