// The plain widgets: key and mouse tables per widget, their edge cases and a
// golden frame of all of them.
#include <gtest/gtest.h>

#include "core/cp1252.h"
#include "core/lang.h"
#include "toolkit/checkbox.h"
#include "toolkit/color_panel.h"
#include "toolkit/combobox.h"
#include "toolkit/edit.h"
#include "toolkit/generic_button.h"
#include "toolkit/label.h"
#include "toolkit/listbox.h"
#include "toolkit/message_loop.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/scrollbar.h"
#include "widget_fixture.h"

namespace korv {
namespace {

using namespace korv::platform;

// The form lies at 0, 0, so a control's left and top are also the coordinates to click at.
class Widgets : public test::WidgetTest {
protected:
    // Items go straight into the vector, so UpdateSelection has to follow. The list's top is at y
    // = 10, which puts row r at 10 + r * RowHeight.
    TDXListBox* List(int32_t items, int32_t height = 60) {
        TDXListBox* l = Make<TDXListBox>(form_, 10, 10, 100, height, u"List");
        for (int32_t i = 0; i < items; ++i) l->Items.push_back(u"Item " + Cp1252ToUtf16(std::to_string(i)));
        l->UpdateSelection();
        return l;
    }
};

// Every case sets its own start index, so the cases don't depend on one another. A page moves by
// one row less than is visible: with five rows PageDown goes from 0 to 4. Moves past an end stop
// there, so PageDown at 18 gives 19.
TEST_F(Widgets, ListBoxKeysMoveTheSelection) {
    TDXListBox* l = List(20);
    ASSERT_GT(l->VisibleRows, 1);
    const int32_t rows = l->VisibleRows, last = 19;
    SetFocus(l);
    const struct {
        uint16_t key;
        int32_t from, to;
    } cases[] = {{VK_DOWN, 0, 1},           {VK_UP, 1, 0},          {VK_UP, 0, 0},
                 {VK_NEXT, 0, rows - 1},    {VK_PRIOR, rows - 1, 0}, {VK_END, 3, last},
                 {VK_DOWN, last, last},     {VK_HOME, 7, 0},        {VK_NEXT, last - 1, last}};
    for (const auto& c : cases) {
        l->ItemIndex = c.from;
        l->UpdateSelection();
        EXPECT_FALSE(Key(WM_KEYDOWN, c.key)); // keys are never consumed
        EXPECT_EQ(l->ItemIndex, c.to) << c.key << " from " << c.from;
        // Wherever the key leads, the selection has to stay inside the visible rows, and the
        // scroll bar has to follow them.
        EXPECT_GE(l->ItemIndex, l->TopIndex);
        EXPECT_LT(l->ItemIndex, l->TopIndex + rows);
        EXPECT_EQ(l->ScrollBar->Position, l->TopIndex);
    }
}

TEST_F(Widgets, ListBoxMouseSelectsReportsAndClamps) {
    TDXListBox* l = List(3);
    std::vector<std::string> events;
    l->OnChange = [&](TDXControl*) { events.push_back("change " + std::to_string(l->ItemIndex)); };
    l->OnSelect = [&](TDXControl*) { events.push_back("select"); };
    l->OnDblClick = [&](TDXControl*) { events.push_back("double"); };
    const int32_t row = l->RowHeight;
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 12, 10 + row + 1, MK_LBUTTON));
    EXPECT_EQ(CaptureControl, l);
    EXPECT_EQ(FocusControl, l);
    // x = 150 is beyond the list's right edge at 110. The capture still brings the move here, and
    // the row follows y, giving index 2.
    EXPECT_TRUE(Mouse(WM_MOUSEMOVE, 150, 10 + 2 * row + 1, MK_LBUTTON)); // dragged outside: still the list's
    Mouse(WM_LBUTTONUP, 150, 10 + 2 * row + 1);
    EXPECT_EQ(CaptureControl, nullptr);
    Mouse(WM_LBUTTONDOWN, 12, 10 + 2 * row + 1, MK_LBUTTON | kDoubleClick);
    // Row 5 doesn't exist with three items; the index is clamped to 2, which was selected already,
    // so the log gets no third change.
    Mouse(WM_LBUTTONDOWN, 12, 10 + 5 * row + 1, MK_LBUTTON); // below the last item
    EXPECT_EQ(l->ItemIndex, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"change 1", "change 2", "select", "double"}));
    l->Clear();
    EXPECT_EQ(l->ItemIndex, -1);
    EXPECT_EQ(events.back(), "change -1");
}

