// The picture controls and the canvas's cutting.
#include <gtest/gtest.h>

#include "graphics/layer.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/image_scrollbar.h"
#include "toolkit/tests/skinned_fixture.h"
#include "widget_fixture.h"

namespace korv {
namespace {

class Images : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        form_->BackColor = 0x000000;
    }
    // A picture of w x h with a distinct colour per column band of 4 pixels.
    static void Fill(TSurf* s, int32_t w, int32_t h) {
        s->SetSize(w, h, true);
        s->Activate();
        for (int32_t x = 0; x < w; x += 4) s->FillRect(x, 0, 4, h, 0x100000u * static_cast<uint32_t>(1 + x / 4 % 15));
    }
    TDXImage* Image(int32_t l, int32_t t, int32_t w, int32_t h, int32_t pw, int32_t ph) {
        auto* i = Make<TDXImage>(form_, l, t, w, h, u"Img");
        Fill(i->Picture, pw, ph);
        i->Loaded = true;
        return i;
    }
    int32_t CountColour(uint32_t rgb) const {
        int32_t n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += Pixel(x, y) == RGBTo16(rgb);
        return n;
    }
};

TEST_F(Images, ScrollBarsShowOnlyWhereThePictureIsLarger) {
    const struct {
        int32_t pw, ph;
        bool h, v;
    } cases[] = {{50, 40, false, false}, {51, 24, true, false}, {51, 25, true, true}, {34, 41, false, true},
                 {35, 41, true, true},   {20, 20, false, false}};
    for (const auto& c : cases) {
        TDXImage* i = Image(0, 0, 50, 40, c.pw, c.ph);
        i->EnableScrollBars(true, true);
        i->Realign();
        EXPECT_EQ(i->HorizontalBar->Visible, c.h) << c.pw << "x" << c.ph;
        EXPECT_EQ(i->VerticalBar->Visible, c.v) << c.pw << "x" << c.ph;
        if (c.h) {
            EXPECT_EQ(i->HorizontalBar->Top, 40 - 16);
            EXPECT_EQ(i->HorizontalBar->Max, c.pw - i->HorizontalBar->Width);
            EXPECT_EQ(i->HorizontalBar->Width, c.v ? 34 : 50);
        }
    }
    // Bars that are not allowed stay hidden.
    TDXImage* i = Image(0, 0, 50, 40, 100, 100);
    i->EnableScrollBars(false, true);
    i->Realign();
    EXPECT_TRUE(i->HorizontalBar->Visible);
    EXPECT_FALSE(i->VerticalBar->Visible);
}

// With the sample interface files the bars are the skinned bars of the
// template "Tree": as thick as their pieces, the horizontal one laid out
// along the width the vertical one leaves, both scrolling the picture.
using SkinnedImages = test::SkinnedWidgetTest;

TEST_F(SkinnedImages, TheBarsAreTheSkinnedBarsOfTheTreeTemplate) {
    auto* i = Make<TDXImage>(form_, 0, 0, 120, 90, u"Img");
    i->Picture->SetSize(300, 200, true);
    i->Loaded = true;
    i->EnableScrollBars(true, true);
    i->Realign();
    for (TDXImageScrollBar* b : {i->HorizontalBar, i->VerticalBar}) {
        EXPECT_TRUE(b->Visible);
        EXPECT_FALSE(b->Looks[TDXImageScrollBar::LookSlider].Composition.empty());
    }
    const TDXImageScrollBar* h = i->HorizontalBar;
    const TDXImageScrollBar* v = i->VerticalBar;
    EXPECT_TRUE(h->Horizontal);
    EXPECT_FALSE(v->Horizontal);
    EXPECT_EQ(h->Top, 90 - h->Height);
    EXPECT_EQ(v->Left, 120 - v->Width);
    EXPECT_GE(h->Width, 120 - v->Width); // its track tiles reach past the length
    EXPECT_EQ(h->Max, 300 - (120 - v->Width));
    EXPECT_EQ(v->Max, 200 - (90 - h->Height));
    form_->Invalidate();
    Frame();
    Golden("image_skinned_bars");
}

TEST_F(Images, ScrolledPictureFollowsTheBars) {
    TDXImage* i = Image(10, 10, 40, 30, 80, 30);
    i->EnableScrollBars(true, true);
    i->Realign();
    i->HorizontalBar->SetPosition(8);
    form_->Invalidate();
    Frame();
    // The picture's column band 2 (x 8..11) now shows at the control's left edge.
    EXPECT_EQ(Pixel(10, 10), RGBTo16(0x300000));
    // For the golden frame: a larger scrolled picture and a layer picture beside it, shrunk to its size.
    i->Hide();
    TDXImage* big = Image(10, 10, 80, 64, 200, 150);
    big->EnableScrollBars(true, true);
    big->Realign();
    big->HorizontalBar->SetPosition(30);
    big->VerticalBar->SetPosition(20);
    auto* li = Make<TDXLayerImage>(form_, 100, 10, 40, 30, u"Layer");
    li->ShrinkFactor = 2;
    tlayer* l = create_layer(80, 60, "stripes");
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 80; ++x)
            layer_put_pixel(l, x, y, RGBTo16(((x / 8 + y / 8) % 2) ? 0xF0F0F0 : 0x2040C0));
    li->LoadImage(l);
    free_layer(l);
    form_->Invalidate();
    Frame();
    Golden("image_controls");
}

