// The skinned scroll bar over the sample interface files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/main_window.h"
#include "toolkit/element_pieces.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/image_scrollbar.h"
#include "widget_fixture.h"

namespace korv {
namespace {

// Checks how a skinned scroll bar sizes itself from its element and how clicks, held arrows,
// pending steps and direct calls move its position. Bar builds each one from a template element,
// sets its range and runs a frame before handing it over. Many expected values rest on the travel,
// which is LastSliderPos minus TrackStart: the pixels the slider can move. TearDown also clears
// the global MouseRepeatInterval, which a held arrow sets, so that a failed test cannot leave it
// running.
class SkinBar : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        savedKind_ = InterfaceKind;
        InterfaceKind = 1;
        LoadInterfaceFiles();
    }
    void TearDown() override {
        WidgetTest::TearDown();
        FreeAllElementPieces();
        ClearInterfaceFiles();
        InterfaceKind = savedKind_;
        MouseRepeatInterval = 0;
    }
    // A bar of the template element laid out for the length, placed at (x, y), range 0..max.
    TDXImageScrollBar* Bar(const char* t, const char* element, int32_t length, int32_t x, int32_t y, int32_t max,
                           int32_t repeat = -1) {
        auto* b = Make<TDXImageScrollBar>(form_, 0, 0, 0, 0, u"bar");
        OElement e;
        EXPECT_TRUE(FindTemplateElement(t, element, e));
        e.X = x;
        e.Y = y;
        // The default of -1 keeps the repeat count of the element; zero or more replaces it before
        // SetElement works out the layout.
        if (repeat >= 0) e.RepeatX = repeat;
        b->TemplateName = t;
        b->InstanceName = std::to_string(made_.size()); // own piece keys for every bar
        b->SetElement(e, length);
        b->Max = max;
        b->SetPosition(0);
        Frame();
        return b;
    }
    int32_t savedKind_ = 1;
};

TEST_F(SkinBar, LayoutByTrackShapeAndLength) {
    // The length is a minimum reached in whole tiles between two 16 pixel arrows. For 150, 14
    // tiles of 8 give 144 and fall short, so 15 give 120 + 32 = 152; the last slider place is 152
    // - 16 - 16 = 120.
    const struct {
        const char *t, *element;
        int32_t length;
        bool horizontal;
        int32_t width, height, start, last;
    } cases[] = {
        // 8 x 8 track tile: horizontal, repeated as the element says (10) or to pass the length.
        {"Options", "ScSpeed", 0, true, 112, 16, 16, 80},
        {"Options", "ScSpeed", 150, true, 152, 16, 16, 120},
        // 16 x 16 track: one picture, vertical, repeated to pass the length.
        {"Tree", "Vscroll", 0, false, 16, 48, 16, 16},
        {"Tree", "Vscroll", 100, false, 16, 112, 16, 80},
    };
    for (const auto& c : cases) {
        auto* b = Bar(c.t, c.element, c.length, 0, 0, 0);
        EXPECT_EQ(b->Horizontal, c.horizontal) << c.element << c.length;
        EXPECT_EQ((std::vector<int32_t>{b->Width, b->Height, b->TrackStart, b->LastSliderPos}),
                  (std::vector<int32_t>{c.width, c.height, c.start, c.last}))
            << c.element << c.length;
    }
}

TEST_F(SkinBar, TrackClicksJumpInWholePercent) {
    auto* b = Bar("Options", "ScSpeed", 150, 10, 50, 1000); // travel 104 from 16
    // The distance past the track start becomes a whole percent of the travel, and then a
    // position. 33 of 104 is 31.7 percent, rounded to 32, so 320 of 1000. 104 + 15 lies beyond the
    // travel and is held at 100 percent.
    const struct {
        int32_t along, position;
    } cases[] = {{16 + 52, 500}, {16 + 104 + 15, 1000}, {16 + 33, 320}, {16 + 26, 250}};
    for (const auto& c : cases) {
        // Back at position 0 the slider covers 16 to 31, so each click lands past it on bare
        // track.
        b->SetPosition(0);
        Frame();
        Mouse(platform::WM_LBUTTONDOWN, 10 + c.along, 55, platform::MK_LBUTTON);
        Mouse(platform::WM_LBUTTONUP, 10 + c.along, 55);
        EXPECT_EQ(b->Position, c.position) << c.along;
    }
    Frame();
    EXPECT_EQ(b->SliderPlace(), 16 + 26); // 250 of 1000 over a travel of 104
}

