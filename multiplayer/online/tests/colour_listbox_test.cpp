// The coloured list boxes over the sample interface files.
#include "multiplayer/online/colour_listbox.h"
#include "multiplayer/online/internet_list.h"

#include "platform/input.h"
#include "toolkit/color_panel.h"
#include "toolkit/element_pieces.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/skinned/image_scrollbar.h"
#include "toolkit/skinned/image_text.h"
#include "toolkit/tests/skinned_fixture.h"

#include <gtest/gtest.h>

namespace korv {
namespace {

// Runs the list boxes on the fixture's form with real template elements, so row counts, clicks and
// colours come from the same layout code the screens use.
class ColourList : public test::SkinnedWidgetTest {
protected:
    // Makes a box with room for the given number of rows: the text height is set to rows times
    // RowHeight, and Realign comes last so that it lays out the box with the frame and sizes set
    // before it.
    template <class T>
    T* List(int32_t rows, int32_t top = 0) {
        // Each box its own instance: the frame pieces are cached per instance.
        auto* l = Make<T>(form_, 0, top, 0, 0, u"listbox:|c" + std::u16string(1, char16_t(u'0' + made_.size())));
        OElement frame;
        EXPECT_TRUE(FindTemplateElement("listbox", "window", frame));
        frame.RepeatX = 9;
        frame.RepeatY = 2;
        frame.Y = top;
        l->SetElement(frame);
        l->Strings.Width = 150;
        l->Strings.Height = rows * l->RowHeight;
        l->Realign();
        return l;
    }
};

TEST_F(ColourList, LinesKeysAndValues) {
    auto* l = List<TDXImageColourListBox>(3);
    // With no lines there is nothing to select, so UpdateSelection has to leave the index at -1
    // rather than move it to 0.
    l->Clear();
    l->UpdateSelection();
    EXPECT_EQ(l->ItemIndex, -1);
    EXPECT_EQ(l->TopIndex, 0);
    l->AddLine(u"first", 0xFF0000, u"", 7);
    l->AddLine(u"second", 0, u"key2", 8);
    l->InsertLine(0, u"zero", 0x0000FF, u"k0", 9);
    l->Items.Add(u"bare"); // a line without data
    l->UpdateSelection();
    EXPECT_EQ(l->ItemIndex, 0); // no selection becomes the first line
    // Inserting zero at 0 has moved first to 1 and second to 2. An empty key is answered with the
    // line's own text, as for first and bare. A line without data has the value 0, and index 9,
    // past the end, gives an empty key and 0.
    const struct {
        int32_t index;
        const char16_t* key;
        int32_t value;
    } lines[] = {{0, u"k0", 9}, {1, u"first", 7}, {2, u"key2", 8}, {3, u"bare", 0}, {9, u"", 0}};
    for (const auto& c : lines) {
        EXPECT_EQ(l->GetLineKey(c.index), c.key) << c.index;
        EXPECT_EQ(l->GetLineValue(c.index), c.value) << c.index;
    }
    l->SetLineValue(3, 5);
    l->SetLineValue(1, 70);
    EXPECT_EQ(l->GetLineValue(3), 0);
    EXPECT_EQ(l->GetLineValue(1), 70);
}

TEST_F(ColourList, ClicksAndKeys) {
    auto* l = List<TDXImageColourListBox>(1);
    for (int i = 0; i < 4; ++i) {
        l->AddLine(u"line " + std::u16string(1, char16_t(u'a' + i)), 0, u"", i);
    }
    l->UpdateSelection();
    SetFocus(l);
    Key(platform::WM_KEYDOWN, platform::VK_NEXT); // one visible row: Page Down stays
    EXPECT_EQ(l->ItemIndex, 0);
    Key(platform::WM_KEYDOWN, platform::VK_END);
    EXPECT_EQ(l->ItemIndex, 3);
    l->FirstLetterSearch = true;
    // The line is taken out of both Items and Data, so that texts and data still match by index
    // when Zulu goes in at 0.
    l->Items.Delete(0);
    l->Data.erase(l->Data.begin());
    l->InsertLine(0, u"Zulu", 0, u"", 0);
    // A lower-case z finds the line with the capital Z.
    Key(platform::WM_KEYDOWN, 'z');
    EXPECT_EQ(l->ItemIndex, 0);
    auto* tall = List<TDXImageColourListBox>(4, 40);
    tall->AddLine(u"only", 0, u"", 0);
    tall->AddLine(u"two", 0, u"", 0);
    tall->UpdateSelection();
    // Two lines fill rows 0 and 1 of the four, so this click, one pixel into row 2, hits no line.
    // It selects the last line, 1, instead.
    Click(tall->Left + 10, tall->Top + tall->Strings.Y + 2 * tall->RowHeight + 1); // below the last line
    EXPECT_EQ(tall->ItemIndex, 1);
}

TEST_F(ColourList, TheStartScreenTemplatesLayOutTheLists) {
    // "template:element|instance": Init applies the element on its own.
    struct Case {
        const char16_t* name;
        // The height of the text area, not a number of lines: divided by RowHeight it gives the
        // visible rows, and a row that would fit only in part is dropped.
        int32_t rows;
    } cases[] = {{u"Internet servers:window|s", 80}, {u"IRC chat:window|c", 144}, {u"IRC users:window|u", 144}};
    for (const Case& c : cases) {
        auto* l = Make<TDXImageColourServerListBox>(form_, 0, 0, 0, 0, c.name);
        EXPECT_GT(l->VisibleRows, 0) << int(c.rows);
        EXPECT_EQ(l->VisibleRows, c.rows / l->RowHeight);
        // The lock marks belong to the rows on screen, not to the lines of the list, so there is
        // one for each visible row.
        EXPECT_EQ(l->Locks.size(), size_t(l->VisibleRows));
        EXPECT_EQ(l->ScrollBar->Left, l->FrameElement.Width);
    }
}

// Each limit still belongs to the better colour: 200 is green and 201 amber, 400 is amber and 401
// red. The largest unsigned value counts as a very long ping, not as -1.
TEST_F(ColourList, PingSquaresAndMarks) {
    EXPECT_EQ(PingColour(200), 0x66A314u);
    EXPECT_EQ(PingColour(201), 0xF5AB12u);
    EXPECT_EQ(PingColour(400), 0xF5AB12u);
    EXPECT_EQ(PingColour(401), 0xCC0000u);
    EXPECT_EQ(PingColour(0xFFFFFFFFu), 0xCC0000u);
}

TEST_F(ColourList, Golden) {
    form_->BackColor = 0x101010;
    auto* servers = List<TDXImageColourServerListBox>(3, 0);
    std::vector<multiplayer::tserverentry> e(3);
    const int32_t pings[3] = {200, 201, 401};
    const char* names[3] = {"alpha", "beta", "gamma"};
    // Gives one server per ping colour: alpha 1/12 at 200, beta 2/11 at 201 with a password, gamma
    // 3/10 at 401 and dedicated.
    for (int i = 0; i < 3; ++i) {
        e[size_t(i)].hostName = names[i];
        e[size_t(i)].players = i + 1;
        e[size_t(i)].maxPlayers = 12 - i;
        e[size_t(i)].ping = pings[i];
        e[size_t(i)].password = i == 1;
        e[size_t(i)].dedicated = i == 2;
    }
    multiplayer::FillInternetList(*servers, e);
    EXPECT_EQ(servers->Items.Get(2), u"gamma  3/10");
    servers->ItemIndex = 1;
    servers->UpdateSelection();
    auto* chat = List<TDXImageColourListBox>(3, 60);
    // In hexadecimal the three text colours are 0x555555, 0x9C009C and 0xFF0000.
    chat->AddLine(u"Ann: hello", 5592405, u"", 0);
    chat->AddLine(u"  Bob waves", 10223772, u"", 0);
    chat->AddLine(u"You have been banned", 16711680, u"", 0);
    chat->NoHighlight = true;
    chat->ItemIndex = 2;
    chat->UpdateSelection();
    form_->Invalidate();
    Frame();
    Frame();
    EXPECT_TRUE(servers->Locks[1]->Visible);
    EXPECT_FALSE(servers->Locks[0]->Visible);
    EXPECT_TRUE(servers->Dedicated[2]->Visible);
    EXPECT_EQ(servers->Pings[0]->Color, 0x66A314);
    EXPECT_EQ(servers->Pings[2]->Color, 0xCC0000);
    EXPECT_EQ(chat->Rows[2]->TextColor, 16711680u);
    Golden("colour_listboxes");
}

} // namespace
} // namespace korv