// The table is one running session: each expected text builds on the row before. Tab (9) and
// character 96 add nothing, Backspace (8) on an empty text does no harm, and Enter is consumed and
// leaves the text alone.
TEST_F(Widgets, EditAppendsAtTheEndAndReportsOncePerTick) {
    TDXEdit* e = Make<TDXEdit>(form_, 10, 10, 100, 20, u"Edit");
    int changes = 0, enters = 0;
    e->OnChange = [&](TDXControl*) { ++changes; };
    e->OnEnter = [&](TDXControl*) { ++enters; };
    Click(20, 15);
    EXPECT_EQ(FocusControl, e);
    const struct {
        uint32_t message;
        uint16_t key;
        const char16_t* text;
        bool consumed;
    } cases[] = {{WM_CHAR, 'a', u"a", false}, {WM_CHAR, 'b', u"ab", false},  {WM_CHAR, 9, u"ab", false},
                 {WM_CHAR, 96, u"ab", false}, {WM_CHAR, 8, u"a", false},     {WM_CHAR, 8, u"", false},
                 {WM_CHAR, 8, u"", false},    {WM_CHAR, 'z', u"z", false},   {WM_KEYDOWN, VK_RETURN, u"z", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(Key(c.message, c.key), c.consumed) << c.key;
        EXPECT_EQ(e->Text, c.text) << c.key;
    }
    EXPECT_EQ(enters, 1);
    // Eight characters arrived while the clock stood at 1000, yet the count is 1: changes within a
    // tick are gathered into one report.
    e->Update();
    EXPECT_EQ(changes, 1);
    e->Text = u"zz";
    e->Update(); // the same tick: the report waits
    EXPECT_EQ(changes, 1);
    now_ += 1;
    e->Update();
    e->Update();
    EXPECT_EQ(changes, 2);
    e->SetText(u"set");
    now_ += 5;
    e->Update();
    EXPECT_EQ(changes, 2); // SetText never reports
}

// The clock starts at 1000 with the caret shown. At 1201 more than 200 ms have passed and it goes
// off; 1402 is 201 ms after that, so it comes back. The exact boundaries 1200 and 1400 aren't
// sampled.
TEST_F(Widgets, EditCaretBlinksEvery200ms) {
    TDXEdit* e = Make<TDXEdit>(form_, 10, 10, 100, 20, u"Edit");
    SetFocus(e);
    std::vector<bool> shown;
    for (uint32_t t : {1000u, 1100u, 1201u, 1300u, 1402u}) {
        now_ = t;
        e->Update();
        shown.push_back(e->CaretShown);
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, true}));
}

// The button covers x 10 to 69, so 20 and 21 are inside and 100 is outside. Leaving with the mouse
// button held clears Hover but keeps Pressed, and coming back restores Hover; the command goes out
// only when the release finds the pointer inside.
TEST_F(Widgets, ButtonClicksOnlyWhenReleasedInside) {
    auto* b = Make<TDXGenericButton>(form_, 10, 10, 60, 20, u"Btn");
    b->CommandId = 7;
    const struct {
        uint32_t message;
        int32_t x;
        bool pressed, hover;
        size_t commands;
    } script[] = {
        {WM_MOUSEMOVE, 20, false, true, 0},   {WM_LBUTTONDOWN, 20, true, true, 0},
        {WM_MOUSEMOVE, 100, true, false, 0},  {WM_LBUTTONUP, 100, false, false, 0}, // released outside
        {WM_MOUSEMOVE, 20, false, true, 0},   {WM_LBUTTONDOWN, 20, true, true, 0},
        {WM_MOUSEMOVE, 100, true, false, 0},  {WM_MOUSEMOVE, 21, true, true, 0},
        {WM_LBUTTONUP, 21, false, false, 1}, // re-entered and released inside
    };
    for (const auto& s : script) {
        // The moves carry the left button flag even before the first press. Pressed stays false
        // there, which shows that it comes from the down message and not from the flag.
        Mouse(s.message, s.x, 15, s.message == WM_LBUTTONUP ? 0u : static_cast<uint32_t>(MK_LBUTTON));
        EXPECT_EQ(b->Pressed, s.pressed) << s.message << " " << s.x;
        EXPECT_EQ(b->Hover, s.hover) << s.message << " " << s.x;
        EXPECT_EQ(form_->commands.size(), s.commands) << s.message << " " << s.x;
    }
    EXPECT_EQ(form_->commands, (std::vector<int32_t>{7}));
}

