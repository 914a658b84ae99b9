#pragma once
// The drawing object of a control: positions in the control's own
// coordinates, drawn on the back buffer at the control's screen position.
// Only Draw cuts to the control's rectangle; the other operations draw
// where they are told (the surface cuts them to itself).
#include <cstdint>
#include <string>

#include "graphics/layer.h"

namespace korv {

class TDXControl;
class TDXFont;
class TSurf;

// Flags of TDXCanvas::Draw.
enum : uint32_t {
    kCanvasKeyed = 8, // draw with the source's colour key; without it the source is copied whole
};

class TDXCanvas {
public:
    explicit TDXCanvas(TDXControl* owner, TSurf* surface = nullptr);

    // The target: the given surface, else the back buffer at the time of drawing.
    TSurf* Surface() const;
    TDXControl* Owner() const { return owner_; }
    // The font of TextRect and TextWidth (none: nothing is written, widths are 0).
    const TDXFont* font = nullptr;
    // Filled by LockLayer: the owner's rectangle of the locked surface.
    tlayer layerView;

    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb);
    void FrameRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, uint32_t rgb);
    // Copies part of another surface, cut to the owner's rectangle and to the source.
    void Draw(TSurf* source, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t w, int32_t h, uint32_t flags,
              int32_t option = 0);
    // Draws a software layer (options of TSurf::DrawLayer; keyRGB for kDrawKeyed).
    void DrawLayer(const tlayer* layer, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t w, int32_t h,
                   uint32_t options, uint32_t keyRGB = 0);
    // Text in the box (x, y) .. (right, y + boxHeight); a box height of 0 leaves the bottom open.
    void TextRect(int32_t x, int32_t y, int32_t right, int32_t boxHeight, uint32_t flags, const std::u16string& text,
                  uint32_t textRGB, int32_t highlightRGB, uint32_t thirdRGB);
    int32_t TextWidth(const std::u16string& text) const;
    void DrawProgressBar(int32_t x, int32_t y, int32_t w, int32_t h, double fraction);
    void PutPixel(int32_t x, int32_t y, uint32_t rgb);
    // False when the surface cannot be locked; callers then skip their text or pixels.
    bool Lock();
    void Unlock();
    // Locks and fills layerView with the owner's rectangle of the surface.
    // A control that reaches past the top or left edge of the surface cannot
    // be locked this way; one that reaches past the right or bottom edge gets
    // the part inside. The caller unlocks with Unlock.
    bool LockLayer();

private:
    TDXControl* owner_;
    TSurf* surface_;
};

} // namespace korv
