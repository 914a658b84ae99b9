/*
 * Draws pictures in controls from three kinds of source: a surface the control owns, a surface
 * shared through the cache, and a layer copied or shrunk into the control's size. For surfaces,
 * LoadImage only chooses the picture and asks for a redraw; Realign fits the scroll bars to the
 * picture size, and Paint reads their positions as the source offset. The kinds differ mainly in
 * ownership, which each destructor settles in its own way.
 */
#include "toolkit/image.h"

#include <algorithm>

#include "core/cp1252.h"
#include "graphics/shrink.h"
#include "graphics/surf.h"
#include "graphics/surf_cache.h"
#include "toolkit/interface_files.h"
#include "toolkit/shared_surfaces.h"
#include "toolkit/skinned/image_scrollbar.h"

namespace korv {

namespace {

std::string Narrow(const std::u16string& s) { return Utf16ToCp1252(s); }

constexpr int32_t kBarThickness = 16;

// Lays an image's bar out from its element of the template "Tree"
// ("Hscroll", "Vscroll") along the given length and gives its thickness;
// without the element the bar keeps no pieces, lies along that length and
// is 16 pixels thick.
int32_t LayOutBar(TDXImageScrollBar* bar, const char* element, int32_t length) {
    OElement e;
    const bool horizontal = element[0] == 'H';
    if (FindTemplateElement("Tree", element, e)) {
        bar->SetElement(e, length);
        const int32_t t = horizontal ? bar->Height : bar->Width;
        // Only a thickness from 1 to 64 is accepted from the element; with another value the bar
        // falls through to the plain layout below.
        if (t > 0 && t <= 64) return t;
    }
    if (horizontal) bar->SetBounds(bar->Left, bar->Top, length, kBarThickness);
    else bar->SetBounds(bar->Left, bar->Top, kBarThickness, length);
    return kBarThickness;
}

} // namespace

void TDXImage::Init() {
    TDXControl::Init();
    // own_ remembers the surface made here, so the destructor frees exactly that one even if
    // Picture has been pointed elsewhere.
    own_ = Picture = new TSurf(Narrow(Name) + "/ImSurf", this);
    ClearBehindBars = true;
}

TDXImage::~TDXImage() {
    // The bars are the image's own children.
    if (VerticalBar) VerticalBar->Destroy();
    if (HorizontalBar) HorizontalBar->Destroy();
    // Off the list first: the control's own picture goes with it, hook or none.
    std::erase(Surfaces, own_);
    delete own_;
}

void TDXImage::LoadImage(const std::string& fileName, int32_t colorKey) {
    Picture->SetImageFile(fileName);
    Picture->colorKey = colorKey;
    Loaded = true;
    Invalidate();
}

void TDXImage::EnableScrollBars(bool vertical, bool horizontal) {
    VerticalBarAllowed = vertical;
    HorizontalBarAllowed = horizontal;
    // Both bars are made together, so testing one is enough and repeated calls reuse them. They
    // stay hidden until Realign finds that they are needed.
    if (!VerticalBar) {
        VerticalBar = Make<TDXImageScrollBar>(this, 0, 0, kBarThickness, kBarThickness, Name + u" tree:|ImageVsc");
        HorizontalBar = Make<TDXImageScrollBar>(this, 0, 0, kBarThickness, kBarThickness, Name + u" tree:|ImageHsc");
        HorizontalBar->Horizontal = true;
        for (TDXImageScrollBar* b : {VerticalBar, HorizontalBar}) {
            b->OwnedByParent = true;
            b->OnChange = [this](TDXControl*) { Invalidate(); };
        }
    }
    VerticalBar->Hide();
    HorizontalBar->Hide();
}

void TDXImage::Paint() {
    if (!Loaded || !Picture) return;
    const uint32_t flags = UseColorKey ? static_cast<uint32_t>(kCanvasKeyed) : 0u;
    if (Tiled) {
        if (!Picture->Activate() || Picture->width <= 0 || Picture->height <= 0) return;
        const int32_t w = Picture->width, h = Picture->height;
        // Rounded up so that a part tile covers the rest: width 100 with tiles 32 wide gives 131 /
        // 32 = 4 columns, the last drawn only 100 - 96 = 4 wide.
        const int32_t rows = (Height + h - 1) / h, cols = (Width + w - 1) / w;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                Canvas->Draw(Picture, c * w, r * h, 0, 0, std::min(w, Width - c * w), std::min(h, Height - r * h),
                             flags);
        return;
    }
    const int32_t dx = HorizontalBar ? HorizontalBar->Position : 0;
    const int32_t dy = VerticalBar ? VerticalBar->Position : 0;
    if ((HorizontalBar || VerticalBar) && ClearBehindBars) Canvas->FillRect(0, 0, Width, Height, 255);
    // Frames lie side by side, each as wide as the control, so Frame 2 at width 40 starts 80
    // pixels in, plus the scroll offset.
    Canvas->Draw(Picture, 0, 0, dx + Frame * Width, dy, Width, Height, flags);
}

void TDXImage::Realign() {
    TDXControl::Realign();
    if (!HorizontalBar || !VerticalBar) return;
    // Hidden first, so that a picture that fits, or none at all, leaves no bar from an earlier
    // layout.
    HorizontalBar->Hide();
    VerticalBar->Hide();
    if (!Picture || !Loaded || !Picture->Activate()) return;
    const int32_t pw = Picture->width, ph = Picture->height;
    bool needH = Width < pw, needV = Height < ph;
    // Each bar laid out along the whole side first to learn its thickness.
    const int32_t hThick = LayOutBar(HorizontalBar, "Hscroll", Width);
    const int32_t vThick = LayOutBar(VerticalBar, "Vscroll", Height);
    // One bar takes room from the other direction and can make the second necessary. In a 100 by
    // 100 control with bars 16 thick, a picture 90 by 300 needs the vertical bar, which leaves 84
    // of width, less than 90, so the horizontal one is needed too.
    if (needV && !needH) needH = Width - vThick < pw;
    else if (needH && !needV) needV = Height - hThick < ph;
    if (needH) {
        const int32_t length = Width - (needV ? vThick : 0);
        const int32_t t = LayOutBar(HorizontalBar, "Hscroll", length);
        HorizontalBar->SetBounds(0, Height - t, HorizontalBar->Width, t);
        // The range is what does not fit: a picture 90 wide over a length of 84 can scroll by 6.
        // The position is then set again so that the setter sees the new range.
        HorizontalBar->Max = std::max(0, pw - length);
        HorizontalBar->SetPosition(HorizontalBar->Position);
        // A bar that is not allowed still has its range computed and its strip left free by the
        // other bar; it just is not shown.
        if (HorizontalBarAllowed) HorizontalBar->Show();
    }
    if (needV) {
        const int32_t length = Height - (needH ? hThick : 0);
        const int32_t t = LayOutBar(VerticalBar, "Vscroll", length);
        VerticalBar->SetBounds(Width - t, 0, t, VerticalBar->Height);
        VerticalBar->Max = std::max(0, ph - length);
        VerticalBar->SetPosition(VerticalBar->Position);
        if (VerticalBarAllowed) VerticalBar->Show();
    }
}

void TDXImage2::Init() {
    TDXControl::Init();
    // A placeholder until LoadImage. shared_ is still unset, so the destructor does not release it
    // to the cache.
    Picture = BlankSurf();
    ClearBehindBars = true;
}

TDXImage2::~TDXImage2() {
    if (shared_) SharedSurfCache().ReleaseSurface(Picture);
}

void TDXImage2::LoadImage(const std::string& fileName, int32_t colorKey) {
    TSurf* previous = shared_ ? Picture : nullptr;
    // The new surface is fetched before the previous one is released, so loading the same picture
    // again never drops its last reference in between.
    Picture = SharedSurfCache().GetSurface(fileName, colorKey);
    if (previous) SharedSurfCache().ReleaseSurface(previous);
    shared_ = true;
    Loaded = true;
    Invalidate();
}

TDXLayerImage::~TDXLayerImage() { free_layer(Layer); }

void TDXLayerImage::Init() {
    TDXControl::Init();
    HasLayer = false;
    ClearBackground = true;
    // Set during creation, so a caller wanting another factor must assign it afterwards and before
    // LoadImage, which applies it.
    ShrinkFactor = 5;
    OnClick = nullptr;
}

void TDXLayerImage::LoadImage(const tlayer* layer) {
    if (!layer) return;
    free_layer(Layer);
    // Sized to the control at this moment; a later resize does not rebuild the layer.
    Layer = create_layer(Width, Height, "TDXLayerImage for " + Narrow(Name));
    if (ShrinkFactor == 1) {
        // A copy of the part both share: the given layer need not be as large as the control.
        const int32_t w = std::min(layer->dx, Layer->dx), h = std::min(layer->dy, Layer->dy);
        if (w > 0 && h > 0) paste_layer2layer_rect(TRect{0, 0, w, h}, layer, TRect{0, 0, w, h}, Layer);
    } else {
        ShrinkLayerBox(ShrinkFactor, layer, Layer);
    }
    HasLayer = true;
    Invalidate();
}

void TDXLayerImage::Paint() {
    if (ClearBackground) Canvas->FillRect(0, 0, Width, Height, 255);
    Invalidate();
    if (HasLayer && Layer && Canvas->Lock()) {
        Canvas->DrawLayer(Layer, 0, 0, 0, 0, Width, Height, 0);
        Canvas->Unlock();
    }
}

bool TDXLayerImage::HandleEvent(uievent& e) {
    if (!e.IsMouse) return false;
    if (e.Kind == EvLeftDown) {
        Pressed = true;
        // Fires on the press, not on the release, and the event is still reported as unhandled.
        if (OnClick) OnClick(this, e);
    } else if (e.Kind == EvLeftUp) {
        Pressed = false;
    }
    return false;
}

} // namespace korv