// Hot keys are compared as key codes: 'O' hits, 'o' is another code and doesn't, and holding Ctrl
// blocks the hot key. Enter goes to the Default button and Escape to the Cancel button.
TEST_F(Widgets, ButtonHotKeysDefaultAndCancel) {
    auto* ok = Make<TDXGenericButton>(form_, 0, 0, 40, 20, u"Ok");
    ok->SetCaption(u"|ok");
    ok->HotKey = u'O';
    ok->CommandId = 1;
    ok->Default = true;
    auto* cancel = Make<TDXGenericButton>(form_, 50, 0, 40, 20, u"Cancel");
    cancel->CommandId = 2;
    cancel->Cancel = true;
    auto* digit = Make<TDXGenericButton>(form_, 100, 0, 40, 20, u"Digit");
    digit->HotKey = u'3';
    digit->CommandId = 3;
    const struct {
        uint16_t key;
        uint8_t mods;
        int32_t command; // 0: none
    } cases[] = {{'O', 0, 1}, {'O', ShiftCtrl, 0}, {'o', 0, 0}, {VK_RETURN, 0, 1}, {VK_ESCAPE, 0, 2},
                 {'3', 0, 3}, {VK_SPACE, 0, 0}};
    for (const auto& c : cases) {
        // Cleared for each key, so a command from an earlier case can't satisfy a later one. mods_
        // is read through ModifierState while the key is handled and must be set first.
        form_->commands.clear();
        mods_ = c.mods;
        Key(WM_KEYDOWN, c.key);
        EXPECT_EQ(form_->commands, c.command ? std::vector<int32_t>{c.command} : std::vector<int32_t>{}) << c.key;
    }
    EXPECT_EQ(GetAccelChar(ok->Caption), u'o');
}

// The pointer comes to rest at clock 1000. At 1500 exactly there is no hint yet; at 1501 there is
// one, so the wait has to be longer than 500 ms.
TEST_F(Widgets, ButtonHintAfterHalfASecondUnderThePointer) {
    auto* b = Make<TDXGenericButton>(form_, 10, 10, 60, 20, u"Btn");
    b->CommandId = 5;
    Mouse(WM_MOUSEMOVE, 20, 15);
    now_ += 500;
    b->ProcessFrame();
    EXPECT_EQ(CurrentHint, nullptr);
    now_ += 1;
    b->ProcessFrame();
    TDXHint* hint = CurrentHint;
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->OwnerControl, b);
    EXPECT_EQ(hint->Text, TextById(5));
    b->ProcessFrame();
    EXPECT_EQ(CurrentHint, hint); // once per rest
    Mouse(WM_MOUSEMOVE, 150, 100);
    // Update only hides the hint. CurrentHint becomes null by the sweep of hidden controls, and
    // hint must not be used after that.
    hint->Update();
    EXPECT_FALSE(hint->Visible);
    FreeHiddenAutoFree(Desktop);
    EXPECT_EQ(CurrentHint, nullptr);
}