TEST_F(Images, TiledPictureLargerThanTheControlDrawsOneCutTile) {
    TDXImage* i = Image(10, 10, 12, 6, 40, 40);
    i->Tiled = true;
    form_->Invalidate();
    Frame();
    EXPECT_EQ(Pixel(10, 10), RGBTo16(0x100000));
    EXPECT_EQ(Pixel(21, 15), RGBTo16(0x300000));
    EXPECT_EQ(Pixel(22, 10), RGBTo16(0)); // nothing beyond the control
    EXPECT_EQ(Pixel(10, 16), RGBTo16(0));
    // A small picture repeats over the whole control.
    TDXImage* small = Image(100, 10, 10, 10, 4, 4);
    small->Tiled = true;
    form_->Invalidate();
    Frame();
    EXPECT_EQ(Pixel(108, 18), RGBTo16(0x100000));
    EXPECT_EQ(Pixel(110, 10), RGBTo16(0));
}

TEST_F(Images, DrawIsCutToTheOwnerAndTheSource) {
    TDXImage* i = Image(10, 10, 20, 10, 16, 16);
    form_->Invalidate();
    Frame();
    TSurf* pic = i->Picture;
    back_.FillRect(0, 0, kWidth, kHeight, 0);
    i->Canvas->Draw(pic, 12, 0, 0, 0, 16, 16, 0); // reaches 8 pixels past the right edge and 6 below
    EXPECT_EQ(CountColour(0x100000), 4 * 10);
    EXPECT_EQ(CountColour(0x200000), 4 * 10);
    EXPECT_EQ(CountColour(0x300000), 0);
    back_.FillRect(0, 0, kWidth, kHeight, 0);
    i->Canvas->Draw(pic, -2, 0, 10, 0, 20, 10, 0); // from x 10 of a 16-wide source: 6 columns, starting 2 early
    EXPECT_EQ(CountColour(0x300000), 0);
    EXPECT_EQ(Pixel(10, 10), RGBTo16(0x400000));
    EXPECT_EQ(Pixel(13, 10), RGBTo16(0x400000));
    EXPECT_EQ(Pixel(14, 10), RGBTo16(0));
}

TEST_F(Images, FramesSideBySide) {
    TDXImage* i = Image(0, 0, 8, 8, 24, 8);
    i->Frame = 2;
    form_->Invalidate();
    Frame();
    EXPECT_EQ(Pixel(0, 0), RGBTo16(0x500000));
}

TEST_F(Images, LayerImageShrinksKeepsOnNullAndRepaintsEveryFrame) {
    auto* li = Make<TDXLayerImage>(form_, 20, 20, 8, 8, u"Portrait");
    EXPECT_EQ(li->ShrinkFactor, 5);
    li->ShrinkFactor = 2;
    tlayer* big = create_layer(16, 16, "big");
    clear_layer(big, RGBTo16(0x00FC00));
    li->LoadImage(big);
    ASSERT_TRUE(li->HasLayer);
    li->LoadImage(nullptr); // keeps what it shows
    ASSERT_NE(li->Layer, nullptr);
    Frame();
    EXPECT_EQ(li->RedrawCount, 1); // it asks for the next frame at once
    EXPECT_EQ(Pixel(20, 20), layer_get_pixel(li->Layer, 0, 0));
    EXPECT_NE(Pixel(20, 20), RGBTo16(255));
    int clicks = 0;
    li->OnClick = [&](TDXControl*, uievent& e) {
        ++clicks;
        EXPECT_EQ(e.X, 1);
    };
    EXPECT_FALSE(Mouse(platform::WM_LBUTTONDOWN, 21, 21, platform::MK_LBUTTON));
    EXPECT_TRUE(li->Pressed);
    Mouse(platform::WM_LBUTTONUP, 21, 21);
    EXPECT_FALSE(li->Pressed);
    EXPECT_EQ(clicks, 1);
    free_layer(big);
}

TEST_F(Images, CanvasLayerViewCoversTheOwnerInsideTheSurface) {
    auto* c = Make<TDXImage>(form_, 190, 100, 30, 30, u"Edge");
    ASSERT_TRUE(c->Canvas->LockLayer());
    EXPECT_EQ(c->Canvas->layerView.dx, 10);
    EXPECT_EQ(c->Canvas->layerView.dy, 20);
    EXPECT_EQ(c->Canvas->layerView.pixels, back_.Memory() + 100 * kWidth + 190);
    c->Canvas->Unlock();
    c->Left = -1;
    EXPECT_FALSE(c->Canvas->LockLayer());
}

} // namespace
} // namespace korv
