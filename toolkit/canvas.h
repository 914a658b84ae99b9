#pragma once
// The drawing object of a control: positions in the control's own
// coordinates, drawn on the back buffer at the control's screen position.
#include <cstdint>
#include <string>

namespace korv {

class TDXControl;
class TDXFont;
class TSurf;

class TDXCanvas {
public:
    explicit TDXCanvas(TDXControl* owner, TSurf* surface = nullptr);

    // The target: the given surface, else the back buffer at the time of drawing.
    TSurf* Surface() const;
    TDXControl* Owner() const { return owner_; }
    const TDXFont* font = nullptr;

    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb);
    void FrameRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, uint32_t rgb);
    // Copies part of another surface, cut to the owner's rectangle and to the source.
    void Draw(TSurf* source, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t w, int32_t h, uint32_t flags);
    void TextRect(int32_t x, int32_t y, int32_t right, int32_t boxHeight, uint32_t flags, const std::u16string& text,
                  uint32_t textRGB, int32_t highlightRGB, uint32_t thirdRGB);
    void PutPixel(int32_t x, int32_t y, uint32_t rgb);

private:
    TDXControl* owner_;
    TSurf* surface_;
};

} // namespace korv