// The press makes one step and asks for a repeat every 50 ms; each repeated move with the button
// held adds another, so 1 + 3 gives position 4 and four reports. After the release a further move
// no longer scrolls.
TEST_F(Widgets, ScrollArrowStepsAtOnceThenOncePerRepeatedMove) {
    auto* s = Make<TDXScrollBar>(form_, 10, 10, 16, 100, u"Bar");
    s->Vertical = true;
    s->Max = 10;
    int changes = 0;
    s->OnChange = [&](TDXControl*) { ++changes; };
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 12, 10 + 100 - 4, MK_LBUTTON)); // the down arrow
    EXPECT_EQ(s->Position, 1);
    EXPECT_EQ(MouseRepeatInterval, 50);
    for (int i = 0; i < 3; ++i) Mouse(WM_MOUSEMOVE, 12, 10 + 100 - 4, MK_LBUTTON); // what the 50 ms timer posts
    EXPECT_EQ(s->Position, 4);
    Mouse(WM_LBUTTONUP, 12, 10 + 100 - 4);
    EXPECT_EQ(MouseRepeatInterval, 0);
    EXPECT_EQ(CaptureControl, nullptr);
    Mouse(WM_MOUSEMOVE, 12, 10 + 100 - 4);
    EXPECT_EQ(s->Position, 4);
    EXPECT_EQ(changes, 4);
    EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, 12, 10 + 60, MK_LBUTTON)); // the track: nothing
}

// At width 100 the thumb can travel 100 - 3 * 16 = 52 pixels, starting at 16, so position 52 of 52
// gives 68. At width 48 no travel is left, and with Min equal to Max there is nothing to scroll;
// both return 0.
TEST_F(Widgets, ScrollThumbOffsetAndDrag) {
    auto* s = Make<TDXScrollBar>(form_, 0, 0, 100, 16, u"Bar");
    s->Horizontal = true;
    const struct {
        int32_t width, min, max, position, thumb;
    } cases[] = {{48, 0, 10, 5, 0}, {100, 3, 3, 3, 0}, {100, 0, 52, 0, 16}, {100, 0, 52, 52, 68},
                 {100, 0, 104, 1, 16}, {100, 0, 104, 3, 18}}; // 1.5 -> 2 and 0.5 -> 0: halves to even
    for (const auto& c : cases) {
        s->Width = c.width;
        s->Min = c.min;
        s->Max = c.max;
        s->Position = c.position;
        EXPECT_EQ(s->ComputeThumbOffset(), c.thumb) << c.width << " " << c.max << " " << c.position;
    }
    // With Max 52 and 52 pixels of travel a pixel is a position. The grab offset of 4 is kept:
    // pointer 30 puts the thumb at 26, ten past its start. Pointer 500 is clamped to Max.
    s->Width = 100;
    s->Min = 0;
    s->Max = 52;
    s->Position = 0;
    Frame();
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 20, 5, MK_LBUTTON)); // the thumb at 16, grabbed 4 in
    EXPECT_EQ(s->PressedPart, TDXScrollBar::PartThumb);
    Mouse(WM_MOUSEMOVE, 30, 5, MK_LBUTTON);
    EXPECT_EQ(s->Position, 10);
    Mouse(WM_MOUSEMOVE, 500, 5, MK_LBUTTON);
    EXPECT_EQ(s->Position, 52);
    Mouse(WM_LBUTTONUP, 500, 5);
}

// The press toggles, not the release, and it isn't consumed although it takes the focus. Space
// then toggles back. Setting the value the box already has adds no report, so the count stays 2.
TEST_F(Widgets, CheckBoxTogglesOnClickAndSpace) {
    auto* c = Make<TDXCheckBox>(form_, 10, 10, 80, 16, u"Check");
    int changes = 0;
    c->OnChange = [&](TDXControl*) { ++changes; };
    EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, 12, 12, MK_LBUTTON));
    EXPECT_TRUE(c->Checked);
    EXPECT_EQ(FocusControl, c);
    Key(WM_KEYDOWN, VK_SPACE);
    EXPECT_FALSE(c->Checked);
    c->SetChecked(false);
    EXPECT_EQ(changes, 2);
}

