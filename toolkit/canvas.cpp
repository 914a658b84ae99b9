/*
 * Turns a control's own coordinates into surface coordinates by adding the owner's screen
 * position, then passes the call to the target surface. The position is worked out at each call,
 * so a moved control draws in the right place at its next paint. Without a target the drawing
 * calls do nothing and the locks return false. Pixel access through LockLayer lasts until Unlock.
 */
#include "toolkit/canvas.h"

#include <algorithm>
#include <cstring>

#include "graphics/font.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "toolkit/control.h"

namespace korv {

TDXCanvas::TDXCanvas(TDXControl* owner, TSurf* surface) : owner_(owner), surface_(surface) {}

// The back buffer is looked up at each call and never stored, so a canvas may be made before the
// buffer exists and follows it when it is replaced. Null when there is neither.
TSurf* TDXCanvas::Surface() const { return surface_ ? surface_ : BackSurf; }

void TDXCanvas::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb) {
    if (TSurf* s = Surface()) s->FillRect(owner_->ScreenLeft() + x, owner_->ScreenTop() + y, w, h, rgb);
}

void TDXCanvas::FrameRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, uint32_t rgb) {
    if (TSurf* s = Surface()) s->FrameRect(owner_->ScreenLeft() + x, owner_->ScreenTop() + y, w, h, thickness, rgb);
}

void TDXCanvas::Draw(TSurf* source, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t w, int32_t h,
                     uint32_t flags, int32_t /*option*/) {
    TSurf* s = Surface();
    if (!s || !source || !source->Activate() || !s->Activate()) return;
    // This cut is in the control's own coordinates, before the screen offset is added, so that the
    // owner's Width and Height are the limits.
    ClipBltRects(x, y, srcX, srcY, w, h, source->width, source->height, owner_->Width, owner_->Height);
    if (w <= 0 || h <= 0) return;
    int32_t dx = owner_->ScreenLeft() + x, dy = owner_->ScreenTop() + y;
    if ((flags & kCanvasKeyed) || source->Key16() < 0) {
        s->DrawSurf(dx, dy, source, srcX, srcY, w, h, 0);
        return;
    }
    // A keyed picture drawn without its key: a plain copy, cut to the target.
    ClipBltRects(dx, dy, srcX, srcY, w, h, source->width, source->height, s->width, s->height);
    // The offsets count 16-bit pixels while memcpy counts bytes, hence w * 2. On a target 800
    // wide, dx 5 and dy 10 start at pixel 8005. memcpy checks no bounds; the second cut above
    // keeps the rows inside both surfaces.
    for (int32_t r = 0; r < h; ++r)
        std::memcpy(s->Memory() + static_cast<size_t>(dy + r) * s->width + dx,
                    source->Memory() + static_cast<size_t>(srcY + r) * source->width + srcX,
                    static_cast<size_t>(w) * 2);
}

void TDXCanvas::DrawLayer(const tlayer* layer, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t w,
                          int32_t h, uint32_t options, uint32_t keyRGB) {
    if (TSurf* s = Surface())
        s->DrawLayer(owner_->ScreenLeft() + x, owner_->ScreenTop() + y, layer, srcX, srcY, w, h, options, keyRGB);
}

void TDXCanvas::TextRect(int32_t x, int32_t y, int32_t right, int32_t boxHeight, uint32_t flags,
                         const std::u16string& text, uint32_t textRGB, int32_t highlightRGB, uint32_t thirdRGB) {
    TSurf* s = Surface();
    if (!s) return;
    if (font) s->font = font;
    const int32_t sx = owner_->ScreenLeft(), sy = owner_->ScreenTop();
    // The surface wants a bottom edge, not a height: with sy 100, y 4 and a box height of 20 it
    // gets 124. A height of 0 is passed on as 0, which means an open bottom.
    s->TextRect(sx + x, sy + y, sx + right, boxHeight == 0 ? 0 : sy + y + boxHeight, flags, text, textRGB,
                highlightRGB, thirdRGB);
}

int32_t TDXCanvas::TextWidth(const std::u16string& text) const { return font ? font->TextWidth(text) : 0; }

void TDXCanvas::DrawProgressBar(int32_t x, int32_t y, int32_t w, int32_t h, double fraction) {
    if (TSurf* s = Surface()) s->DrawProgressBar(owner_->ScreenLeft() + x, owner_->ScreenTop() + y, w, h, fraction);
}

void TDXCanvas::PutPixel(int32_t x, int32_t y, uint32_t rgb) {
    // PutPixel of the surface takes a 16-bit pixel value, unlike the fills, so the colour is
    // converted here.
    if (TSurf* s = Surface()) s->PutPixel(owner_->ScreenLeft() + x, owner_->ScreenTop() + y, RGBTo16(rgb));
}

bool TDXCanvas::Lock() {
    TSurf* s = Surface();
    return s && s->Lock();
}

void TDXCanvas::Unlock() {
    if (TSurf* s = Surface()) s->Unlock();
}

bool TDXCanvas::LockLayer() {
    // Cleared first, so that a failed lock leaves no pixel pointer from an earlier one.
    layerView = tlayer{};
    TSurf* s = Surface();
    if (!s || !s->LockLayer()) return false;
    const int32_t left = owner_->ScreenLeft(), top = owner_->ScreenTop();
    // The surface is already locked here, and a caller that gets false does not unlock, so the
    // lock is given back before returning.
    if (left < 0 || top < 0 || left >= s->width || top >= s->height) {
        s->Unlock();
        return false;
    }
    // Only the part inside the surface is offered: a control 200 wide at left 700 on a surface 800
    // wide gets dx 100.
    layerView.dx = std::min(owner_->Width, s->width - left);
    layerView.dy = std::min(owner_->Height, s->height - top);
    layerView.pitch = s->pitch;
    // The pitch is in bytes, so the row is found through a byte pointer; left is in pixels and is
    // added after the cast back.
    layerView.pixels = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) +
                                                   static_cast<intptr_t>(top) * s->pitch) +
                       left;
    layerView.clip = TRect{0, 0, layerView.dx, layerView.dy};
    layerView.is565 = Display565 ? 1 : 0;
    return true;
}

} // namespace korv
