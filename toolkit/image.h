#pragma once
// The picture controls. TDXImage shows an image file: one frame of it (the
// frames side by side, each as wide as the control), tiled over the control,
// or scrolled by two skinned scroll bars that show only where the picture is
// larger than the control. TDXImage2 is the same over a picture shared through the
// surface cache (the pieces of skinned elements). TDXLayerImage shows its
// own copy of a software layer, shrunk by a factor, and repaints every frame.
#include <cstdint>
#include <string>

#include "graphics/layer.h"
#include "toolkit/control.h"

namespace korv {

class TDXImageScrollBar;

class TDXImage : public TDXControl {
public:
    using TDXControl::TDXControl;
    ~TDXImage() override;

    bool HorizontalBarAllowed = false;
    bool VerticalBarAllowed = false;
    TSurf* Picture = nullptr; // "<Name>/ImSurf", registered with the control
    int32_t Frame = 0;
    bool UseColorKey = false;
    bool Tiled = false;
    // Skinned by the elements "Hscroll" and "Vscroll" of the template "Tree".
    TDXImageScrollBar* HorizontalBar = nullptr;
    TDXImageScrollBar* VerticalBar = nullptr;
    bool Loaded = false;
    bool ClearBehindBars = false;

    void Init() override;
    void Paint() override;
    void Realign() override;
    // Shows the image file (resolved below "interface\" unless it starts with "|").
    virtual void LoadImage(const std::string& fileName, int32_t colorKey);
    // Creates the bars on first use (hidden; Realign shows what is needed).
    void EnableScrollBars(bool vertical, bool horizontal);

private:
    TSurf* own_ = nullptr;
};

class TDXImage2 : public TDXImage {
public:
    using TDXImage::TDXImage;
    ~TDXImage2() override;
    void Init() override;
    // Takes the cache's surface for (file, key); the previous one goes back.
    void LoadImage(const std::string& fileName, int32_t colorKey) override;

private:
    bool shared_ = false;
};

class TDXLayerImage : public TDXControl {
public:
    using TDXControl::TDXControl;
    ~TDXLayerImage() override;

    bool Pressed = false;
    tlayer* Layer = nullptr; // own copy, as large as the control
    bool HasLayer = false;
    bool ClearBackground = true;
    int32_t ShrinkFactor = 5; // 1 = copy
    TMouseHandler OnClick;

    void Init() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    // Nothing for a null layer; otherwise a fresh own copy (shrunk unless the factor is 1).
    void LoadImage(const tlayer* layer);
};

} // namespace korv
