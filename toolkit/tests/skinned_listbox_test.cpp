// The skinned list box over the sample interface files.
#include <gtest/gtest.h>

#include <string>

#include "platform/input.h"
#include "toolkit/element_pieces.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/image_scrollbar.h"
#include "toolkit/skinned/image_text.h"
#include "widget_fixture.h"

namespace korv {
namespace {

// Drives the skinned list box through focus, keys, clicks and painting with interface kind 1
// loaded. SetUp changes the global InterfaceKind before the files load; TearDown lets the base
// fixture go first, then frees the pieces and files and restores the kind. Each test gets its list
// from List, which sizes it by hand and fills it, and then checks that the selection, the first
// visible item and the scroll bar agree.
class SkinList : public test::WidgetTest {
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
    }
    // A list with a frame of 8 x 5 middle tiles (144 x 96) and the given number of visible rows.
    TDXImageListBox* List(int32_t items, int32_t rows) {
        auto* l = Make<TDXImageListBox>(form_, 0, 0, 0, 0, u"listbox:|a");
        OElement frame;
        EXPECT_TRUE(FindTemplateElement("listbox", "window", frame));
        frame.RepeatX = 8;
        frame.RepeatY = 5;
        l->SetElement(frame);
        // The strings area must have its size before Realign, which settles the visible rows from
        // it: a height of 4 * RowHeight gives VisibleRows 4.
        l->Strings.Width = 136;
        l->Strings.Height = rows * l->RowHeight;
        l->Realign();
        // Item 29 gets the letter D (29 % 26 = 3) and the digit 9, with markup between them. Its
        // selected text reads "Item Dk9", so the braces and "#100 " drop out while the k stays.
        for (int32_t i = 0; i < items; ++i) l->Items.Add(u"Item " + std::u16string(1, u'A' + i % 26) + u"{k}#100 " + std::u16string(1, u'0' + i % 10));
        l->UpdateSelection();
        return l;
    }
    int32_t savedKind_ = 1;
};

TEST_F(SkinList, EmptyListAndLayout) {
    auto* l = List(0, 4);
    EXPECT_EQ(l->ItemIndex, -1);
    EXPECT_EQ(l->TopIndex, 0);
    EXPECT_EQ(l->ScrollBar->Max, 0);
    EXPECT_EQ(l->VisibleRows, 4);
    EXPECT_EQ(l->Rows.size(), 4u);
    EXPECT_EQ(l->Width, 144 + l->ScrollBar->Width);
    EXPECT_EQ(l->ScrollBar->Width, 16);
    EXPECT_EQ(l->ScrollBar->Left, 144);
    EXPECT_EQ(l->GetSelectedText(), u"");
    Frame();
    EXPECT_FALSE(l->ScrollBar->SliderShown);
}

TEST_F(SkinList, SelectionKeysAndTopIndex) {
    auto* l = List(30, 10);
    SetFocus(l);
    EXPECT_EQ(l->ItemIndex, 0);
    EXPECT_EQ(l->ScrollBar->Max, 20);
    // A page moves by one row less than the 10 visible: 0 to 9 only reaches the last row, then 9
    // to 18 scrolls the top to 9. Up at item 0 stays there.
    const struct {
        uint64_t key;
        int32_t index, top;
    } steps[] = {{platform::VK_END, 29, 20},  {platform::VK_HOME, 0, 0},  {platform::VK_NEXT, 9, 0},
                 {platform::VK_NEXT, 18, 9},  {platform::VK_DOWN, 19, 10}, {platform::VK_PRIOR, 10, 10},
                 {platform::VK_UP, 9, 9},     {platform::VK_HOME, 0, 0},   {platform::VK_UP, 0, 0}};
    for (const auto& s : steps) {
        Key(platform::WM_KEYDOWN, s.key);
        EXPECT_EQ(l->ItemIndex, s.index) << s.key;
        EXPECT_EQ(l->TopIndex, s.top) << s.key;
        EXPECT_EQ(l->ScrollBar->Position, s.top) << s.key;
    }
    l->ItemIndex = 29;
    l->UpdateSelection();
    EXPECT_EQ(l->TopIndex, 20);
    EXPECT_EQ(l->GetSelectedText(), u"Item Dk9");
}

TEST_F(SkinList, ClicksSelectAndReport) {
    auto* l = List(5, 4);
    int changes = 0, selects = 0, doubles = 0;
    l->OnChange = [&](TDXControl*) { ++changes; };
    l->OnSelect = [&](TDXControl*) { ++selects; };
    l->OnDblClick = [&](TDXControl*) { ++doubles; };
    // One pixel into the third row, so the click has to select index 2.
    const int32_t y = l->Top + l->Strings.Y + 2 * l->RowHeight + 1;
    Click(l->Left + 20, y);
    EXPECT_EQ(l->ItemIndex, 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(FocusControl, l);
    Mouse(platform::WM_LBUTTONDBLCLK, l->Left + 20, y, platform::MK_LBUTTON);
    Mouse(platform::WM_LBUTTONUP, l->Left + 20, y);
    EXPECT_EQ(doubles, 1);
    // The row was already selected, so the double click reports itself but no further change.
    EXPECT_EQ(changes, 1);
    l->Clear();
    EXPECT_EQ(l->ItemIndex, -1);
    // The row controls outlive the items, so Clear has to blank their text too.
    EXPECT_EQ(l->Rows[0]->Text, u"");
}

TEST_F(SkinList, Golden) {
    form_->BackColor = 0x101010;
    auto* l = List(12, 5);
    l->ItemIndex = 6;
    l->UpdateSelection();
    form_->Invalidate();
    Frame();
    Frame();
    // Five rows ending at item 6 start at item 2, which puts it in row 6 - 2 = 4.
    EXPECT_EQ(l->Rows[4]->Text, l->Items.Get(6));
    Golden("skinned_listbox_amer");
}

} // namespace
} // namespace korv
