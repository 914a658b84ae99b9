// The window's input on a headless wizard: the edit's caret and keys, the
// focus round, Enter and Escape, folding in the folder tree, and captions
// kept inside their buttons.
#include <gtest/gtest.h>

#include <filesystem>

#include "installer/tests/setup_fixture.h"
#include "installer/window/wizardinput.h"
#include "installer/wizard/languages.h"
#include "installer/wizard/languagestrings.h"
#include "installer/window/tests/window_fixture.h"
#include "installer/wizard/tests/wizard_fixture.h"
#include "platform/codepage.h"
#include "platform/input.h"

namespace korv::setup {
namespace {

using F = TWizardFocus;
namespace p = platform;

// A wizard with four pages and one language, brought to its folder page. The input object works on
// form, fonts and state by reference, so these must outlive it.
class WizardInput : public testing::SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        SetupLanguages().Clear();
        const auto bytes = test::Utf16File(u"English\r0409;\r12 < Back\r13 Next >\r14 Cancel\r27 Quit?\r28 Quit\r");
        SetupLanguages().LoadLanguage(bytes.data(), bytes.size());
        SetupLanguages().Current = 0;
        // The two sections pair up by position: the page "dir" gets the type installdir, "patch"
        // the type patch.
        files.Put("Pages.txt", "[Pages]\rwelcome\rdir\rpatch\rmain\r[PageTypes]\rwelcome\rinstalldir\rpatch\r"
                               "mainlayout\r");
        files.Put("welcome", "[Title]\rType=TLabel\r");
        files.Put("dir", "[InstallDir_Edit]\rType=TEdit\rLeft=10\rTop=10\rWidth=300\rHeight=21\r"
                         "[InstallDir_ShellTreeView]\rType=TShellTreeView\rLeft=10\rTop=40\rWidth=300\rHeight=200\r");
        files.Put("patch", "[Other]\rType=TLabel\r");
        files.Put("main", "[Back]\rType=TPanel\r");
        // Two branches below a/: b has a sub-folder and can be unfolded, c is empty.
        // TreeFoldsAndWalks depends on exactly these folders.
        std::filesystem::create_directories(temp_ / "a/b/x");
        std::filesystem::create_directories(temp_ / "a/c");
        Globals().SetupInfo.InstallDir = temp_ / "a/";
        form = std::make_unique<TFrmMain>(files.Source());
        form->FormCreate();
        // Counts the questions and answers no, so a test can see that Escape asked while the form
        // stayed open.
        form->AskQuit = [this](const std::u16string&, const std::u16string&) {
            ++questions;
            return false;
        };
        form->SetPagesUp();
        fonts.Load(std::string(KORV_BINARY_DIR) + "/game/fonts");
        input = std::make_unique<TWizardInput>(*form, fonts, state);
        // Moves from the welcome page to the folder page. The form was called directly and not
        // through the input object, so Sync lets that catch up.
        form->NextButtonClick();
        input->Sync();
    }
    void TearDown() override {
        // The input object refers to the form and has to go before it.
        input.reset();
        form.reset();
        SetupLanguages().Clear();
        SetupLanguageStrings().Clear();
        SetupTest::TearDown();
    }
    std::string Dir(const std::string& sub) const { return std::string(temp_ / sub); }
    test::TMemoryEntries files;
    std::unique_ptr<TFrmMain> form;
    TWizardFonts fonts;
    TWizardPaintState state;
    std::unique_ptr<TWizardInput> input;
    int questions = 0;
};

TEST_F(WizardInput, EditTypesAtItsCaret) {
    ASSERT_EQ(form->Pages.CurrentType(), kPageInstallDir);
    // Nothing has the focus yet, so the first Tab lands on the edit, with the caret behind its
    // text.
    input->KeyDown(p::VK_TAB, false);
    ASSERT_EQ(state.Focus, F::Edit);
    const std::u16string start = form->InstallDirEdit->Text;
    EXPECT_EQ(state.Caret, start.size());
    // Each step starts from the text and caret the one before left. With "z" typed, Left puts the
    // caret before it, "y" makes "yz" with the caret between them, Delete takes the "z" and
    // Backspace the "y", which gives the starting text again.
    struct Step {
        uint16_t key; // 0: type the character
        char16_t ch;
        std::u16string text;
        size_t caret;
    } steps[] = {
        {0, u'z', start + u"z", start.size() + 1},
        {p::VK_LEFT, 0, start + u"z", start.size()},
        {0, u'y', start + u"yz", start.size() + 1},
        {p::VK_DELETE, 0, start + u"y", start.size() + 1},
        {p::VK_BACK, 0, start, start.size()},
        {p::VK_HOME, 0, start, 0},
        {p::VK_BACK, 0, start, 0},     // nothing before the caret
        {p::VK_LEFT, 0, start, 0},     // stays at the start
        {0, 8, start, 0},              // control codes are keys, not text
        {p::VK_END, 0, start, start.size()},
        {p::VK_DELETE, 0, start, start.size()},
    };
    for (const Step& s : steps) {
        if (s.key)
            input->KeyDown(s.key, false);
        else
            input->Char(s.ch);
        EXPECT_EQ(form->InstallDirEdit->Text, s.text) << s.key << " " << int(s.ch);
        EXPECT_EQ(state.Caret, s.caret) << s.key << " " << int(s.ch);
    }
    // Typing reaches the wizard: a folder below a file cannot be installed to.
    testing::WriteBytes(temp_ / "file", "x");
    // Setting Text directly goes past the input object, so Sync must follow before the next
    // character is typed.
    form->InstallDirEdit->Text = platform::Cp1252ToUtf16(Dir("file"));
    input->Sync();
    input->Char(u'/');
    input->Char(u'q');
    EXPECT_FALSE(form->Pages.NextButton.Enabled);
    input->KeyDown(p::VK_BACK, false);
    input->KeyDown(p::VK_BACK, false);
    input->KeyDown(p::VK_BACK, false);
    input->KeyDown(p::VK_BACK, false);
    input->KeyDown(p::VK_BACK, false); // now the temporary folder itself
    EXPECT_TRUE(form->Pages.NextButton.Enabled);
}

