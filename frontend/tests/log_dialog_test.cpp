// The message log dialog: how dialogue lines wrap, which entries each
// filter hides, new entries while it is open, and opening an entry.
#include <gtest/gtest.h>

#include "frontend/dialogs/log_dialog.h"
#include "frontend/tests/dialog_fixture.h"
#include "gameui/panels/message_log.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_listbox.h"

namespace korv::frontend {
namespace {

// Every character 1 px wide: widths are lengths (a continuation row's
// position code counts too). A row cut without a blank gives its last
// character to the next row.
int32_t Length(const std::u16string& s) { return static_cast<int32_t>(s.size()); }

TEST(LogWrap, SpeakerIndentBreaksAndCuts) {
    const struct {
        const char* what;
        std::u16string text;
        int32_t limit;
        std::vector<std::u16string> rows;
    } cases[] = {
        {"fits", u"Ann: all clear", 40, {u"Ann: all clear"}},
        {"continuation at the indent", u"Ann: the bridge is down now", 16,
         {u"Ann: the bridge ", u"#5 is down ", u"#5 now"}},
        {"a colon after column 39 is plain", std::u16string(40, u'a') + u": b c", 60,
         {std::u16string(40, u'a') + u": b c"}},
        {"a word wider than the list is cut", u"abcdefghij", 4, {u"ab", u"cd", u"ef", u"gh", u"ij"}},
        {"no speaker: rows start at the left", u"one two three", 9, {u"one two ", u"three"}},
        {"the blank after the speaker is no break", u"Ann: abcdefghijkl", 12,
         {u"Ann: abcde", u"#5 fg", u"#5 hi", u"#5 jkl"}},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapLogEntry(c.text, c.limit, Length), c.rows) << c.what;
    EXPECT_EQ(LogResolutionPrefix(640), "640_");
    EXPECT_EQ(LogResolutionPrefix(1280), "1024_");
}

class LogDialog : public test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        gameui::ClearMessageLog();
        const struct {
            const char16_t* text;
            uint8_t kind;
        } entries[] = {
            {u"Mara: The depot stands. Across the ford, the Qadiri hold the hills and watch the water.", 0},
            {u"Objectives: take the camp\nand keep Ira alive", 1},
            {u"A rover was finished.", 2},
            {u"", 2},
            {u"Ira: Which way?", 8},
            {u"North", 9},
            {u"South", 10},
        };
        for (const auto& e : entries) gameui::MessageLog.push_back({e.text, e.kind, 0, 0, 0});
        form_ = TDXControl::Make<TLogForm>(Desktop, 0, 0, 0, 0, u"LogFrom");
    }
    void TearDown() override {
        form_->DestroyTree();
        gameui::ClearMessageLog();
        DialogTest::TearDown();
    }
    std::vector<int32_t> Entries() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < form_->List->Items.Count(); ++i) {
            const std::u16string& row = form_->List->Items.Get(i);
            out.push_back(std::stoi(std::string(row.begin() + 1, row.begin() + static_cast<long>(row.find(u'}')))));
        }
        return out;
    }
    TLogForm* form_ = nullptr;
};

TEST_F(LogDialog, FiltersNewEntriesAndOpening) {
    form_->Show();
    const std::vector<int32_t> all = Entries();
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(all.front(), 0);
    EXPECT_EQ(all.back(), 6);
    EXPECT_GT(std::count(all.begin(), all.end(), 0), 1); // the long line wraps
    EXPECT_EQ(std::count(all.begin(), all.end(), 3), 0); // an empty entry gives no row
    EXPECT_EQ(form_->List->ItemIndex, form_->List->Items.Count() - 1);
    Frame();
    Golden("log_dialog");
    const struct {
        int32_t box;
        std::vector<int32_t> gone;
    } filters[] = {{0, {0, 4, 5, 6}}, {1, {2}}, {2, {1}}};
    for (const auto& f : filters) {
        form_->HideBoxes[f.box]->SetChecked(true);
        const std::vector<int32_t> shown = Entries();
        for (int32_t g : f.gone) EXPECT_EQ(std::count(shown.begin(), shown.end(), g), 0) << f.box << " " << g;
        form_->HideBoxes[f.box]->SetChecked(false);
    }
    // A new entry shows at the end with the next frame.
    gameui::MessageLog.push_back({u"A building was finished.", 2, 0, 0, 0});
    form_->ProcessFrame();
    EXPECT_EQ(Entries().back(), 7);
    EXPECT_EQ(form_->List->ItemIndex, form_->List->Items.Count() - 1);
    // Any row of a wrapped entry opens that entry.
    form_->List->ItemIndex = 1;
    form_->OpenEntry();
    EXPECT_EQ(form_->OpenedEntry, 0);
    // Escape hides the dialog.
    form_->Show();
    Desktop->DispatchInput(platform::WM_KEYDOWN, 27, 0);
    EXPECT_FALSE(form_->Visible);
}

} // namespace
} // namespace korv::frontend
