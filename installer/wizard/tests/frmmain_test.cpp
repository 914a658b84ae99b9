/*
 * Drives the wizard's main form through its click and change handlers, and checks the button
 * states, captions and texts that result. The fixture serves six small pages from memory; a test
 * loads its languages first and then calls Make for a form built on those pages. Languages,
 * placeholders and Globals are shared by the whole process, so the fixture clears the first two
 * around each test and ends the form before that.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "installer/tests/setup_fixture.h"
#include "installer/wizard/frmmain.h"
#include "installer/wizard/languages.h"
#include "installer/wizard/languagestrings.h"
#include "installer/wizard/tests/wizard_fixture.h"
#include "installer/wizard/wizardhost.h"
#include "platform/codepage.h"

namespace korv::setup {
namespace {

class Wizard : public testing::SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        SetupLanguages().Clear();
        RegisterSetupPlaceholders();
        // Types match pages by position. Counted from 0, page 2 is the patch page, 3 the working
        // page and 4 the finish page; page 5 is the main layout, which stays visible along with
        // the current page.
        files.Put("Pages.txt",
                  "[Pages]\rwelcome\rdir\rpatch\rwork\rfinish\rmain\r[PageTypes]\rwelcome\rinstalldir\rpatch\r"
                  "patching\rfinish\rmainlayout\r");
        files.Put("welcome", "[Title]\rType=TLabel\rCaption=<LANG1>\r");
        files.Put("dir", "[InstallDir_Edit]\rType=TEdit\rText=<LANG1>\r[InstallDir_ShellTreeView]\r"
                         "Type=TShellTreeView\r");
        files.Put("patch", "[SpaceAvalible]\rType=TLabel\rCaption=<LANG7>\r");
        files.Put("work", "[Patching_StatusLabel]\rType=TLabel\r[Patching_ProgressBar]\rType=TProgressBar\r");
        files.Put("finish", "[FinishText]\rType=TLabel\rCaption=<LANG11>\r");
        files.Put("main", "[Back]\rType=TPanel\r");
        Globals().SetupInfo.InstallDir = temp_ / "Korvath/";
        Globals().SetupInfo.SetupTitle = "Korvath";
    }
    void TearDown() override {
        form.reset();
        SetupLanguages().Clear();
        SetupLanguageStrings().Clear();
        SetupTest::TearDown();
    }
    // Loads the first one or two of the texts below. The German one has no strings 11, 27 and 28,
    // so the tests of the finish text and the quit question use English alone.
    void Languages(int count) {
        const std::u16string texts[] = {
            u"English\r0409;\r1 Hello\r7 Free <%SPACEAVA%>\r11 Done\r12 < Back\r13 Next >\r14 Cancel\r15 Install\r"
            u"16 Finish\r27 Quit now?\r28 Quit\r",
            u"Deutsch\r0407;\r1 Hallo\r7 Frei <%SPACEAVA%>\r12 < Zur\u00fcck\r13 Weiter >\r14 Abbrechen\r"
            u"15 Installieren\r16 Fertig\r"};
        for (int i = 0; i < count; ++i) {
            const auto bytes = test::Utf16File(texts[i]);
            SetupLanguages().LoadLanguage(bytes.data(), bytes.size());
        }
        // Whatever loading selected, the tests start in English.
        SetupLanguages().Current = 0;
    }
    // The new form is constructed before the assignment destroys the old one. A reference from an
    // earlier call is dangling afterwards.
    TFrmMain& Make() {
        form = std::make_unique<TFrmMain>(files.Source());
        form->FormCreate();
        // Takes the place of the quit question: it records caption and text and returns the answer
        // the test has set. It captures the fixture, so the form must not outlive it.
        form->AskQuit = [this](const std::u16string& text, const std::u16string& caption) {
            questions.push_back(caption + u": " + text);
            return answer;
        };
        form->SetPagesUp();
        return *form;
    }
    test::TMemoryEntries files;
    std::unique_ptr<TFrmMain> form;
    std::vector<std::u16string> questions;
    bool answer = false;
};

TEST_F(Wizard, LanguageButtonAndMenu) {
    Languages(1);
    // With one language there is nothing to choose, so the button stays hidden.
    EXPECT_FALSE(Make().Pages.LanguageButton.Visible);
    SetupLanguages().Clear();
    Languages(2);
    TFrmMain& f = Make();
    EXPECT_TRUE(f.Pages.LanguageButton.Visible);
    EXPECT_EQ(f.Pages.LanguageButton.Caption, u"English");
    ASSERT_EQ(f.LanguageMenu.size(), 2u);
    EXPECT_TRUE(f.LanguageMenu[0].Checked);
    EXPECT_EQ(f.Caption, u" Korvath");
    f.NextButtonClick(); // the install-folder page: its edit got its text at once
    f.LanguageItemClick(1);
    EXPECT_EQ(f.Pages.LanguageButton.Caption, u"Deutsch");
    EXPECT_TRUE(f.LanguageMenu[1].Checked && !f.LanguageMenu[0].Checked);
    EXPECT_EQ(f.Pages.BackButton.Caption, u"< Zur\u00fcck");
    EXPECT_EQ(f.Pages.NextButton.Caption, u"Weiter >");
    EXPECT_EQ(f.Pages.CancelButton.Caption, u"Abbrechen");
    EXPECT_EQ(f.Pages.Pages[0]->Controls()[0]->Text, u"Hallo");
    // The layout gives this edit the text <LANG1>, but it shows the install folder, and switching
    // the language must not replace that with "Hallo".
    EXPECT_EQ(f.InstallDirEdit->Text, platform::Cp1252ToUtf16(temp_ / "Korvath/"));
}

TEST_F(Wizard, InstallFolderDecidesNext) {
    Languages(1);
    TFrmMain& f = Make();
    f.NextButtonClick();
    ASSERT_EQ(f.Pages.CurrentType(), kPageInstallDir);
    // A plain file where a folder would be needed: nothing can be created below it, so "file/sub"
    // has to disable Next.
    testing::WriteBytes(temp_ / "file", "x");
    // A folder that does not exist yet is accepted if it could be created below an existing one; a
    // relative path is refused.
    struct Case {
        std::string folder;
        bool next;
    } cases[] = {{temp_ / "new/deeper/", true}, {temp_.Path(), true}, {temp_ / "file/sub", false},
                 {"relative/x", false}};
    for (const Case& c : cases) {
        f.InstallDirEdit->Text = platform::Cp1252ToUtf16(c.folder);
        f.InstallDirEditChange();
        EXPECT_EQ(f.Pages.NextButton.Enabled, c.next) << c.folder;
        // An accepted folder is stored with a slash at its end, even if it was typed without one.
        // For refused folders the test makes no claim about the stored value.
        if (c.next) {
            EXPECT_EQ(Globals().SetupInfo.InstallDir, AddTrailingSlash(c.folder));
        }
    }
    // The loop ended on a refused folder, so a valid one is entered again before the tree and the
    // free space are checked.
    f.InstallDirEdit->Text = platform::Cp1252ToUtf16(temp_ / "new/deeper/");
    f.InstallDirEditChange();
    EXPECT_EQ(f.ShellTree->SelectedFolder, temp_.Path()); // the nearest existing folder
    EXPECT_EQ(Globals().SpaceAvailableText, SizeToText(Globals().SpaceAvailable));
}

TEST_F(Wizard, SpaceCheckOnThePatchPage) {
    Languages(2);
    // One byte too few stops the wizard and an exact fit lets it go on. A free space of -1 means
    // that it could not be measured, which stops the wizard even if nothing is required.
    struct Case {
        int64_t available, required;
        bool next;
    } cases[] = {{99, 100, false}, {100, 100, true}, {-1, 0, false}};
    for (const Case& c : cases) {
        TFrmMain& f = Make();
        f.NextButtonClick(); // the folder page measures the real disk
        // These values have to be set between the two clicks: earlier, the folder page's
        // measurement would replace them; later, the patch page would already have done its check.
        Globals().SpaceAvailable = c.available;
        // The "X" shows that the label takes this text as it stands and does not format the number
        // itself.
        Globals().SpaceAvailableText = "X" + std::to_string(c.available);
        Globals().SpaceRequired = c.required;
        f.NextButtonClick();
        ASSERT_EQ(f.Pages.CurrentType(), kPagePatch);
        EXPECT_EQ(f.Pages.NextButton.Enabled, c.next) << c.available;
        EXPECT_EQ(f.SpaceLabel->Text, u"Free X" + platform::Cp1252ToUtf16(std::to_string(c.available)));
        f.LanguageItemClick(1); // a language switch keeps the check
        EXPECT_EQ(f.Pages.NextButton.Enabled, c.next) << c.available;
        EXPECT_EQ(f.Pages.NextButton.Caption, u"Installieren");
        EXPECT_EQ(f.SpaceLabel->Text, u"Frei X" + platform::Cp1252ToUtf16(std::to_string(c.available)));
        // The stop belongs to the patch page, so going back has to enable Next again.
        f.BackButtonClick();
        EXPECT_TRUE(f.Pages.NextButton.Enabled);
        // The language outlives the form, and the next round expects English again.
        SetupLanguages().Current = 0;
        form.reset();
    }
}

// An unattended run stopped by the space check names the folder and both
// sizes (SpaceCheckOnThePatchPage: where the check lets it go on).
TEST_F(Wizard, UnattendedRunSaysWhyThePatchPageStops) {
    Languages(1);
    // The message counts pages from 1, so the patch page, at index 2, is "page 3".
    struct Case {
        int64_t available;
        std::string text; // the message's end; empty: the run finishes
    } cases[] = {
        {99, "cannot go on from page 3: there is not enough free space for " + (temp_ / "Korvath/") +
                 ": " + SizeToText(99) + " free, " + SizeToText(100) + " needed"},
        {-1, "cannot go on from page 3: the free space of " + (temp_ / "Korvath/") + " cannot be measured"},
    };
    for (const Case& c : cases) {
        TFrmMain& f = Make();
        f.Unattended = true;
        f.NextButtonClick(); // the folder page measures the real disk
        Globals().SpaceAvailable = c.available;
        Globals().SpaceAvailableText = SizeToText(c.available);
        Globals().SpaceRequired = 100;
        Globals().SpaceRequiredText = SizeToText(100);
        // Boxes from earlier rounds are in the counter too, so the test compares it with its value
        // before the run: exactly one box may be added.
        const int before = platform::LastMessageBox().count;
        EXPECT_FALSE(DriveWizardUnattended(f));
        EXPECT_EQ(platform::LastMessageBox().count, before + 1);
        const std::string text = LastText();
        // Compares the end of the message alone. The minimum keeps the start position from
        // wrapping below zero if the message is shorter than the expected end; the comparison then
        // fails with the text printed.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), c.text.size())), c.text) << text;
        form.reset();
    }
}

TEST_F(Wizard, QuitQuestionAndFinish) {
    Languages(1);
    TFrmMain& f = Make();
    // The answer is still false here, so the question is asked and the form stays open.
    f.CancelButtonClick();
    EXPECT_FALSE(f.Closed);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], u"Quit: Quit now?");
    f.SetWorkingState(true);
    f.CancelButtonClick();
    EXPECT_EQ(questions.size(), 1u); // never asked while working
    EXPECT_FALSE(f.Closed);
    f.SetWorkingState(false);
    // Goes straight to the working page, so that one click on Next leads to the finish page.
    f.Pages.ShowPage(3);
    f.NextButtonClick(); // onto the finish page: closes at once, without a question
    EXPECT_TRUE(f.Closed);
    EXPECT_EQ(questions.size(), 1u);
    // From here the question is answered with yes. The next Make ends the first form, so f is not
    // used again.
    answer = true;
    TFrmMain& g = Make();
    g.CancelButtonClick();
    EXPECT_TRUE(g.Closed);
}

TEST_F(Wizard, DebugWindowLines) {
    Languages(1);
    const std::string setup = temp_ / "Setup";
    // Two entries in different groups, 0 and 3, show that each file is listed with its own group.
    testing::BuildPayload(setup, "P", {{"SetupInfo", "x"}, {"data", "d", 3}});
    ASSERT_TRUE(Globals().Payload.OpenPayload(setup, false, false));
    Globals().SetupInfo.InstallDirRegRoot = 1;
    const std::vector<std::string> lines = Make().DebugWindowLines();
    // Closed before the assertions, since a failed ASSERT leaves the test at once and would skip
    // this call.
    Globals().Payload.ClosePayload();
    // Guards the fixed indexes below against a shorter list.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ((std::vector<std::string>(lines.begin(), lines.begin() + 8)),
              (std::vector<std::string>{"Header", "ID: ZURA", "Version: 1", "File Count: 2", "", "Files:",
                                        "\"SetupInfo\" Group: 0", "\"data\" Group: 3"}));
    EXPECT_EQ(lines[10], "SetupName: Korvath");
    // Only the start is compared, so the test does not depend on which root key the number 1
    // selects.
    EXPECT_EQ(lines[13].rfind("InstallDirRegKey.HKEY: HKEY_", 0), 0u) << lines[13];
}

TEST_F(Wizard, NamedControlsAreBound) {
    Languages(1);
    TFrmMain& f = Make();
    // A null pointer ends the test here, before the lines below use it.
    ASSERT_NE(f.StatusLabel, nullptr);
    ASSERT_NE(f.ProgressBar, nullptr);
    ASSERT_NE(f.FinishText, nullptr);
    ASSERT_NE(f.SpaceLabel, nullptr);
    // Writes through the pointers in Globals have to arrive in the form's own controls, which
    // shows that the form has connected the two.
    Globals().StatusLabel->SetCaption("Extracting x");
    Globals().ProgressGauge->SetPosition(3);
    SetFinishText("All done", false);
    EXPECT_EQ(f.StatusLabel->Text, u"Extracting x");
    EXPECT_EQ(f.ProgressBar->Position, 3);
    EXPECT_EQ(f.FinishText->Text, u"All done");
    // Ending the form has to clear the pointer in Globals, or later progress reports would write
    // to a control that no longer exists.
    form.reset();
    EXPECT_EQ(Globals().StatusLabel, nullptr);
}

} // namespace
} // namespace korv::setup