TEST_F(WizardInput, TabGoesRoundEnterAndEscapePress) {
    // One language: the language button is hidden and skipped.
    const F forwards[] = {F::Edit, F::Tree, F::Back, F::Next, F::Cancel, F::Edit};
    // Starts without a focus. The sixth Tab leads from Cancel to the edit again and so closes the
    // circle.
    for (F f : forwards) {
        input->KeyDown(p::VK_TAB, false);
        EXPECT_EQ(state.Focus, f);
    }
    // Starts on the edit, where the forward round ended, so the first step back wraps round to
    // Cancel.
    const F backwards[] = {F::Cancel, F::Next, F::Back, F::Tree, F::Edit};
    for (F f : backwards) {
        input->KeyDown(p::VK_TAB, true);
        EXPECT_EQ(state.Focus, f);
    }
    input->KeyDown(p::VK_RETURN, false); // from the edit: the default button Next
    EXPECT_EQ(form->Pages.CurrentType(), kPagePatch);
    EXPECT_EQ(state.Focus, F::None); // the edit went with its page
    // This page has neither edit nor tree, so Back is the first stop.
    input->KeyDown(p::VK_TAB, false);
    EXPECT_EQ(state.Focus, F::Back);
    // Space presses the focused button, here Back, where Enter on the edit pressed Next.
    input->KeyDown(p::VK_SPACE, false);
    EXPECT_EQ(form->Pages.CurrentType(), kPageInstallDir);
    input->KeyDown(p::VK_ESCAPE, false);
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(form->Closed);
}