// The list opens right under the combo box, whose bottom edge is at 10 + 18 = 28, so its second
// row starts near 28 + RowHeight. A choice closes the list and gives the focus back.
TEST_F(Widgets, ComboBoxDropListChoosesAndClosesOutside) {
    auto* c = Make<TDXComboBox>(form_, 10, 10, 80, 18, u"Combo");
    c->DropList->Items = {u"one", u"two"};
    c->DropList->UpdateSelection();
    int changes = 0;
    c->OnChange = [&](TDXControl*) { ++changes; };
    Click(20, 15);
    ASSERT_TRUE(c->DropForm->Visible);
    EXPECT_EQ(ActiveForm, c->DropForm);
    const int32_t row = c->DropList->RowHeight;
    Click(20, 28 + row + 2); // the second row
    EXPECT_FALSE(c->DropForm->Visible);
    EXPECT_EQ(c->Text, "two");
    EXPECT_EQ(c->ItemIndex, 1);
    EXPECT_EQ(FocusControl, c);
    Click(20, 15);
    Click(20, 28 + row + 2); // the same item again still reports
    EXPECT_EQ(changes, 2);
    Click(20, 15);
    Click(180, 110); // outside the list
    EXPECT_FALSE(c->DropForm->Visible);
    EXPECT_EQ(c->Text, "two");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(ActiveForm, form_);
}

TEST_F(Widgets, ComboBoxArrowOnlyWhenThereIsAChoice) {
    auto* c = Make<TDXComboBox>(form_, 10, 10, 80, 18, u"Combo");
    const auto arrowShown = [&] {
        // Filled anew each time, so an arrow left from an earlier call can't be found. The scan
        // covers the rightmost 16 columns of the box, x 74 to 89.
        back_.FillRect(0, 0, kWidth, kHeight, 0x00FF00);
        c->Invalidate();
        Frame();
        for (int y = 10; y < 28; ++y)
            for (int x = 74; x < 90; ++x)
                if (Pixel(x, y) == RGBTo16(0xDCDCDC)) return true; // the arrow's ink
        return false;
    };
    form_->BackColor = -1;
    EXPECT_FALSE(arrowShown()); // empty
    c->DropList->Items = {u"one"};
    c->SetText("one");
    EXPECT_FALSE(arrowShown());
    c->DropList->Items = {u"one", u"two"};
    EXPECT_TRUE(arrowShown());
    c->Locked = true;
    EXPECT_FALSE(arrowShown());
}

// AutoSize fits the width to the caption exactly. The wrapped label has AutoSize off and still
// grows in height, and a mouse move over it at 5, 25 isn't consumed.
TEST_F(Widgets, LabelAutoSizeAndWrap) {
    auto* l = Make<TDXLabel>(form_, 0, 0, 40, 10, u"Label");
    l->AutoSize = true;
    l->SetCaption(u"Hello");
    EXPECT_EQ(l->Width, l->Canvas->TextWidth(u"Hello"));
    EXPECT_GT(l->Height, 0);
    auto* w = Make<TDXLabel>(form_, 0, 20, 40, 10, u"Wrapped");
    w->TextFlags = kTextWordWrap;
    w->SetCaption(u"one two three four five");
    EXPECT_GE(w->Height, 3 * FontHeight(w->Canvas->font));
    EXPECT_FALSE(Mouse(WM_MOUSEMOVE, 5, 25));
}

TEST_F(Widgets, ColourPanelSwallowsMouseWhenAsked) {
    auto* p = Make<TDXColorPanel>(form_, 0, 0, 20, 20, u"Panel");
    EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON));
    p->ConsumesMouse = true;
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON));
    EXPECT_FALSE(Key(WM_CHAR, 'x'));
}

// Hide appends a TFakeControl to the form's children. It is visible before paints 1, 2 and 3 and
// hides itself during the third.
TEST_F(Widgets, FakeControlHidesAtItsThirdPaint) {
    auto* c = Make<TDXColorPanel>(form_, 0, 0, 20, 20, u"Gone");
    c->LeaveFakeOnHide = true;
    c->Hide();
    auto* fake = dynamic_cast<TFakeControl*>(form_->Children.back());
    ASSERT_NE(fake, nullptr);
    // The toolkit made this control, not the fixture's Make, so it is listed by hand for TearDown
    // to destroy.
    made_.push_back(fake);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(fake->Visible) << i;
        form_->Invalidate();
        Frame();
    }
    EXPECT_FALSE(fake->Visible);
    EXPECT_EQ(fake->PaintCount, 3);
}