TEST_F(SkinBar, ABarOf48PixelsIgnoresTheTrackButNotItsArrows) {
    // Two tiles of 8 between the arrows make 16 + 16 + 16 = 48. The slider fills that track, so
    // the travel is zero and a track click has no distance to measure against.
    auto* b = Bar("Options", "ScSpeed", 0, 0, 50, 100, 2);
    ASSERT_EQ(b->Width, 48);
    Mouse(platform::WM_LBUTTONDOWN, 24, 55, platform::MK_LBUTTON);
    Mouse(platform::WM_LBUTTONUP, 24, 55);
    EXPECT_EQ(b->Position, 0);
    Mouse(platform::WM_LBUTTONDOWN, 40, 55, platform::MK_LBUTTON);
    Mouse(platform::WM_LBUTTONUP, 40, 55);
    EXPECT_EQ(b->Position, 1);
}

TEST_F(SkinBar, HeldArrowStepsAtThePressAndOnEveryMove) {
    auto* b = Bar("Tree", "Vscroll", 100, 0, 0, 100);
    b->Step = 5;
    Mouse(platform::WM_LBUTTONDOWN, 4, 110, platform::MK_LBUTTON); // the down arrow
    // The press itself moves by 1 even though Step is 5.
    EXPECT_EQ(b->Position, 1);
    EXPECT_EQ(MouseRepeatInterval, 50);
    EXPECT_TRUE(b->ArrowPressed);
    Mouse(platform::WM_MOUSEMOVE, 4, 110, platform::MK_LBUTTON);
    // This move is outside the 16 pixel wide bar but still counts while the button is held. Each
    // of the two moves adds Step: 1 + 5 + 5 = 11.
    Mouse(platform::WM_MOUSEMOVE, 30, 60, platform::MK_LBUTTON);
    EXPECT_EQ(b->Position, 11);
    Mouse(platform::WM_LBUTTONUP, 4, 110);
    // The release has to end the repeat, the pressed state and the capture together, or later
    // mouse moves would still reach the bar as if it were held.
    EXPECT_EQ(MouseRepeatInterval, 0);
    EXPECT_FALSE(b->ArrowPressed);
    EXPECT_EQ(CaptureControl, nullptr);
    Mouse(platform::WM_LBUTTONDOWN, 4, 4, platform::MK_LBUTTON); // the up arrow
    Mouse(platform::WM_LBUTTONUP, 4, 4);
    EXPECT_EQ(b->Position, 10);
}

TEST_F(SkinBar, PositionRangeAndPendingSteps) {
    auto* b = Bar("Tree", "Vscroll", 100, 0, 0, 1000); // travel 64
    int changes = 0;
    b->OnChange = [&](TDXControl*) { ++changes; };
    b->SetPosition(2000);
    EXPECT_EQ(b->Position, 1000);
    b->SetPosition(1000);
    // Setting the value it already has fires no second change.
    EXPECT_EQ(changes, 1);
    // A page is the travel in pixels used as a position step: 10 + 64 = 74 and 100 - 64 = 36.
    // Update carries out a pending step once and resets it to StepNone.
    const struct {
        int32_t step, from, to;
    } cases[] = {{TDXImageScrollBar::StepForward, 10, 11}, {TDXImageScrollBar::StepBack, 10, 9},
                 {TDXImageScrollBar::PageForward, 10, 74},  {TDXImageScrollBar::PageBack, 100, 36},
                 {TDXImageScrollBar::StepNone, 10, 10}};
    for (const auto& c : cases) {
        b->SetPosition(c.from);
        b->PendingStep = c.step;
        b->Update();
        EXPECT_EQ(b->Position, c.to) << c.step;
        EXPECT_EQ(b->PendingStep, TDXImageScrollBar::StepNone);
    }
    // A range no longer than the travel does not page.
    b->Max = 50;
    b->SetPosition(10);
    b->PendingStep = TDXImageScrollBar::PageForward;
    b->Update();
    EXPECT_EQ(b->Position, 10);
    // Max below Min: Min wins.
    b->Min = 20;
    b->Max = 5;
    b->SetPosition(7);
    EXPECT_EQ(b->Position, 20);
}

TEST_F(SkinBar, SliderHiddenForAnEmptyRangeAndGolden) {
    form_->BackColor = 0x101010;
    auto* empty = Bar("Tree", "Vscroll", 100, 180, 0, 0);
    EXPECT_FALSE(empty->SliderShown);
    auto* h = Bar("Options", "ScSpeed", 150, 10, 20, 1000);
    h->SetPosition(500);
    auto* v = Bar("Tree", "Vscroll", 100, 160, 0, 10);
    v->SetPosition(10);
    form_->Invalidate();
    Frame();
    Frame();
    EXPECT_TRUE(h->SliderShown);
    // 500 of 1000 is half the travel of 104, so 52 past the start. The vertical bar is at its
    // maximum and sits at 16 + 64 = 80.
    EXPECT_EQ(h->SliderPlace(), 16 + 52);
    EXPECT_EQ(v->SliderPlace(), 80);
    Golden("skinned_scrollbars_amer");
}

} // namespace
} // namespace korv
