// The skinned combo box: its drop list, where it opens, choosing and locking.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "toolkit/combobox.h"
#include "toolkit/element_pieces.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/image_text.h"
#include "widget_fixture.h"

namespace korv {
namespace {

// Runs the combo box with the templates of interface kind 1. The kind is a global, so the old
// value is saved and put back.
class SkinCombo : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        savedKind_ = InterfaceKind;
        InterfaceKind = 1;
        LoadInterfaceFiles();
    }
    // The widgets go first, while the element pieces and interface files are still loaded; these
    // are freed after them.
    void TearDown() override {
        WidgetTest::TearDown();
        FreeAllElementPieces();
        ClearInterfaceFiles();
        InterfaceKind = savedKind_;
    }
    // A combo at (x, y) whose drop list is 3 rows of a 112 x 64 frame, with three items.
    TDXImageComboBox* Combo(int32_t x, int32_t y) {
        auto* c = Make<TDXImageComboBox>(form_, 0, 0, 0, 0, u"Options:combo|a");
        c->Left = x;
        c->Top = y;
        OElement frame;
        EXPECT_TRUE(FindTemplateElement("listbox", "window", frame));
        frame.RepeatX = 6;
        frame.RepeatY = 3;
        TDXImageListBox* l = c->DropList;
        l->SetElement(frame);
        l->Strings.Width = 96;
        // The text area is exactly three rows high, so the three items fit and the row clicks need
        // no scrolling.
        l->Strings.Height = 3 * l->RowHeight;
        for (const char16_t* t : {u"Easy", u"Normal", u"Hard{3}"}) l->Items.Add(t);
        l->Realign();
        return c;
    }
    int32_t savedKind_ = 1;
};

TEST_F(SkinCombo, NamesAndFailures) {
    auto* c = Combo(4, 4);
    // The part of the combo's name after the bar is carried over to its drop list.
    EXPECT_EQ(c->DropList->Name, u"listbox:window|a");
    EXPECT_EQ(c->DropForm->Name, u"DropForm of Options:combo|a");
    EXPECT_GT(c->Width, c->Main.Width);
    auto* bare = Make<TDXImageComboBox>(form_, 0, 0, 0, 0, u"nothing");
    try {
        // An empty element gives the combo nothing to build from. The message carries the
        // control's name, which is how the faulty one is found.
        bare->SetElement(OElement{});
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Failed to create Combo box! -  nothing");
    }
}

TEST_F(SkinCombo, OpensBelowOrAboveAndChooses) {
    // At y 4 there is room below. At y 90 a list 64 high would reach beyond 154 even without the
    // combo's own height, so it opens upwards.
    const struct {
        int32_t y;
        bool above;
    } cases[] = {{4, false}, {90, true}};
    for (const auto& k : cases) {
        auto* c = Combo(4, k.y);
        int changes = 0;
        c->OnChange = [&](TDXControl*) { ++changes; };
        Click(c->ScreenLeft() + 4, c->ScreenTop() + 4); // the caption box toggles the list
        ASSERT_TRUE(c->DropForm->Visible) << k.y;
        TDXImageListBox* l = c->DropList;
        // The list touches the combo: above, its bottom edge meets the combo's top; below, its top
        // edge meets the combo's bottom.
        EXPECT_EQ(l->Top, k.above ? c->ScreenTop() - l->Height : c->ScreenTop() + c->Height) << k.y;
        // Two row heights and one pixel into the text area is the third row, so the index becomes
        // 2. Strings.Y skips the part of the list above the rows.
        Click(l->Left + 10, l->Top + l->Strings.Y + 2 * l->RowHeight + 1);
        EXPECT_FALSE(c->DropForm->Visible);
        EXPECT_EQ(c->ItemIndex, 2);
        // The caption keeps the item's text with its braces, not the text as it is displayed.
        EXPECT_EQ(c->CaptionText, u"Hard{3}");
        EXPECT_EQ(changes, 1);
        // The open list does not keep the focus; after the choice it is with the combo again.
        EXPECT_EQ(FocusControl, c);
        // Destroyed and struck from made_, so that the teardown does not meet it again and the
        // second round has the form to itself.
        c->Destroy();
        made_.erase(std::find(made_.begin(), made_.end(), c));
    }
}

TEST_F(SkinCombo, OutsideClickClosesWithoutChangeAndLockedStaysShut) {
    auto* c = Combo(4, 4);
    int changes = 0;
    c->OnChange = [&](TDXControl*) { ++changes; };
    Click(c->ScreenLeft() + 4, c->ScreenTop() + 4);
    ASSERT_TRUE(c->DropForm->Visible);
    // The list starts at x 4 and is 112 wide, so this point lies well to its right, outside the
    // combo too.
    Click(190, 115);
    EXPECT_FALSE(c->DropForm->Visible);
    EXPECT_EQ(changes, 0);
    c->SetLocked(true);
    Frame();
    Click(c->ScreenLeft() + 4, c->ScreenTop() + 4);
    EXPECT_FALSE(c->DropForm->Visible);
    // This combo has no items, and a text that is not among the items is refused with an
    // exception.
    EXPECT_THROW(Make<TDXImageComboBox>(form_, 0, 0, 0, 0, u"x")->SetText(u"a"), std::exception);
}

TEST_F(SkinCombo, GoldenComboWithOpenListAndEdit) {
    form_->BackColor = 0x101010;
    auto* edit = Make<TDXImageEdit>(form_, 0, 0, 0, 0, u"Options:edit|g");
    edit->Left = 130;
    edit->Top = 10;
    edit->SetText(u"Korv");
    auto* c = Combo(4, 4);
    c->SetText(u"Normal");
    Click(c->ScreenLeft() + 4, c->ScreenTop() + 4);
    // Moves the open list's own selection to Normal, the row that matches the caption, so that the
    // picture shows it marked.
    c->DropList->ItemIndex = 1;
    c->DropList->UpdateSelection();
    form_->Invalidate();
    Frame();
    Frame();
    EXPECT_TRUE(c->DropForm->Visible);
    Golden("skinned_combo_edit_amer");
}

} // namespace
} // namespace korv
