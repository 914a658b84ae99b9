/*
 * Drives a small tree of recording controls with window messages and frames, and checks which
 * control gets each event, update and repaint. Mouse messages go through hit testing or the global
 * capture, keys through the global focus, and both end up in a recorder's list. Updates and
 * painting are started by hand through Desktop, so a test can count them exactly. Positions are
 * given in screen pixels, while the recorders see them relative to themselves.
 */
#include "toolkit/control.h"

#include <cstdlib>

#include "graphics/layer_png.h"
#include "graphics/ui_params.h"
#include "platform/error.h"
#include "toolkit_fixture.h"

namespace korv {
namespace {

using namespace korv::platform;
using test::TRecorder;

// The form fills the whole screen layer, so its children's coordinates are also screen
// coordinates.
class Controls : public test::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        form_ = AddForm(0, 0, kWidth, kHeight);
        form_->Show();
    }
    // A recorder that tracks the hover (OnMouse set) and keeps the kinds it saw.
    TRecorder* Hover(TDXControl* parent, int32_t l, int32_t t, int32_t w, int32_t h) {
        TRecorder* c = Add(parent, l, t, w, h);
        c->OnMouse = [this](TDXControl*, uievent& e) { kinds_.push_back(e.Kind); };
        return c;
    }
    test::TRecForm* form_ = nullptr;
    std::vector<int> kinds_;
};

TEST_F(Controls, NewControlsAreVisibleExceptTopLevelForms) {
    EXPECT_TRUE(Add(form_, 0, 0, 1, 1)->Visible);
    EXPECT_FALSE(AddForm()->Visible);
    EXPECT_THROW(SetControlVisible(nullptr, true), Error);
    try {
        // The first call only proves the type of the error; this one is repeated to read its text.
        SetControlVisible(nullptr, false);
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Unable to show/hide NIL control");
    }
}

// The first move yields only the enter event, the second the move. The control starts at 4, 2, so
// screen point 5, 3 arrives as 1, 1, and the leave at x 20 arrives as 16 with Inside cleared,
// although the pointer is past the 6 pixel width.
TEST_F(Controls, HoverEntersBeforeMovingAndLeavingFreesTheCapture) {
    TRecorder* c = Hover(form_, 4, 2, 6, 4);
    EXPECT_TRUE(Mouse(WM_MOUSEMOVE, 5, 3));
    EXPECT_EQ(CaptureControl, c);
    EXPECT_TRUE(Mouse(WM_MOUSEMOVE, 6, 3));
    EXPECT_TRUE(Mouse(WM_MOUSEMOVE, 20, 3)); // outside: through the capture
    EXPECT_EQ(CaptureControl, nullptr);
    EXPECT_EQ(kinds_, (std::vector<int>{EvMouseEnter, EvMouseMove, EvMouseLeave}));
    ASSERT_EQ(c->seen.size(), 3u);
    EXPECT_EQ(c->seen[0].X, 1);
    EXPECT_EQ(c->seen[0].Y2, 1);
    EXPECT_EQ(c->seen[2].X, 16);
    EXPECT_EQ(c->seen[2].Inside, 0);
    EXPECT_EQ(LastMousePos.x, 20);
}

TEST_F(Controls, DoubleClickIsTheDownKindWithFlag64) {
    TRecorder* c = Add(form_, 0, 0, 10, 10);
    Mouse(WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 1, 1);
    // A double click can come as the plain down message with an extra flag or, below, as the
    // platform's own double click message. Both must give the same kind of event.
    Mouse(WM_LBUTTONDOWN, 1, 1, MK_LBUTTON | kDoubleClick);
    Mouse(WM_RBUTTONDBLCLK, 1, 1, MK_RBUTTON | MK_SHIFT);
    // The middle button is not handled and leaves no event, which is why four are expected after
    // five messages.
    EXPECT_FALSE(Mouse(WM_MBUTTONDOWN, 1, 1));
    ASSERT_EQ(c->seen.size(), 4u);
    const struct {
        uint8_t kind, shift;
    } want[] = {{EvLeftDown, ShiftLeftButton},
                {EvLeftUp, 0},
                {EvLeftDown, ShiftLeftButton | ShiftDoubleClick},
                {EvRightDown, ShiftRightButton | ShiftKey | ShiftDoubleClick}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c->seen[i].Kind, want[i].kind) << i;
        EXPECT_EQ(c->seen[i].Shift, want[i].shift) << i;
        EXPECT_EQ(c->seen[i].IsMouse, 1);
    }
}