TEST_F(Widgets, GoldenFrameOfThePlainWidgets) {
    auto* list = Make<TDXListBox>(form_, 4, 4, 90, 60, u"List");
    list->Items = {u"Alpha", u"Bravo", u"Charlie", u"Delta", u"Echo", u"Foxtrot"};
    list->ItemIndex = 1;
    list->UpdateSelection();
    auto* edit = Make<TDXEdit>(form_, 100, 4, 96, 20, u"Edit");
    edit->SetText(u"Korvath");
    SetFocus(edit);
    edit->CaretShown = true;
    auto* combo = Make<TDXComboBox>(form_, 100, 28, 96, 18, u"Combo");
    combo->DropList->Items = {u"Skirmish", u"Campaign"};
    combo->SetText("Skirmish");
    auto* button = Make<TDXGenericButton>(form_, 100, 50, 96, 22, u"Btn");
    button->SetCaption(u"|Start");
    auto* check = Make<TDXCheckBox>(form_, 4, 68, 90, 18, u"Check");
    check->Caption = u"Sound";
    check->Checked = true;
    auto* bar = Make<TDXScrollBar>(form_, 4, 90, 192, 16, u"Bar");
    bar->Horizontal = true;
    bar->Max = 10;
    bar->Position = 4;
    auto* label = Make<TDXLabel>(form_, 100, 76, 96, 12, u"Label");
    label->SetCaption(u"Ready |now");
    auto* panel = Make<TDXColorPanel>(form_, 4, 108, 192, 8, u"Panel");
    panel->Color = 0x808000;
    form_->Invalidate();
    Frame();
    EXPECT_EQ(Pixel(150, 110), RGBTo16(0x808000));
    // One pixel inside the border, one row down: the selected row 1, in the inactive colour
    // because the edit has the focus.
    EXPECT_EQ(Pixel(5, 5 + list->RowHeight), RGBTo16(static_cast<uint32_t>(GetUIColor("Listbox lista inactive"))));
    EXPECT_EQ(Pixel(100, 4), RGBTo16(static_cast<uint32_t>(GetUIColor("Edit border active"))));
    Golden("widgets_plain");
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// The screen pattern of widgets.h: a modal dialog with an edit and a default button.
class TAskName : public TDXForm {
public:
    using TDXForm::TDXForm;
    // Enter leads to command 42 either way: through OnEnter when the edit has the focus, through
    // Default when the edit doesn't take the key.
    void FormCreate() override {
        edit = Make<TDXEdit>(this, 10, 30, 100, 20, u"Name");
        auto* ok = Make<TDXGenericButton>(this, 10, 60, 90, 22, u"Ok");
        ok->CommandId = 42;
        ok->Default = true;
        // The edit takes Enter itself; it clicks the button for the player.
        edit->OnEnter = [ok](TDXControl*) { ok->Click(); };
    }
    void FormShow() override {
        // What the player does while the dialog runs: types a name and presses Enter.
        for (char16_t c : std::u16string(u"Ann")) platform::PostWinMessage(platform::WM_CHAR, c, 0);
        platform::PostWinMessage(platform::WM_KEYDOWN, platform::VK_TAB, 0);
        platform::PostWinMessage(platform::WM_KEYDOWN, platform::VK_RETURN, 0);
    }
    void Command(int32_t id) override { ModalResult = id; }
    TDXEdit* edit = nullptr;
};

class Screens : public test::WidgetTest {};

TEST_F(Screens, ModalDialogOfEditAndDefaultButton) {
    platform::ResetInput();
    const auto savedIdle = IdleProcedure;
    IdleProcedure = [] { return true; };
    auto* dialog = Make<TAskName>(Desktop, 0, 0, 120, 90, u"AskName");
    EXPECT_EQ(dialog->ShowModal(), 42);
    EXPECT_EQ(dialog->edit->Text, u"Ann");
    EXPECT_FALSE(dialog->Visible);
    IdleProcedure = savedIdle;
    // Runs over a copy of Children, so that destroying a control can't disturb the list being
    // walked. The dialog itself is left to TearDown.
    for (TDXControl* c : std::vector<TDXControl*>(dialog->Children)) c->Destroy();
}

} // namespace
} // namespace korv
