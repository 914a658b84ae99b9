// The colour picker: the limits of its keys, the live preview and its undoing,
// the font choice of text entries and saving into the developers' folder only.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/paksettings.h"
#include "graphics/ui_params.h"
#include "platform/atomic_file.h"
#include "platform/msgbox.h"
#include "platform/tests/temp_folder.h"
#include "toolkit/checkbox.h"
#include "toolkit/combobox.h"
#include "toolkit/devtools/color_dialog.h"
#include "toolkit/generic_button.h"
#include "widget_fixture.h"

namespace korv {
namespace {

// The dialog, its field and its cells work on the global ColorEditor and on the global colour
// tables, so SetUp resets the editor and the side before the dialog is made.
class ColorPicker : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Side 2 is the column these tests expect to change, hence the index 2 on colour and font
        // below.
        InterfaceKind = 2;
        ColorEditor = TColorEditor{};
        back_.SetSize(640, 300, true);
        ScreenWidth = 640;
        ScreenHeight = 300;
        Desktop->SetBounds(0, 0, 640, 300);
        d_ = Make<TColorDlg>(Desktop, 20, 15, TColorDlg::kWidth, TColorDlg::kHeight, u"ColorDialog");
        d_->Show();
    }
    void TearDown() override {
        // Walks a copy of the list, because destroying a child changes Children while the loop
        // runs.
        for (TDXControl* c : std::vector<TDXControl*>(d_->Children)) c->Destroy();
        SetPakDeveloperRoot("");
        InterfaceKind = 0;
        WidgetTest::TearDown();
    }
    // Setting the text alone is not relied on to tell the dialog; EntryChanged is called by hand
    // as the box would on a choice.
    void Choose(const std::string& entry) {
        d_->Entries->SetText(entry);
        d_->EntryChanged();
    }
    TColorDlg* d_ = nullptr;
};

// The first six rows sit on a limit and must not move or wrap: hue stays within 0 to 359,
// saturation and value within 0 to 100. The last three rows show that the same keys do move by one
// when there is room.
TEST_F(ColorPicker, KeysStopAtTheirLimits) {
    const struct {
        uint16_t h, s, v;
        int32_t key;
        uint16_t wantH, wantS, wantV;
    } cases[] = {{0, 50, 50, 37, 0, 50, 50},     {359, 50, 50, 39, 359, 50, 50}, {10, 0, 50, 38, 10, 0, 50},
                 {10, 100, 50, 40, 10, 100, 50}, {10, 50, 0, 33, 10, 50, 0},     {10, 50, 100, 34, 10, 50, 100},
                 {10, 50, 50, 37, 9, 50, 50},    {10, 50, 50, 40, 10, 51, 50},   {10, 50, 50, 34, 10, 50, 51}};
    for (const auto& c : cases) {
        ColorEditor.H = c.h;
        ColorEditor.S = c.s;
        ColorEditor.V = c.v;
        uievent e;
        e.Kind = EvKeyDown;
        e.Key = c.key;
        // Keys 33 and 34 change the value and are sent to a cell, the others change hue or
        // saturation and go to the field. Both targets must report the key as handled even when
        // the limit stops it.
        TDXControl* target = c.key == 33 || c.key == 34 ? d_->Cells[0] : d_->Field;
        EXPECT_TRUE(target->HandleEvent(e)) << c.key;
        EXPECT_EQ(ColorEditor.H, c.wantH) << c.key;
        EXPECT_EQ(ColorEditor.S, c.wantS) << c.key;
        EXPECT_EQ(ColorEditor.V, c.wantV) << c.key;
    }
    // A click in the field sets hue and saturation; the value bar follows the mouse while it holds the capture.
    Click(d_->Field->ScreenLeft() + 120, d_->Field->ScreenTop() + 61);
    EXPECT_EQ(ColorEditor.H, 120);
    // 61 pixels down give a saturation of only 30, while 120 pixels across give hue 120, so the
    // two axes have different scales.
    EXPECT_EQ(ColorEditor.S, 30);
}

