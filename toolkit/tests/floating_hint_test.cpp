// The floating hint's size, place, delay and life, and the load progress picture.
#include <gtest/gtest.h>

#include "graphics/font.h"
#include "graphics/pixel_format.h"
#include "graphics/ui_params.h"
#include "toolkit/label.h"
#include "toolkit/message_loop.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/pictures/load_progress.h"
#include "widget_fixture.h"

namespace korv {
namespace {

class Hints : public test::WidgetTest {
protected:
    // The hint is a child of form_, so it is hidden and freed before the base class tears the
    // widgets down. CurrentHint is cleared last so that the next test starts without a pointer
    // into this one.
    void TearDown() override {
        HideFloatingHint();
        FreeHiddenAutoFree(Desktop);
        WidgetTest::TearDown();
        CurrentHint = nullptr;
    }
    const TDXFont* Font() {
        int32_t c = 0;
        return GetUIColorFont("ToolTip text", c);
    }
};

// The hint sits above its owner when there is room and below it otherwise. An owner at top 2 with
// height 10 gets its hint at 12. The last two owners both end at x 200, and there the right edges
// line up instead of the left ones.
TEST_F(Hints, PlaceAboveBelowAndRightAligned) {
    const struct {
        int32_t l, t, w, h;
        bool below, rightAligned;
    } cases[] = {{20, 60, 30, 10, false, false}, {20, 2, 30, 10, true, false}, {180, 60, 20, 10, false, true},
                 {185, 0, 15, 10, true, true}};
    for (const auto& c : cases) {
        auto* owner = Make<TDXControl>(form_, c.l, c.t, c.w, c.h, u"owner");
        TDXHint* h = ShowFloatingHint(owner, u"Hint");
        ASSERT_EQ(CurrentHint, h);
        EXPECT_EQ(h->Parent, form_);
        EXPECT_EQ(h->Top, c.below ? c.t + c.h : c.t - h->Height) << c.l << "," << c.t;
        EXPECT_EQ(h->Left, c.rightAligned ? c.l + c.w - h->Width : c.l) << c.l << "," << c.t;
        EXPECT_EQ(h->Name, u"FloatingHint of owner");
        HideFloatingHint();
        EXPECT_EQ(CurrentHint, nullptr);
    }
}

// Both sizes are the text's own size plus 4 pixels in each direction.
TEST_F(Hints, SizeOfOneLineAndOfAWrappedText) {
    const TDXFont* font = Font();
    ASSERT_NE(font, nullptr);
    auto* owner = Make<TDXControl>(form_, 10, 60, 20, 10, u"o");
    TDXHint* one = ShowFloatingHint(owner, u"Fire");
    EXPECT_EQ(one->Width, font->TextWidth(u"Fire") + 4);
    EXPECT_EQ(one->Height, FontHeight(font) + 4);
    HideFloatingHint();
    const std::u16string longText = u"Move the selected units to the place under the pointer";
    TDXHint* wrapped = ShowFloatingHint(owner, longText);
    int32_t widest = 0;
    // The test wraps the same text at the same limit, a third of the surface width, to get the
    // line count and the widest line.
    const int32_t lines = font->WrapText(longText, kWidth / 3, widest);
    // Without a second line the checks below would say nothing about wrapping.
    ASSERT_GT(lines, 1);
    EXPECT_LE(wrapped->Width, kWidth / 3 + 4);
    // The width follows the widest line, not the wrap limit.
    EXPECT_EQ(wrapped->Width, widest + 4);
    EXPECT_EQ(wrapped->Height, FontHeight(font) * lines + 4);
}

TEST_F(Hints, TimedHintWaits700MsAndHidesWhenThePointerLeaves) {
    auto* owner = Make<TDXControl>(form_, 10, 60, 20, 10, u"o");
    // The hint lives as long as its owner holds the capture, which stands here for the pointer
    // resting on it.
    CaptureControl = owner;
    TDXHint* h = ShowFloatingHintTimed(owner, u"Later");
    // The limit is exclusive: at 700 ms the hint is still waiting, at 701 it is due, and it stays
    // due later.
    const struct {
        uint32_t after;
        bool due;
    } cases[] = {{0, false}, {699, false}, {700, false}, {701, true}, {5000, true}};
    const uint32_t start = now_;
    for (const auto& c : cases) {
        now_ = start + c.after;
        EXPECT_EQ(h->Due(), c.due) << c.after;
    }
    // 800 ms is past the delay, so this frame draws the hint: a black border one pixel wide at the
    // corner, then the background colour.
    now_ = start + 800;
    Frame();
    EXPECT_EQ(Pixel(h->ScreenLeft(), h->ScreenTop()), RGBTo16(0));
    EXPECT_EQ(Pixel(h->ScreenLeft() + 1, h->ScreenTop() + 1), RGBTo16(MakeRGB(223, 255, 255)));
    Golden("floating_hint");
    h->Update();
    EXPECT_TRUE(h->Visible);
    CaptureControl = nullptr;
    h->Update();
    EXPECT_FALSE(h->Visible);
    // Frees the hidden hint and resets CurrentHint with it, so h must not be used from here on.
    FreeHiddenAutoFree(Desktop);
    EXPECT_EQ(CurrentHint, nullptr);
}

TEST_F(Hints, ASecondHintLeavesTheFirstUntilItsOwnerLetsGo) {
    auto* a = Make<TDXControl>(form_, 10, 60, 20, 10, u"a");
    auto* b = Make<TDXControl>(form_, 50, 60, 20, 10, u"b");
    // The capture stays with a while b gets its hint, so the first hint has no reason to close
    // yet.
    CaptureControl = a;
    TDXHint* first = ShowFloatingHint(a, u"A");
    TDXHint* second = ShowFloatingHint(b, u"B");
    EXPECT_EQ(CurrentHint, second);
    first->Update();
    EXPECT_TRUE(first->Visible);
    CaptureControl = b;
    first->Update();
    EXPECT_FALSE(first->Visible);
    FreeHiddenAutoFree(Desktop);
    // Freeing the first hint must not reset CurrentHint, which already belongs to the second.
    EXPECT_EQ(CurrentHint, second);
}

TEST_F(Hints, LoadProgressDrawsItsPicture) {
    auto* p = Make<TDXLoadProgress>(form_, 0, 0, 10, 10, u"Progress");
    EXPECT_EQ(p->Picture->imageFile.empty(), false);
    p->Show();
    Frame();
    EXPECT_EQ(Pixel(0, 0), RGBTo16(MakeRGB(150, 160, 150))); // the sample picture's frame
    EXPECT_EQ(Pixel(5, 5), RGBTo16(MakeRGB(40, 90, 40)));    // its first segment
    // A missing picture reports its file when it is drawn.
    auto* missing = Make<TDXLoadProgress>(form_, 50, 50, 10, 10, u"Missing");
    // Setting a bad name raises nothing here; the exception comes out of Frame.
    missing->Picture->SetImageFile("NoSuchPicture.tga");
    missing->Show();
    EXPECT_THROW(Frame(), std::exception);
}

} // namespace
} // namespace korv
