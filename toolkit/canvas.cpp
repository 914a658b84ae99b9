#include "toolkit/canvas.h"

#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "toolkit/control.h"

namespace korv {

TDXCanvas::TDXCanvas(TDXControl* owner, TSurf* surface) : owner_(owner), surface_(surface) {}

TSurf* TDXCanvas::Surface() const { return surface_ ? surface_ : BackSurf; }

void TDXCanvas::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb) {
    if (TSurf* s = Surface()) s->FillRect(owner_->ScreenLeft() + x, owner_->ScreenTop() + y, w, h, rgb);
}

void TDXCanvas::FrameRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, uint32_t rgb) {
    if (TSurf* s = Surface()) s->FrameRect(owner_->ScreenLeft() + x, owner_->ScreenTop() + y, w, h, thickness, rgb);
}

void TDXCanvas::Draw(TSurf* source, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t w, int32_t h,
                     uint32_t flags) {
    TSurf* s = Surface();
    if (!s || !source || !source->Activate()) return;
    ClipBltRects(x, y, srcX, srcY, w, h, source->width, source->height, owner_->Width, owner_->Height);
    if (w <= 0 || h <= 0) return;
    s->DrawSurf(owner_->ScreenLeft() + x, owner_->ScreenTop() + y, source, srcX, srcY, w, h, flags);
}

void TDXCanvas::TextRect(int32_t x, int32_t y, int32_t right, int32_t boxHeight, uint32_t flags,
                         const std::u16string& text, uint32_t textRGB, int32_t highlightRGB, uint32_t thirdRGB) {
    TSurf* s = Surface();
    if (!s) return;
    if (font) s->font = font;
    const int32_t sx = owner_->ScreenLeft(), sy = owner_->ScreenTop();
    s->TextRect(sx + x, sy + y, sx + right, boxHeight == 0 ? 0 : sy + y + boxHeight, flags, text, textRGB,
                highlightRGB, thirdRGB);
}

void TDXCanvas::PutPixel(int32_t x, int32_t y, uint32_t rgb) {
    if (TSurf* s = Surface()) s->PutPixel(owner_->ScreenLeft() + x, owner_->ScreenTop() + y, RGBTo16(rgb));
}

} // namespace korv