TEST_F(ColorPicker, CancelAfterPreviewRestoresTheTable) {
    const int32_t before = GetUIColor("CheckBox border");
    d_->Preview->SetChecked(true);
    Choose("CheckBox border");
    // Hue 0 at full saturation and value is pure red, the 0xFF0000 expected after the preview.
    ColorEditor = TColorEditor{0, 100, 100, 29};
    d_->PreviewChange();
    EXPECT_EQ(GetUIColor("CheckBox border"), 0xFF0000);
    // The old colour was read for side 2 but is compared with column 1, so this line also needs
    // the sample entry to have the same colour in both columns.
    EXPECT_EQ(FindUIColorEntry("CheckBox border")->colour[1], before); // only the side's column
    d_->Command(TColorDlg::kCancel);
    EXPECT_EQ(d_->ModalResult, TColorDlg::kCancel);
    EXPECT_EQ(GetUIColor("CheckBox border"), before);
    // Without the preview box nothing is written.
    d_->Preview->SetChecked(false);
    d_->PreviewChange();
    EXPECT_EQ(GetUIColor("CheckBox border"), before);
}

// The rows pin the rule down: the case of "text" does not matter, and a name that has more words
// after it, as in "Button text disable", does not count as a text entry.
TEST_F(ColorPicker, OnlyTextEntriesShowTheirFont) {
    const struct {
        const char* entry;
        bool shown;
    } cases[] = {{"CheckBox text", true}, {"CheckBox border", false}, {"Combobox TEXT", true}, {"Button text disable", false}};
    for (const auto& c : cases) {
        if (!FindUIColorEntry(c.entry)) continue; // a name the sample table spells otherwise
        Choose(c.entry);
        EXPECT_EQ(d_->Fonts->Visible, c.shown) << c.entry;
        EXPECT_EQ(d_->Fonts->Enabled, c.shown) << c.entry;
        EXPECT_EQ(d_->Fonts->Text, c.shown ? FindUIColorEntry(c.entry)->font[2] : "") << c.entry;
    }
}

TEST_F(ColorPicker, SavesIntoTheDevelopersFolderOnly) {
    // Headless, a message box is only recorded, so the test can count it and is not held up by it.
    platform::SetHeadless(true);
    const int boxes = platform::LastMessageBox().count;
    d_->Command(TColorDlg::kSave);
    EXPECT_EQ(platform::LastMessageBox().count, boxes + 1);
    // A refused save leaves the result at 0, which keeps the dialog open.
    EXPECT_EQ(d_->ModalResult, 0);
    korv::testing::TempFolder tmp;
    // The folder must exist before the save that is expected to succeed.
    std::filesystem::create_directories(tmp.Path() + "GameData/Interface");
    SetPakDeveloperRoot(tmp.Path());
    // Cell 3 edits numbered colour 3. Hue 120 at full saturation and value is pure green, and
    // saving copies it into the table as 0x00FF00.
    auto* cell = static_cast<TColorCell*>(d_->Cells[3]);
    cell->H = 120;
    cell->S = 100;
    cell->V = 100;
    d_->Command(TColorDlg::kSave);
    EXPECT_EQ(d_->ModalResult, TColorDlg::kSave);
    EXPECT_EQ(NumberedColors[3].colour[2], 0x00FF00);
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(tmp.Path() + "GameData/Interface/UIColors.txt", 1 << 20, text));
    EXPECT_EQ(text, UIColorsText());
    // Undo reads the saved copy back.
    NumberedColors[3].colour[2] = 0;
    d_->Command(TColorDlg::kUndo);
    EXPECT_EQ(NumberedColors[3].colour[2], 0x00FF00);
    EXPECT_EQ(cell->H, 120);
}

TEST_F(ColorPicker, Golden) {
    ColorEditor = TColorEditor{200, 60, 90, 5};
    // The dialog starts at 20, 15, so each corner command has to move it visibly. The golden
    // picture is taken after the second command and depends on that last position.
    d_->Command(TColorDlg::kCorner);
    EXPECT_EQ(d_->Left, 0);
    d_->Command(TColorDlg::kCorner + 2);
    EXPECT_EQ(d_->Left, 40);
    EXPECT_EQ(d_->Top, 30);
    Desktop->Invalidate();
    Frame();
    Golden("color_dialog");
}

} // namespace
} // namespace korv
