// The help viewer over the sample Help.wri: the tree, links, back and
// forward, and its pages drawn.
#include <gtest/gtest.h>

#include "frontend/dialogs/help_viewer.h"
#include "frontend/tests/dialog_fixture.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_listbox.h"

namespace korv::frontend {
namespace {

class HelpViewer : public test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        InterfaceKind = 0;
        LoadInterfaceFiles();
        form_ = TDXControl::Make<THelpForm>(Desktop, 0, 0, 0, 0, u"HelpForm");
    }
    void TearDown() override {
        form_->DestroyTree();
        DialogTest::TearDown();
    }
    THelpForm* form_ = nullptr;
};

TEST_F(HelpViewer, TreeLinksHistoryAndPages) {
    ASSERT_GE(form_->Topics.Size(), 8u);
    EXPECT_EQ(form_->List->Items.Count(), 2); // the top level
    form_->Show();
    EXPECT_EQ(form_->ShownKey, u"1.");
    EXPECT_FALSE(form_->BackButton->Visible);
    Frame();
    Golden("help_viewer");
    // A link of the page opens its topic and the tree down to it.
    form_->GoToTopic(u"1.2.2. ");
    EXPECT_EQ(form_->ShownKey, u"1.2.2.");
    EXPECT_EQ(form_->List->Items.Count(), 2 + 2 + 3);
    EXPECT_TRUE(form_->BackButton->Visible);
    Frame();
    Golden("help_viewer_picture");
    // A fourth-level topic shows its third-level ancestor's page.
    form_->GoToTopic(u"1.2.3.1.");
    EXPECT_EQ(form_->ShownKey, u"1.2.3.1.");
    Frame();
    Golden("help_viewer_table");
    // A broken link leaves the page.
    form_->GoToTopic(u"9.9. ");
    EXPECT_EQ(form_->ShownKey, u"1.2.3.1.");
    form_->Command(kHelpBack);
    form_->Command(kHelpBack);
    EXPECT_EQ(form_->ShownKey, u"1.");
    EXPECT_FALSE(form_->BackButton->Visible);
    EXPECT_TRUE(form_->ForwardButton->Visible);
    form_->Command(kHelpForward);
    EXPECT_EQ(form_->ShownKey, u"1.2.2.");
    // A new topic after going back goes to the end of the history.
    form_->GoToTopic(u"2.");
    EXPECT_EQ(form_->History.back(), u"2.");
    form_->Command(kHelpDone);
    EXPECT_EQ(form_->ModalResult, kHelpDone);
}

TEST_F(HelpViewer, TheGermanPackHasItsOwnManual) {
    TFolderDataSource german{std::string(KORV_BINARY_DIR) + "/data/stage/german"};
    SetDataSources({&german, &data_}, {});
    const std::string saved = LangCode;
    LangCode = "#GER";
    form_->LoadHelpFile();
    LangCode = saved;
    ASSERT_NE(form_->Topics.Find(u"1."), nullptr);
    EXPECT_EQ(form_->Topics.Find(u"1.")->title, u"Das Spiel");
}

} // namespace
} // namespace korv::frontend