TEST_F(Controls, WheelCarriesTheSignedHighWord) {
    TRecorder* c = Add(form_, 0, 0, 10, 10);
    mods_ = ShiftAlt;
    // As an unsigned word -120 is 65416, so reading the high word without its sign would give that
    // instead. The low word is 0 here; the Alt flag comes from mods_.
    Mouse(WM_MOUSEWHEEL, 2, 2, static_cast<uint64_t>(static_cast<uint16_t>(-120)) << 16);
    ASSERT_EQ(c->seen.size(), 1u);
    EXPECT_EQ(c->seen[0].Kind, EvWheel);
    EXPECT_EQ(c->seen[0].WheelDelta, -120);
    EXPECT_EQ(c->seen[0].Shift, ShiftAlt);
}

TEST_F(Controls, HitsOnlyInsideTheParentAndTopmostFirst) {
    TRecorder* box = Add(form_, 2, 2, 6, 4);
    TRecorder* sticking = Add(box, 4, 0, 10, 2); // reaches x = 16, box ends at 8
    TRecorder* over = Add(form_, 2, 2, 3, 3);     // added last: on top of box
    // A consumed click is offered to nobody else, so each click below raises at most one counter.
    for (TRecorder* c : {box, sticking, over}) c->consume = true;
    Mouse(WM_LBUTTONDOWN, 7, 2);
    EXPECT_EQ(sticking->seen.size(), 1u);
    // The box covers x 2 to 7 and its child x 6 to 15. Point 7 lies in both, point 10 only in the
    // child and is lost to it, because the parent is tested first.
    Mouse(WM_LBUTTONDOWN, 10, 2); // inside the child, outside its parent
    EXPECT_EQ(sticking->seen.size(), 1u);
    Mouse(WM_LBUTTONDOWN, 3, 3);
    EXPECT_EQ(over->seen.size(), 1u);
    EXPECT_TRUE(box->seen.empty());
    // A disabled control is passed over, and the click falls through to the box beneath.
    over->Enabled = false;
    Mouse(WM_LBUTTONDOWN, 3, 3);
    EXPECT_EQ(over->seen.size(), 1u);
    EXPECT_EQ(box->seen.size(), 1u);
}

// Hiding a parent must also take capture and focus from a control deep inside it, and captureLost
// must rise by one for each real loss. The second of two hides in a row finds nothing to release.
TEST_F(Controls, HidingReleasesTheCaptureOnceAlsoThroughTheParent) {
    TRecorder* box = Add(form_, 0, 0, 10, 10);
    TRecorder* c = Hover(box, 1, 1, 4, 4);
    Mouse(WM_MOUSEMOVE, 2, 2);
    ASSERT_EQ(CaptureControl, c);
    SetFocus(c);
    box->Hide();
    EXPECT_EQ(CaptureControl, nullptr);
    EXPECT_EQ(FocusControl, nullptr);
    EXPECT_EQ(c->captureLost, 1);
    box->Show();
    Mouse(WM_MOUSEMOVE, 2, 2);
    c->Hide();
    c->Hide();
    EXPECT_EQ(c->captureLost, 2);
    // A capture control that became disabled loses the capture on the next event.
    c->Show();
    Mouse(WM_MOUSEMOVE, 2, 2);
    // Enabled is a plain field, so clearing it releases nothing by itself; the next mouse message
    // notices it.
    c->Enabled = false;
    Mouse(WM_MOUSEMOVE, 2, 2);
    EXPECT_EQ(c->captureLost, 3);
}

TEST_F(Controls, KeysGoToTheFocusUnlessAltOrTab) {
    TRecorder* a = Add(form_, 0, 0, 4, 4);
    TRecorder* b = Add(form_, 5, 0, 4, 4);
    SetFocus(a);
    Key(WM_KEYDOWN, 'A');
    Key(WM_CHAR, 'a');
    EXPECT_EQ(a->seen.size(), 2u);
    EXPECT_EQ(form_->keys, std::vector<int32_t>{'A'}); // not consumed: the active form's KeyDown
    EXPECT_TRUE(b->seen.empty());                      // the character went nowhere else
    mods_ = ShiftAlt;
    EXPECT_TRUE(Key(WM_SYSKEYDOWN, 'X'));
    // Alt is cleared first, so that Tab is offered to the whole tree on its own account.
    mods_ = 0;
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_TAB));
    EXPECT_EQ(a->seen.size(), 4u); // the tree walk offers them to every child
    EXPECT_EQ(b->seen.size(), 2u);
    EXPECT_EQ(b->seen[0].Shift, ShiftAlt);
    EXPECT_EQ(form_->keys, (std::vector<int32_t>{'A', 'X', VK_TAB}));
}