TEST_F(WizardInput, TreeFoldsAndWalks) {
    const TLayoutControl& tree = *form->ShellTree;
    ASSERT_EQ(tree.SelectedFolder, Dir("a/"));
    // Writes the visible rows as short texts: the path below the temporary folder, then "-" for an
    // open row, "+" for a folded one and nothing for a folder without children. Rows are chosen
    // and cut by length alone, which drops the temporary folder and its parents.
    const auto shown = [&] {
        std::vector<std::string> out;
        for (const TTreeRow& r : VisibleTreeRows(tree, state))
            if (r.Folder.size() > Dir("").size())
                out.push_back(r.Folder.substr(Dir("").size()) + (r.HasChildren ? (r.Open ? "-" : "+") : ""));
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(shown(), (V{"a/-", "a/b/+", "a/c/"}));
    // Set directly to spare the Tab presses; the arrow keys go to whatever has the focus.
    state.Focus = F::Tree;
    // The steps build on each other. The rows follow the selection: once a/b/ is selected its
    // sibling a/c/ is no longer listed, and it is back when a/ is selected again. Left on an open
    // folder folds it and on a folded one moves to the parent; Right unfolds first and then steps
    // into the first sub-folder.
    struct Step {
        uint16_t key;
        std::string selected;
        V rows;
    } steps[] = {
        {p::VK_LEFT, "a/", {"a/+"}},                          // fold
        {p::VK_RIGHT, "a/", {"a/-", "a/b/+", "a/c/"}},        // unfold
        {p::VK_RIGHT, "a/b/", {"a/-", "a/b/-", "a/b/x/"}},      // into the first sub-folder
        {p::VK_LEFT, "a/b/", {"a/-", "a/b/+"}},                 // fold it
        {p::VK_LEFT, "a/", {"a/-", "a/b/+", "a/c/"}},         // up to the parent
        {p::VK_END, "a/c/", {"a/-", "a/c/"}},
        {p::VK_UP, "a/", {"a/-", "a/b/+", "a/c/"}},
    };
    for (const Step& s : steps) {
        input->KeyDown(s.key, false);
        EXPECT_EQ(tree.SelectedFolder, Dir(s.selected)) << s.key;
        EXPECT_EQ(shown(), s.rows) << s.key;
    }
    // The edit follows a writable folder chosen in the tree.
    input->KeyDown(p::VK_DOWN, false);
    // The last step left a/ selected, so Down moves to a/b/, the row below it.
    EXPECT_EQ(form->InstallDirEdit->Text, platform::Cp1252ToUtf16(Dir("a/b/")));
}

TEST_F(WizardInput, LanguageMenuByKeysAndMouse) {
    const auto bytes = test::Utf16File(u"Deutsch\r0407;\r12 < Zur\u00fcck\r13 Weiter >\r14 Abbrechen\r");
    SetupLanguages().LoadLanguage(bytes.data(), bytes.size());
    // The old input object refers to the form that is replaced next, so it goes first.
    input.reset();
    // The new form stays on its welcome page, and with two languages loaded the language button
    // takes part in the Tab round. AskQuit is not set on this form.
    form = std::make_unique<TFrmMain>(files.Source());
    form->FormCreate();
    form->SetPagesUp();
    input = std::make_unique<TWizardInput>(*form, fonts, state);
    input->KeyDown(p::VK_TAB, false);
    ASSERT_EQ(state.Focus, F::Language); // the welcome page has neither edit nor tree
    input->KeyDown(p::VK_RETURN, false);
    ASSERT_TRUE(state.LanguageMenuOpen);
    EXPECT_EQ(state.MenuHot, 0); // the current language
    // With the menu open, Escape closes only the menu; the wizard stays open.
    input->KeyDown(p::VK_ESCAPE, false);
    EXPECT_FALSE(state.LanguageMenuOpen);
    EXPECT_FALSE(form->Closed);
    // Space opens the menu on entry 0, Down moves to entry 1, and Enter chooses it, which changes
    // the captions to German.
    input->KeyDown(p::VK_SPACE, false);
    input->KeyDown(p::VK_DOWN, false);
    input->KeyDown(p::VK_RETURN, false);
    EXPECT_FALSE(state.LanguageMenuOpen);
    EXPECT_EQ(form->Pages.CancelButton.Caption, u"Abbrechen");
    // The focus is still on the language button, so Space opens the menu again, now with German as
    // the current language.
    input->KeyDown(p::VK_SPACE, false);
    const TWizardButtonPlace item = LanguageMenuItemPlace(0);
    // Three pixels inside the first entry. Moving there only marks it; the click below chooses it.
    input->MouseMove(item.Left + 3, item.Top + 3);
    EXPECT_EQ(state.MenuHot, 0);
    input->Click(item.Left + 3, item.Top + 3);
    EXPECT_EQ(form->Pages.CancelButton.Caption, u"Cancel");
}

TEST(WizardButtons, CaptionsStayInsideTheirButtons) {
    TWizardFonts fonts;
    ASSERT_TRUE(fonts.Load(std::string(KORV_BINARY_DIR) + "/game/fonts"));
    for (const std::u16string caption : {u"Abbrechen", u"< Zur\u00fcck", u"Installieren", u"Cancel"}) {
        // Paint one wizard with the caption on Cancel and look at the two
        // columns just inside the button's frame: the text never reaches them.
        test::LoadLanguages({u"English\r0409;\r14 " + caption + u"\r"});
        test::TMemoryEntries files;
        test::PutTwoPages(files);
        TFrmMain form(files.Source());
        form.SetPagesUp();
        // Stops here if the language did not reach the button, as the pixels would then belong to
        // another text.
        ASSERT_EQ(form.Pages.CancelButton.Caption, caption);
        TWizardFrame frame;
        PaintWizard(form, fonts, {}, frame);
        const TWizardButtonPlace& b = kCancelButtonPlace;
        int32_t inked = 0;
        // The outermost columns scanned must stay free of ink. For a button 75 wide at 0 the loop
        // covers columns 2 to 72, and ink may lie in 3 to 71.
        for (int32_t x = b.Left + 2; x < b.Left + b.Width - 2; ++x)
            for (int32_t y = b.Top + 2; y < b.Top + b.Height - 2; ++y)
                if (frame.Pixels[static_cast<size_t>(y) * frame.Width + x] == 0) {
                    inked++;
                    EXPECT_TRUE(x > b.Left + 2 && x < b.Left + b.Width - 3) << "caption " << inked;
                }
        // Without this a button painted with no caption at all would pass.
        EXPECT_GT(inked, 20);
    }
    // The language tables are global and this test has no fixture to empty them for the next one.
    SetupLanguages().Clear();
    SetupLanguageStrings().Clear();
}

} // namespace
} // namespace korv::setup