// The inner control is not hidden itself; its count stays at 1 because the walk does not go below
// the hidden box.
TEST_F(Controls, UpdatesSkipHiddenSubtrees) {
    TRecorder* box = Add(form_, 0, 0, 10, 10);
    TRecorder* inner = Add(box, 0, 0, 2, 2);
    Desktop->ProcessFrame();
    box->Hide();
    Desktop->ProcessFrame();
    EXPECT_EQ(box->updates, 1);
    EXPECT_EQ(inner->updates, 1);
    EXPECT_EQ(form_->updates, 2);
}

TEST_F(Controls, OneRepaintPerInvalidateAndFormsAboveRepaintToo) {
    TRecorder* a = Add(form_, 0, 0, 10, 10);
    test::TRecForm* top = AddForm(12, 0, 10, 10, u"Top");
    TRecorder* onTop = Add(top, 0, 0, 2, 2);
    top->Show();
    Desktop->Draw();
    // The counts after the first draw serve as a base, since that draw paints everything that is
    // new.
    const int aPaints = a->paints, topPaints = onTop->paints;
    Desktop->Draw(); // nothing invalidated: a walk only
    EXPECT_EQ(a->paints, aPaints);
    EXPECT_EQ(onTop->paints, topPaints);
    a->Invalidate();
    Desktop->Draw();
    // The second draw proves that the first one cleared the request.
    Desktop->Draw();
    EXPECT_EQ(a->paints, aPaints + 1);
    // The form above a repainted control repaints in the same frame, once.
    EXPECT_EQ(onTop->paints, topPaints + 1);
    onTop->Invalidate(); // nothing below it repaints
    Desktop->Draw();
    EXPECT_EQ(a->paints, aPaints + 1);
}

// The end of Children is the front. For the layout, side 2 picks the row 9 10 11 12, read as left,
// top, width and height, which makes the rectangle 9, 10, 20, 22.
TEST_F(Controls, ZOrderAndLayoutRows) {
    TRecorder* a = Add(form_, 0, 0, 1, 1);
    TRecorder* b = Add(form_, 0, 0, 1, 1);
    a->BringToFront();
    EXPECT_EQ(form_->Children.back(), a);
    a->SendToBack();
    EXPECT_EQ(form_->Children.front(), a);
    ParseUIParameters("Box\n3\n0\n1 2 3 4\n1\n5 6 7 8\n2\n9 10 11 12\n");
    const int32_t savedKind = InterfaceKind;
    InterfaceKind = 2;
    b->SetLayoutName("Box");
    b->ApplyLayout();
    EXPECT_EQ(b->GetBoundsRect(), (TRect{9, 10, 20, 22}));
    InterfaceKind = savedKind;
    EXPECT_THROW(b->SetLayoutName("Missing"), Error);
    // The parsed layouts are global and would otherwise be seen by later tests.
    ClearUISettings();
}

TEST_F(Controls, GoldenFrame) {
    form_->BackColor = 0x0000FF;
    TRecorder* red = Add(form_, 2, 2, 6, 4);
    red->colour = 0xFF0000;
    // Red starts at 2, 2, so green covers x 5 to 10 and y 3 to 4, three pixels beyond red's right
    // edge. Mouse hits, unlike painting, are cut to the parent.
    TRecorder* green = Add(red, 3, 1, 6, 2); // painting is not cut to the parent
    green->colour = 0x00FF00;
    form_->Invalidate();
    Desktop->Draw();
    const std::vector<std::string> want = {
        "bbbbbbbbbbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbbbbbbbbbb", "bbrrrrrrbbbbbbbbbbbbbbbb",
        "bbrrrggggggbbbbbbbbbbbbb", "bbrrrggggggbbbbbbbbbbbbb", "bbrrrrrrbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbbbbbbbbbb",
    };
    EXPECT_EQ(Frame({{'b', 0x0000FF}, {'r', 0xFF0000}, {'g', 0x00FF00}}), want);
    if (const char* dir = std::getenv("KORV_GOLDEN_PNG_DIR")) {
        // The layer's pixels can be read only between locking and unlocking.
        ASSERT_TRUE(back_.LockLayer());
        EXPECT_TRUE(WriteLayerPNG(&back_.layerView, std::string(dir) + "/toolkit_tree.png"));
        back_.Unlock();
    }
}

} // namespace
} // namespace korv
